#pragma once
// Where the cooking and serving props come to rest, typed once from the design and held
// here apart from the scenes' own tables, so that a test and a scene are two witnesses: a
// wrong value in a scene's table fails the test that compares a prop with these.
//
// The tables are numbered from 1, as the scenes number their kernels, pieces and pour
// points: kernelRest(k) is kernel k's place.
#include <array>
#include <cstddef>

#include "engine/core/Geometry.h"

namespace places {

using Point = engine::Vec2;

template <std::size_t N>
constexpr Point entry(const std::array<Point, N>& table, int k) {
    return table[std::size_t(k - 1)];
}

// The pan: where kernel k settles in the pan (in panBack's space); popped piece k lands on
// kernel 51 - k's place. The coloured pan uses the same places.
namespace pan {
inline constexpr std::array<Point, 50> kKernelRests = {{
    {71.976524f, 117.996704f}, {148.84998f, 150.9425f},   {262.66266f, 135.9671f},
    {140.86311f, 81.057495f},  {227.72018f, 86.04932f},   {337.53946f, 118.995056f},
    {209.74977f, 173.90472f},  {197.76949f, 125.98358f},  {119.89763f, 122.988464f},
    {286.62323f, 88.04602f},   {299.60187f, 155.93433f},  {168.81714f, 126.98193f},
    {241.69717f, 172.90637f},  {115.904205f, 163.92114f}, {191.77934f, 91.04111f},
    {234.70868f, 118.995056f}, {109.91408f, 94.03613f},   {178.80069f, 176.89978f},
    {301.59857f, 127.980286f}, {253.67746f, 81.057495f},  {220.73167f, 144.9524f},
    {273.6446f, 171.90796f},   {363.49673f, 104.019745f}, {320.56738f, 92.03943f},
    {147.85164f, 116.0f},      {92.94197f, 142.95569f},   {152.8434f, 169.91125f},
    {331.5493f, 146.9491f},    {272.64624f, 114.003296f}, {209.74977f, 104.019745f},
    {183.79248f, 144.9524f},   {95.93705f, 108.01315f},   {176.80399f, 82.05588f},
    {212.74484f, 78.06247f},   {280.63312f, 140.95892f},  {130.87958f, 141.95728f},
    {360.50162f, 141.95728f},  {251.68076f, 185.88501f},  {74.97155f, 141.95728f},
    {226.72182f, 186.88336f},  {174.80727f, 116.99841f},  {243.69388f, 151.94086f},
    {137.86806f, 108.01315f},  {259.6676f, 101.02466f},   {312.5805f, 175.90143f},
    {131.8779f, 179.89484f},   {199.7662f, 190.87677f},   {79.963356f, 92.03943f},
    {297.60516f, 161.92444f},  {158.83354f, 146.9491f},
}};
// The oil bottle's pour path, in design points.
inline constexpr std::array<Point, 5> kPourPath = {
    {{472.0f, 754.0f}, {308.0f, 754.0f}, {322.0f, 821.0f}, {408.0f, 823.0f}, {498.0f, 800.0f}}};
constexpr Point kernelRest(int k) {
    return entry(kKernelRests, k);
}
constexpr Point pourPoint(int i) {
    return entry(kPourPath, i);
}
}  // namespace pan

// The popcorn machine: kernel k's spot in the kettle (kettleBack's space) and piece k's
// rest in the display (machineFront's space). The coloured machine uses the same places.
namespace machine {
inline constexpr std::array<Point, 50> kKernelRests = {{
    {243.68f, 249.08f}, {223.72f, 244.08f}, {187.77f, 240.09f}, {218.72f, 246.08f}, {238.69f, 254.07f},
    {225.71f, 253.07f}, {188.77f, 253.07f}, {250.67f, 249.08f}, {245.68f, 254.07f}, {199.75f, 255.07f},
    {225.71f, 257.06f}, {230.70f, 258.06f}, {170.80f, 260.06f}, {281.62f, 267.05f}, {244.68f, 254.07f},
    {218.72f, 261.06f}, {194.76f, 252.07f}, {220.72f, 231.11f}, {173.80f, 256.06f}, {219.72f, 264.05f},
    {240.69f, 254.07f}, {186.78f, 263.05f}, {239.69f, 248.08f}, {176.79f, 254.07f}, {248.67f, 273.04f},
    {195.76f, 253.07f}, {249.67f, 242.09f}, {182.78f, 253.07f}, {168.81f, 267.05f}, {194.76f, 266.05f},
    {205.74f, 264.05f}, {234.70f, 290.01f}, {197.76f, 279.03f}, {270.64f, 280.02f}, {164.81f, 284.02f},
    {279.62f, 279.03f}, {216.73f, 274.03f}, {214.73f, 283.02f}, {198.76f, 274.03f}, {243.68f, 277.03f},
    {176.79f, 267.05f}, {247.68f, 269.04f}, {213.73f, 272.04f}, {252.67f, 296.00f}, {156.83f, 278.03f},
    {230.70f, 275.03f}, {209.74f, 294.00f}, {239.69f, 267.05f}, {209.74f, 258.06f}, {213.73f, 268.04f},
}};
inline constexpr std::array<Point, 50> kPieceRests = {{
    {371.47f, 154.23f}, {243.68f, 136.26f}, {146.84f, 137.26f}, {104.91f, 151.24f}, {162.82f, 148.24f},
    {297.59f, 141.25f}, {83.95f, 148.24f},  {208.74f, 168.21f}, {271.64f, 140.25f}, {340.52f, 156.23f},
    {373.47f, 128.27f}, {299.59f, 111.30f}, {152.83f, 127.28f}, {129.87f, 121.29f}, {91.93f, 131.27f},
    {93.93f, 180.19f},  {139.85f, 180.19f}, {173.80f, 167.21f}, {243.68f, 166.21f}, {287.61f, 173.20f},
    {328.54f, 185.18f}, {366.48f, 181.19f}, {169.80f, 179.19f}, {250.67f, 178.19f}, {193.76f, 162.22f},
    {275.63f, 160.22f}, {129.87f, 190.17f}, {204.75f, 188.18f}, {284.62f, 182.19f}, {315.56f, 188.18f},
    {135.86f, 161.22f}, {234.70f, 138.26f}, {91.93f, 145.25f},  {326.55f, 135.26f}, {210.74f, 186.18f},
    {338.53f, 179.19f}, {104.91f, 189.17f}, {166.81f, 196.16f}, {223.72f, 174.20f}, {295.60f, 160.22f},
    {78.95f, 152.23f},  {171.80f, 183.18f}, {294.60f, 186.18f}, {221.72f, 138.26f}, {121.88f, 149.24f},
    {126.87f, 162.22f}, {262.65f, 155.23f}, {99.92f, 199.16f},  {251.67f, 176.20f}, {388.44f, 152.23f},
}};
constexpr Point kernelRest(int k) {
    return entry(kKernelRests, k);
}
constexpr Point pieceRest(int k) {
    return entry(kPieceRests, k);
}
}  // namespace machine

// The electric popper bowl: kernel k's place in the bowl (popperBowl's space); pop k lands
// on kernel 51 - k's place. The oil bottle's pour path is in design points.
namespace popper {
inline constexpr std::array<Point, 50> kKernelRests = {{
    {121.657745f, 160.74316f}, {298.36694f, 141.77438f}, {336.30447f, 192.69061f}, {199.52957f, 140.77606f},
    {152.60681f, 211.6594f},   {280.3965f, 218.64786f},  {175.569f, 174.72015f},   {115.6676f, 200.67746f},
    {253.44086f, 128.79575f},  {245.45398f, 183.70538f}, {157.59857f, 128.79575f}, {88.711975f, 166.73334f},
    {357.26996f, 170.72675f},  {298.36694f, 179.71198f}, {227.48358f, 185.70209f}, {186.55093f, 214.65445f},
    {149.61176f, 182.70703f},  {274.40634f, 162.73987f}, {252.44254f, 229.62982f}, {143.62161f, 224.63803f},
    {156.60022f, 156.74976f},  {231.47702f, 156.74976f}, {208.5148f, 183.70538f},  {249.44745f, 204.67087f},
    {227.48358f, 207.66595f},  {325.32254f, 161.74152f}, {223.49014f, 140.77606f}, {309.34888f, 207.66595f},
    {279.39813f, 194.68732f},  {183.55588f, 233.62323f}, {96.69882f, 189.69553f},  {186.55093f, 164.7366f},
    {226.48523f, 164.7366f},   {275.40466f, 157.74811f}, {350.28143f, 192.69061f}, {246.45236f, 227.63309f},
    {178.56409f, 144.76944f},  {140.62653f, 154.75302f}, {197.53287f, 196.68402f}, {154.60352f, 202.67416f},
    {298.36694f, 227.63309f},  {127.64789f, 203.67252f}, {257.43427f, 186.70047f}, {211.50989f, 213.6561f},
    {244.45563f, 172.72345f},  {180.56079f, 180.7103f},  {335.3061f, 194.68732f},  {168.5805f, 222.6413f},
    {274.40634f, 134.78589f},  {217.5f, 228.63147f},
}};
inline constexpr std::array<Point, 5> kPourPath = {
    {{609.0f, 621.0f}, {490.0f, 623.0f}, {478.0f, 676.0f}, {540.0f, 708.0f}, {597.0f, 684.0f}}};
constexpr Point kernelRest(int k) {
    return entry(kKernelRests, k);
}
constexpr Point pourPoint(int i) {
    return entry(kPourPath, i);
}
}  // namespace popper

// The box scene's fixed places, in layer points at a layer scale of 1 (768 x 1024): the
// scoop target over the maker, the pour target over the box, and the shovel's tip as an
// offset and size from the bottom-left corner of the shovel's bounding box.
namespace box {
inline constexpr engine::Rect scoopZone{236, 627, 50, 50};
inline constexpr engine::Rect pourZone{566, 524, 50, 50};
inline constexpr Point shovelTipOffset{30, 60};
inline constexpr engine::Size shovelTipSize{80, 80};
}  // namespace box

}  // namespace places
