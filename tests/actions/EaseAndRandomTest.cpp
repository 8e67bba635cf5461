// The ease curves at known points, and the random-number helpers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "engine/core/ActionEase.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Ease, CurvesAtKnownPoints) {
    struct Point {
        const char* name;
        std::function<double(double)> f;
        double t, expected;
    };
    // The curves that take a rate or a period are bound to fixed ones here, so that every table
    // entry has the same double(double) shape.
    auto in2 = [](double t) { return ease::in(t, 2); };
    auto out2 = [](double t) { return ease::out(t, 2); };
    auto inOut2 = [](double t) { return ease::inOut(t, 2); };
    auto inOut3 = [](double t) { return ease::inOut(t, 3); };
    auto elastic = [](double t) { return ease::elasticIn(t, 0.3); };
    // With rate 2, in squares t (0.5 gives 0.25) and out takes its square root (0.25 gives 0.5).
    // inOut joins two halves: 0.25 gives 0.5 · 0.5² = 0.125, and 0.75 mirrors it as 1 − 0.125.
    const Point points[] = {
        {"in", in2, 0.5, 0.25},
        {"in", in2, 0.1, 0.01},
        {"out", out2, 0.25, 0.5},
        {"inOut", inOut2, 0.25, 0.125},
        {"inOut", inOut2, 0.5, 0.5},
        {"inOut", inOut2, 0.75, 0.875},
        {"inOut rate 3", inOut3, 0.25, 0.0625},
        // t²((s + 1)t − s) with s = 1.70158.
        {"backIn", ease::backIn, 0.5, -0.0876975},
        {"backIn", ease::backIn, 0.25, -0.064136562},
        {"backOut", ease::backOut, 0.5, 1.0876975},
        {"backInOut", ease::backInOut, 0.25, -0.099681844},
        {"backInOut", ease::backInOut, 0.5, 0.5},
        {"backInOut", ease::backInOut, 0.75, 1.099681844},
        // Arcs 7.5625·u² + c.
        {"bounceOut", ease::bounceOut, 0.2, 0.3025},
        {"bounceOut", ease::bounceOut, 0.5, 0.765625},
        {"bounceOut", ease::bounceOut, 0.8, 0.94},
        {"bounceOut", ease::bounceOut, 0.95, 0.98453125},
        // −2^(10(t − 1))·sin((t − 1 − p/4)·2π/p) with p = 0.3 hits sin(±π/6) here.
        {"elasticIn", elastic, 0.5, -0.015625},
        {"elasticIn", elastic, 0.9, -0.25},
    };
    for (const Point& p : points) EXPECT_NEAR(p.f(p.t), p.expected, 1e-7) << p.name << " at " << p.t;
    using Curve = std::function<double(double)>;
    // An ease must meet both ends, or an eased action would jump at its start or miss its target;
    // hence a much tighter tolerance than for the table.
    for (const Curve& f : std::vector<Curve>{in2, out2, inOut2, ease::backIn, ease::backOut, ease::backInOut,
                                             ease::bounceOut, elastic}) {
        EXPECT_NEAR(f(0), 0, 1e-12);
        EXPECT_NEAR(f(1), 1, 1e-12);
    }
    // The curves that overshoot do so: below 0 early (in) or above 1 late (out).
    EXPECT_LT(ease::backIn(0.3), 0);
    EXPECT_GT(ease::backOut(0.7), 1);
    // 2^(−1.5) is √0.125, and the sine's argument is −0.225 · 2π/0.3 = −3π/2, where the sine is 1:
    // the full depth of the swing.
    EXPECT_NEAR(ease::elasticIn(0.85, 0.3), -std::sqrt(0.125), 1e-9);
}

namespace {
// Runs `draw` in a fresh child process and returns its first values: what a new run of the
// game would see.
std::array<long, 4> firstValuesOfAFreshRun(const std::function<long()>& draw) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // The child gets a copy of the generators' state, so its draws leave the parent's streams
    // where they were and later calls start from the same point. This counts as a new run only
    // while the parent itself has not drawn from the stream.
    pid_t pid = fork();
    if (pid == 0) {
        std::array<long, 4> v{};
        for (long& x : v) x = draw();
        ssize_t n = write(fds[1], v.data(), sizeof v);
        // _exit skips the exit handlers and the stdio buffers inherited from the parent, and keeps
        // the child from returning into the test runner.
        _exit(n == ssize_t(sizeof v) ? 0 : 1);
    }
    // With the parent's write end closed, a child that dies before writing gives end of file
    // instead of a read that blocks forever.
    close(fds[1]);
    std::array<long, 4> v{};
    EXPECT_EQ(read(fds[0], v.data(), sizeof v), ssize_t(sizeof v));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return v;
}
}  // namespace

TEST(Random, NeverSeededSoEveryRunDrawsTheSameNumbers) {
    // The C library starts rand() as if seeded with 1.
    auto engineRand = firstValuesOfAFreshRun([] { return long(random::rand()); });
    auto seededRand = firstValuesOfAFreshRun([] {
        // The static's initializer seeds once per child, before the first draw; seeding on each
        // call would return the first number four times.
        static bool once = (std::srand(1), true);
        (void)once;
        return long(std::rand());
    });
    EXPECT_EQ(engineRand, seededRand);
    EXPECT_EQ(engineRand, firstValuesOfAFreshRun([] { return long(random::rand()); }));

    EXPECT_EQ(firstValuesOfAFreshRun([] { return random::lrand48(); }),
              firstValuesOfAFreshRun([] { return random::lrand48(); }));
    auto arc = firstValuesOfAFreshRun([] { return long(random::arc4random()); });
    EXPECT_EQ(arc, firstValuesOfAFreshRun([] { return long(random::arc4random()); }));
    random::Arc4Random fresh;
    // A newly built generator has to follow the same stream as the free function, from its first
    // value.
    for (long v : arc) EXPECT_EQ(v, long(fresh.next()));
    // random01 draws from the rand() stream.
    auto unit = firstValuesOfAFreshRun([] { return long(random::random01() * 1e9); });
    // The i-th value matching the i-th rand() also shows that each call uses exactly one draw. The
    // float division is repeated as is, so the truncated results can be compared exactly.
    for (std::size_t i = 0; i < unit.size(); ++i)
        EXPECT_EQ(unit[i], long(float(engineRand[i]) / float(RAND_MAX) * 1e9));
}

TEST(Random, RangesAndSpread) {
    random::Arc4Random gen;
    std::set<uint32_t> voices;
    uint32_t highBits = 0;
    for (int i = 0; i < 2000; ++i) {
        uint32_t v = gen.uniform(15);
        ASSERT_LT(v, 15u);
        voices.insert(v);
        // Collects every bit seen set, so a bit stuck at 0 would show in the check after the loop.
        highBits |= gen.next();
    }
    EXPECT_EQ(voices.size(), 15u);  // every praise voice comes up
    EXPECT_EQ(highBits, 0xFFFFFFFFu);
    EXPECT_EQ(gen.uniform(0), 0u);
    EXPECT_EQ(gen.uniform(1), 0u);
    for (int i = 0; i < 1000; ++i) {
        float f = random::random01();
        ASSERT_GE(f, 0.0f);
        // The upper end is included: a draw of RAND_MAX gives exactly 1.
        ASSERT_LE(f, 1.0f);
        EXPECT_GE(random::lrand48(), 0);
        EXPECT_LT(random::arc4randomUniform(360) + 1, 361u);
    }
}
