#include "engine/core/Random.h"

#include <cstdlib>

namespace engine::random {
namespace {
Arc4Random& sharedArc4() {
    static Arc4Random generator;
    return generator;
}
}  // namespace

int rand() {
    return std::rand();
}

long lrand48() {
    return ::lrand48();
}

uint32_t arc4random() {
    return sharedArc4().next();
}

uint32_t arc4randomUniform(uint32_t bound) {
    return sharedArc4().uniform(bound);
}

void restart() {
    std::srand(1);
    unsigned short start[3] = {0, 0, 0};  // glibc's lrand48 state before any seeding
    ::seed48(start);
    sharedArc4() = Arc4Random();
}

float random01() {
    return float(std::rand()) / float(RAND_MAX);
}

uint32_t Arc4Random::next() {
    // SplitMix64: a Weyl sequence through a 64-bit mixer.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return uint32_t(z >> 32);
}

uint32_t Arc4Random::uniform(uint32_t bound) {
    if (bound < 2) return 0;
    // Reject the values below 2^32 mod bound, which would otherwise come up once more often.
    const uint32_t threshold = uint32_t(-bound) % bound;
    for (;;) {
        uint32_t r = next();
        if (r >= threshold) return r % bound;
    }
}

}  // namespace engine::random
