#pragma once
// The mask overlay of the cooking scenes: a full-screen render texture (z 10) that holds a
// snapshot of chosen nodes with a transparent hole cut by a mask sprite, so that a live node
// placed below it shows only through the hole.
#include <initializer_list>
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
class RenderTexture;
class Sprite;
}  // namespace engine

namespace play {

struct MaskOverlay {
    engine::RenderTexture* maskOverlay = nullptr;
    engine::Sprite* maskSprite = nullptr;

    // Adds the mask sprite (`picture` at `at`, scaled `scale`, rotation −60, blend ZERO /
    // ONE_MINUS_SRC_ALPHA, z −50, so never seen itself) and the overlay (the visible size
    // truncated to whole pixels, at the visible centre, z 10, hidden) to `layer`.
    void create(engine::Node* layer, const std::string& picture, engine::Vec2 at, float scale);
    // Shows the overlay, clears it to opaque black and draws `nodes` into it with their
    // current transforms; places it at the visible centre.
    void snapshot(std::initializer_list<engine::Node*> nodes);
    // Erases the overlay's alpha where the mask sprite is opaque; colours stay.
    void cutHole();
    // Clears to transparent, hides and moves the overlay to `parkAt`.
    void off(engine::Vec2 parkAt);
    bool isOn() const;
};

}  // namespace play
