#pragma once
// What the two kernel-bowl scenes share: the resting places of the scraped kernels in the
// big bowl, their frame form, the pictures of a loose kernel and a kernel's jiggle.
#include <array>
#include <string>

#include "engine/core/Geometry.h"
#include "game/frame/PlayScene.h"

namespace engine {
class FiniteTimeAction;
class Node;
}  // namespace engine

namespace preparation {

// The 151 places of the big bowl, in its own unscaled coordinates, filled from the bottom
// upwards: place i takes the i-th kernel.
constexpr int kBowlSlotCount = 151;
extern const std::array<engine::Vec2, kBowlSlotCount> kBowlSlots;

// A loose kernel's picture: "scene1_corn_bow1.png" … "scene1_corn_bow5.png" (index 0 to 4).
std::string loosePicture(int index);

// The bowl-and-box frame with the scene's step-sound table.
play::FrameForm bowlForm(std::span<const play::SoundCue> sounds);

// The middle of a node's content, in its own space.
engine::Vec2 contentCentre(const engine::Node* node);

// One jiggle of a kernel: a jump on the spot of height rand() % 8 together with a turn to
// `degrees`, each lasting 3.0 s or 3.5 s (drawn separately).
engine::FiniteTimeAction* jiggle(double degrees);

}  // namespace preparation
