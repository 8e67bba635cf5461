// The makers' geometry, which the cooking scenes and the box scene both read: the cooking
// scene's kernel targets at full precision, and the box scene's piece places derived from them
// at two decimals (piece 51 on target 50). The expected values are the ones the scenes are
// specified with, each typed here once.
#include <gtest/gtest.h>

#include <string>

#include "game/scenes/MakerGeometry.h"

using engine::Vec2;

namespace {

struct TargetCase {
    int machineNo;
    int k;
    Vec2 cookingTarget;  // the cooking scene's kernel target k
    Vec2 boxPlace;       // the box scene's piece k
};

const TargetCase kTargets[] = {
    // The pan: first and last targets, and one whose rounding carries into the whole number.
    {1, 1, {71.976524f, 117.996704f}, {71.98f, 118}},
    {1, 6, {337.53946f, 118.995056f}, {337.54f, 119}},
    {1, 25, {147.85164f, 116}, {147.85f, 116}},
    {1, 50, {158.83354f, 146.9491f}, {158.83f, 146.95f}},
    // The electric popper bowl.
    {3, 1, {121.657745f, 160.74316f}, {121.66f, 160.74f}},
    {3, 13, {357.26996f, 170.72675f}, {357.27f, 170.73f}},
    {3, 50, {217.5f, 228.63147f}, {217.5f, 228.63f}},
};

const makers::PieceTable& targetsOf(int machineNo) {
    return machineNo == 3 ? makers::popper::kCornTargets : makers::pan::kCornTargets;
}

TEST(MakerGeometry, TheBoxLaysEachPieceOnItsCookingTargetAtTwoDecimals) {
    for (const TargetCase& c : kTargets) {
        SCOPED_TRACE("MachineNo " + std::to_string(c.machineNo) + ", piece " + std::to_string(c.k));
        EXPECT_EQ(targetsOf(c.machineNo)[std::size_t(c.k)], c.cookingTarget);
        EXPECT_EQ(makers::boxSlot(c.machineNo, c.k), c.boxPlace);
    }
    // The 51st piece has no target of its own: it lies on the 50th.
    EXPECT_EQ(makers::boxSlot(1, 51), Vec2(158.83f, 146.95f));
    EXPECT_EQ(makers::boxSlot(3, 51), Vec2(217.5f, 228.63f));
}

TEST(MakerGeometry, TheMachineHasPlacesOfItsOwnAndUnknownMakersGetThePan) {
    EXPECT_EQ(makers::boxSlot(2, 1), Vec2(45, 115));
    EXPECT_EQ(makers::boxSlot(2, 25), Vec2(237, 192));
    EXPECT_EQ(makers::boxSlot(2, 51), Vec2(306, 143));
    EXPECT_EQ(makers::boxSlot(0, 1), Vec2(71.98f, 118));
    EXPECT_EQ(makers::boxSlot(4, 50), Vec2(158.83f, 146.95f));
    // Out of range: no place.
    EXPECT_EQ(makers::boxSlot(1, 0), Vec2());
    EXPECT_EQ(makers::boxSlot(2, 52), Vec2());
}

}  // namespace
