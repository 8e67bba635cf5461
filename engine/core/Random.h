#pragma once
// Random numbers for the game. Nothing here is ever seeded by the engine, so every run of
// the game draws the same numbers in the same order (the C library starts rand() as if
// seeded with 1 and lrand48() with its fixed default state).
//
// - rand():       the C library's rand(), one stream shared with any direct ::rand() call;
//                 an integer in [a, b) is rand() % (b − a) + a.
// - lrand48():    the C library's lrand48(), a non-negative 31-bit value.
// - arc4random(): a full 32-bit value. The system arc4random is seeded from the kernel (and
//                 missing from older C libraries), so this one is the engine's own generator
//                 (SplitMix64 over a fixed start state): reproducible, not for secrets.
// - random01():   a uniform float in [0, 1], both ends included: rand() / RAND_MAX, so it
//                 draws from the rand() stream and is exactly 0 when rand() gives 0.
// Main thread only.
#include <cstdint>

namespace engine::random {

int rand();
long lrand48();
uint32_t arc4random();
// A value in [0, bound), without the bias of arc4random() % bound; 0 when bound is 0.
uint32_t arc4randomUniform(uint32_t bound);
float random01();
// Starts every stream again from its start, as at process start (benchmarks replay a run).
void restart();

// The generator behind arc4random(), for code that wants a stream of its own.
class Arc4Random {
  public:
    static constexpr uint64_t kStartState = 0x5DEECE66D2B1A4C3ull;
    explicit Arc4Random(uint64_t state = kStartState) : state_(state) {}
    uint32_t next();
    uint32_t uniform(uint32_t bound);

  private:
    uint64_t state_;
};

}  // namespace engine::random
