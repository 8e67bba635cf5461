#pragma once
// Where things stand for each of the three makers, typed once for every scene that reads
// them: the places of the cooked pieces (the cooking scene's kernel targets, on which the box
// scene lays its pieces) and the rest points of the tools the cooking scenes bring in. Points
// are design points unless said otherwise.
#include <array>

#include "engine/core/Geometry.h"

namespace makers {

inline constexpr int kCookedPieces = 50;
// Pieces in the box scene's maker: one more than were cooked.
inline constexpr int kBoxPieces = kCookedPieces + 1;
// Indexed 1 to 50; index 0 is never used.
using PieceTable = std::array<engine::Vec2, kCookedPieces + 1>;

// Where the oil bottle, the salt shaker and the kernel bowl wait to be picked up. They come in
// from x kOffScreenX at their rest point's height.
struct ToolRests {
    engine::Vec2 oil, salt, bowl;
};
inline constexpr float kOffScreenX = 1200;

// The pan on a gas stove. The kernels' and popped pieces' places are in the pan's own space.
namespace pan {
inline constexpr ToolRests kRests{{650, 406}, {603, 344}, {592, 436}};
extern const PieceTable kCornTargets;
}  // namespace pan

// The popcorn machine. The box scene shows it in a picture of its own, with places of its own
// for the 51 pieces (1 to 51, in that picture's space).
namespace machine {
inline constexpr ToolRests kRests{{650, 406}, {603, 344}, {624, 286}};
extern const std::array<engine::Vec2, kBoxPieces + 1> kBoxSlots;
}  // namespace machine

// The electric popper bowl. The places are in the bowl's own space.
namespace popper {
inline constexpr ToolRests kRests{{700, 606}, {665, 626}, {605, 652}};
extern const PieceTable kCornTargets;
}  // namespace popper

// Where cooked piece i (1 to 51) lies in the box scene's maker `machineNo` (1 pan, 2 machine,
// 3 popper; anything else the pan): the pan and the popper lay piece i on their kernel target
// i, rounded to two decimals, and piece 51 on target 50. (0, 0) for an i out of range.
engine::Vec2 boxSlot(int machineNo, int i);

}  // namespace makers
