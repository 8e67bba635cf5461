#pragma once
// Tables the two kernel-bowl scenes share: the resting places of the scraped kernels in the
// big bowl and the pictures of a loose kernel.
#include <array>
#include <string>

#include "engine/core/Geometry.h"

namespace preparation {

// The 151 places of the big bowl, in its own unscaled coordinates, filled from the bottom
// upwards: place i takes the i-th kernel.
constexpr int kBowlSlotCount = 151;
extern const std::array<engine::Vec2, kBowlSlotCount> kBowlSlots;

// A loose kernel's picture: "scene1_corn_bow1.png" … "scene1_corn_bow5.png" (index 0 to 4).
std::string loosePicture(int index);

}  // namespace preparation
