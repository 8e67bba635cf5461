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

// While the overlay is on, it hides everything drawn before it except through its holes, so
// what lies under it is drawn only inside the box of the holes cut since the snapshot.
struct MaskOverlay {
    engine::RenderTexture* maskOverlay = nullptr;
    engine::Sprite* maskSprite = nullptr;
    engine::Rect holeBox;   // world box of the holes cut since the last snapshot (empty: none)
    bool clipping = false;  // the box's scissor is pushed in the frame being drawn

    // Adds the mask sprite (`picture` at `at`, scaled `scale`, rotation −60, blend ZERO /
    // ONE_MINUS_SRC_ALPHA, z −50, hidden but while it cuts the hole) and the overlay (the
    // visible size truncated to whole pixels, at the visible centre, z 10, hidden) to `layer`,
    // with the two markers that clip what the layer draws before the overlay while it is on.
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
