#pragma once
// The sprite benchmarks' shared workload, so that ours, SDL_Renderer and SFML draw the
// same: a 1080x1920 surface, 32x32 soft dots (RGBA, straight alpha), opacity 128, sprite i
// turned i % 360 degrees clockwise, its centre drifting a little around a fixed spot each
// frame. Positions are in surface pixels with y up.
#include <cmath>
#include <cstdint>
#include <vector>

namespace sprite_workload {

constexpr int kWidth = 1080, kHeight = 1920, kTextures = 4, kSide = 32;
constexpr uint8_t kAlpha = 128;
// Frames drawn before the timing starts: the software rasteriser compiles its shaders on
// the first draws, which took seconds on a busy machine.
constexpr int kWarmUpFrames = 5;

// A soft round dot of colour `variant` (0 to kTextures - 1), top row first.
inline std::vector<uint8_t> dotPixels(int variant) {
    std::vector<uint8_t> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float dx = (float(x) + 0.5f - kSide / 2.0f) / (kSide / 2.0f),
                  dy = (float(y) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            float a = std::fmax(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &px[std::size_t(y * kSide + x) * 4];
            p[0] = uint8_t(255 - variant * 50);
            p[1] = uint8_t(80 + variant * 40);
            p[2] = uint8_t(variant * 60);
            p[3] = uint8_t(a * 255);
        }
    return px;
}

struct Point {
    float x, y;
};

// Where sprite i's centre is at frame f.
inline Point position(int i, int f) {
    float t = float(f) * 0.016f + float(i) * 0.37f;
    return {float((i * 37) % kWidth) + 20 * std::sin(t), float((i * 91) % kHeight) + 20 * std::cos(t * 1.3f)};
}

// Sprite i's clockwise turn, in degrees.
inline float angle(int i) {
    return float(i % 360);
}

}  // namespace sprite_workload
