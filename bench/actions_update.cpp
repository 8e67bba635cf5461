// One frame of the director's update for many nodes, each running forever a sequence of
// moves, rotations and a callback; against a hand-written loop over plain structs doing the
// same motion (the peer run), and with every heap allocation counted.
//
// Counters:
//   ns_per_node      nanoseconds per node per frame
//   pct_of_frame     the whole frame's cost as a percentage of a 16.7 ms frame
//   allocs_per_frame heap allocations per frame once warm (operator new is counted)
//   ratio            (side-by-side run) engine time / plain-loop time, same frames, same nodes
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

// The replacement operators below pair malloc with free; GCC, seeing them inlined into new
// and delete expressions, would take that for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudget = 16.7e-3;
constexpr int kWarmFrames = 240;

// Segment durations of node i: a small spread so that the nodes are not all in step.
double durationScale(int i) {
    return 1.0 + 0.05 * (i % 7);
}

// The engine: n nodes in the running scene, each with the forever sequence.
class EngineWorld {
  public:
    explicit EngineWorld(int n) {
        Director::reset();
        Director& director = Director::instance();
        director.setFrameSize(768, 1024);
        Scene* scene = Scene::create();
        director.runWithScene(scene);
        for (int i = 0; i < n; ++i) {
            Node* node = Node::create();
            Vec2 start(float(i % 700), float(i % 1000));
            node->setPosition(start);
            scene->addChild(node);
            double s = durationScale(i);
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5 * s, {20, 0}), RotateBy::create(0.25 * s, 90),
                                 MoveTo::create(0.5 * s, start), RotateTo::create(0.25 * s, 0),
                                 CallFunc::create([this] { ++callbacks; }))));
        }
        for (int i = 0; i < kWarmFrames; ++i) frame();
    }
    ~EngineWorld() { Director::reset(); }
    void frame() { Director::instance().step(kFrame); }
    long callbacks = 0;
};

// The peer: the same motion written by hand over plain structs.
class PlainWorld {
  public:
    explicit PlainWorld(int n) : nodes_(std::size_t(n)) {
        for (int i = 0; i < n; ++i) {
            Plain& p = nodes_[std::size_t(i)];
            p.startX = p.x = float(i % 700);
            p.y = float(i % 1000);
            double s = durationScale(i);
            p.durations[0] = 0.5 * s;
            p.durations[1] = 0.25 * s;
            p.durations[2] = 0.5 * s;
            p.durations[3] = 0.25 * s;
            p.callback = [this] { ++callbacks; };
            begin(p);
        }
        for (int i = 0; i < kWarmFrames; ++i) frame();
    }
    void frame() {
        for (Plain& p : nodes_) {
            p.local += kFrame;
            while (p.local + 1e-9 >= p.durations[p.segment]) {
                apply(p, 1);
                p.local -= p.durations[p.segment];
                if (++p.segment == 4) {
                    p.callback();
                    p.segment = 0;
                }
                begin(p);
            }
            apply(p, p.local / p.durations[p.segment]);
        }
    }
    long callbacks = 0;

  private:
    struct Plain {
        float x = 0, y = 0, rotation = 0;
        float startX = 0, fromX = 0, fromRotation = 0;
        double durations[4] = {};
        double local = -double(kFrame);  // like an action, the first frame applies t = 0
        int segment = 0;
        std::function<void()> callback;
    };
    static void begin(Plain& p) {
        p.fromX = p.x;
        p.fromRotation = p.rotation;
    }
    static void apply(Plain& p, double t) {
        switch (p.segment) {
            case 0:
                p.x = float(p.fromX + 20 * t);
                break;
            case 1:
                p.rotation = float(p.fromRotation + 90 * t);
                break;
            case 2:
                p.x = float(p.fromX + (p.startX - p.fromX) * t);
                break;
            default:
                p.rotation = float(p.fromRotation * (1 - t));
                break;
        }
    }
    std::vector<Plain> nodes_;
};

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count();
}

// Steps `world` once per iteration and reports the per-node and per-frame figures.
template <class World>
void runFrames(benchmark::State& state, World& world, int n) {
    const uint64_t allocationsBefore = g_allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) {
        world.frame();
        benchmark::ClobberMemory();
    }
    const double frameNs = nanoseconds(Clock::now() - start) / double(state.iterations());
    const double allocations = double(g_allocations.load() - allocationsBefore);
    state.counters["ns_per_node"] = frameNs / n;
    state.counters["pct_of_frame"] = frameNs / (kFrameBudget * 1e9) * 100;
    state.counters["allocs_per_frame"] = allocations / double(state.iterations());
    benchmark::DoNotOptimize(world.callbacks);
}

void BM_EngineFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    EngineWorld world(n);
    runFrames(state, world, n);
}

void BM_PlainLoopFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    PlainWorld world(n);
    runFrames(state, world, n);
}

// Both, frame for frame in the same loop, so that clock changes hit them alike.
void BM_EngineVsPlainSideBySide(benchmark::State& state) {
    const int n = int(state.range(0));
    EngineWorld engineWorld(n);
    PlainWorld plainWorld(n);
    Clock::duration engineTime{}, plainTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        engineWorld.frame();
        auto t1 = Clock::now();
        plainWorld.frame();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        engineTime += t1 - t0;
        plainTime += t2 - t1;
    }
    const double frames = double(state.iterations());
    const double engineNs = nanoseconds(engineTime), plainNs = nanoseconds(plainTime);
    state.counters["engine_ns_per_node"] = engineNs / frames / n;
    state.counters["plain_ns_per_node"] = plainNs / frames / n;
    state.counters["ratio"] = engineNs / plainNs;
    state.counters["engine_pct_of_frame"] = engineNs / frames / (kFrameBudget * 1e9) * 100;
    if (engineWorld.callbacks != plainWorld.callbacks)
        state.SkipWithError("the two runs disagree on the callbacks");
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineVsPlainSideBySide)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
