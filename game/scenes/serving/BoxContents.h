#pragma once
// What the box and decoration scenes share about the box's contents: the popcorn piece
// pictures (the five plain pictures, the five colour stems green, pink, purple, red, yellow,
// and the rules that draw a picture from the C library's generator) and the places of the
// 51 box pieces in the back picture of the square and the round box.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace serving {

// "normal_popcorn_1" ... "normal_popcorn_5".
extern const char* const NoramPopcon[5];
// "green_pop", "pink_pop", "purple_pop", "red_pop", "yellow_pop".
extern const char* const ColorCon1[5];

// NoramPopcon[rand() % 5] + ".png".
std::string plainPicture();
// ColorCon1[rand() % 5] + (rand() % 5 + 1) + ".png" (the colour is drawn first).
std::string colouredPicture();
// A picture of colour `colour` (1 to 5, clamped): its stem + (rand() % 5 + 1) + ".png".
std::string colouredPictureOf(int colour);

// Name `i` (1-based) of a recorded list of coloured pictures. A list cut short (a cooking
// scene left half-way, a scene opened on its own) gives, for a missing name, a picture of
// the colour piece i has in the cooking scenes: (i - 1) / 10 + 1.
std::string recordedPicture(const std::vector<std::string>& names, int i);

// The places of box pieces 0 to 50, in the box back's own space: the square box's
// (plain popcorn) or the round box's.
constexpr int kBoxPieces = 51;
const engine::Vec2* boxSlots(bool squareBox);

}  // namespace serving
