/*
 * Supplies file names for popcorn pictures and the tables of places they take in the two boxes.
 * The picture functions draw from the shared random generator, while recordedPicture first looks
 * for a name stored earlier and draws only when there is none. No name is kept here, so a caller
 * that needs the same picture again has to store what it got.
 */
#include "game/scenes/serving/BoxContents.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace serving {

namespace {

// The square box (places 0 and 1 are the same).
const engine::Vec2 kSquareBoxSlots[51] = {
    {38.0f, 331.5f},  {38.0f, 331.5f},  {85.0f, 333.5f},  {146.0f, 330.5f}, {198.0f, 328.5f},
    {254.0f, 324.5f}, {301.0f, 320.5f}, {355.0f, 330.5f}, {56.0f, 371.5f},  {106.0f, 359.5f},
    {155.0f, 363.5f}, {199.0f, 363.5f}, {246.0f, 361.5f}, {303.0f, 366.5f}, {343.0f, 364.5f},
    {70.0f, 403.5f},  {120.0f, 403.5f}, {171.0f, 402.5f}, {219.0f, 400.5f}, {280.0f, 384.5f},
    {309.0f, 408.5f}, {98.0f, 438.5f},  {143.0f, 442.5f}, {197.0f, 417.5f}, {230.0f, 452.5f},
    {277.0f, 428.5f}, {130.0f, 473.5f}, {189.0f, 470.5f}, {172.0f, 507.5f}, {222.0f, 511.5f},
    {273.0f, 466.5f}, {123.0f, 481.5f}, {141.0f, 508.5f}, {199.0f, 517.5f}, {263.0f, 402.5f},
    {104.0f, 409.5f}, {260.0f, 476.5f}, {170.0f, 459.5f}, {152.0f, 377.5f}, {259.0f, 416.5f},
    {157.0f, 483.5f}, {191.0f, 530.5f}, {157.0f, 409.5f}, {248.0f, 377.5f}, {129.0f, 370.5f},
    {194.0f, 335.5f}, {296.0f, 334.5f}, {233.0f, 490.5f}, {71.0f, 328.5f},  {144.0f, 331.5f},
    {211.0f, 393.5f}};

// The round box (places 0 and 50 are the same).
const engine::Vec2 kRoundBoxSlots[51] = {
    {38.5f, 357.5f},  {69.5f, 331.5f},  {119.5f, 319.5f}, {154.5f, 325.5f}, {205.5f, 307.5f},
    {240.5f, 312.5f}, {274.5f, 320.5f}, {306.5f, 331.5f}, {352.5f, 361.5f}, {76.5f, 378.5f},
    {113.5f, 362.5f}, {151.5f, 354.5f}, {194.5f, 355.5f}, {245.5f, 353.5f}, {282.5f, 360.5f},
    {319.5f, 382.5f}, {59.5f, 390.5f},  {83.5f, 404.5f},  {126.5f, 398.5f}, {164.5f, 399.5f},
    {216.5f, 384.5f}, {263.5f, 400.5f}, {299.5f, 405.5f}, {335.5f, 387.5f}, {121.5f, 441.5f},
    {155.5f, 431.5f}, {208.5f, 417.5f}, {239.5f, 423.5f}, {143.5f, 453.5f}, {259.5f, 433.5f},
    {234.5f, 459.5f}, {189.5f, 460.5f}, {313.5f, 410.5f}, {216.5f, 492.5f}, {109.5f, 446.5f},
    {73.5f, 417.5f},  {37.5f, 392.5f},  {153.5f, 483.5f}, {188.5f, 500.5f}, {267.5f, 464.5f},
    {299.5f, 427.5f}, {204.5f, 367.5f}, {67.5f, 350.5f},  {105.5f, 444.5f}, {132.5f, 477.5f},
    {188.5f, 530.5f}, {239.5f, 474.5f}, {344.5f, 354.5f}, {175.5f, 309.5f}, {219.5f, 300.5f},
    {38.5f, 357.5f}};

}  // namespace

const char* const NoramPopcon[5] = {"normal_popcorn_1", "normal_popcorn_2", "normal_popcorn_3",
                                    "normal_popcorn_4", "normal_popcorn_5"};
// The order matters: colour number n is entry n - 1, which is how colouredPictureOf finds its
// stem.
const char* const ColorCon1[5] = {"green_pop", "pink_pop", "purple_pop", "red_pop", "yellow_pop"};

std::string plainPicture() {
    return std::string(NoramPopcon[engine::random::rand() % 5]) + ".png";
}

std::string colouredPicture() {
    // The colour has its own statement because C++ leaves open which operand of a + runs first; in
    // one expression the two draws could swap.
    std::string name = ColorCon1[engine::random::rand() % 5];
    return name + std::to_string(engine::random::rand() % 5 + 1) + ".png";
}

std::string colouredPictureOf(int colour) {
    // Clamping before the subtraction keeps the index in 0 to 4: colour 6 becomes 5 and gives
    // entry 4, the yellow stem.
    const int stem = std::clamp(colour, 1, 5) - 1;
    return std::string(ColorCon1[stem]) + std::to_string(engine::random::rand() % 5 + 1) + ".png";
}

std::string recordedPicture(const std::vector<std::string>& names, int i) {
    // Testing i >= 1 first keeps 0 and negatives out of the unsigned cast and the index. With 20
    // names, i = 23 falls through to 22 / 10 + 1 = 3, purple.
    if (i >= 1 && std::size_t(i) <= names.size()) return names[std::size_t(i) - 1];
    return colouredPictureOf((i - 1) / 10 + 1);
}

// The pointer is to a static table, so the caller never frees it; its length does not travel with
// it and is kBoxPieces.
const engine::Vec2* boxSlots(bool squareBox) {
    return squareBox ? kSquareBoxSlots : kRoundBoxSlots;
}

}  // namespace serving
