// The game's screens against their overdraw floor, headless on this machine's software GL.
//
// BM_Scene/<Class>/<W>x<H> runs the game as the headless runner does (offline host, dummy
// sound, a fresh data folder), opens the screen <Class> through the `--start` table, lets it
// settle, then times frames of director.step(1/60) and the surface's swap (which flushes GL
// first). Its counters: "overdraw" (pixels the frame's quads cover, clipped to their target,
// in screens), draw calls, quads and C++ allocations per frame once warm.
//
// BM_Floor/<Class>/<W>x<H>, registered right after, is the least that frame could cost: a
// bare SDL + GLES 2 program on the same kind of surface (offscreen, same size and
// attributes) drawing the scene's overdraw as full-screen quads (the last one cut to the
// fraction left) with one texture, one draw call and the engine's default blend, clearing
// first and flushing before each swap like the runner. A screen's figure is its frame time
// over its floor's; bench/compare_scenes.sh runs the pairs in interleaved rounds and prints
// the median and range of that ratio.
//
// Adding a screen: one line in kScenes below, naming a class of the runner's `--start`
// table, the globals to set first (as `--set NAME=VALUE`) and the seconds to let it settle
// (entry animations, transitions), and optionally a function that plays it on to the moment
// measured. For example a play scene:
//     {"PopcornMaker1", {{"kernelsColoured", "false"}}, 2.0},
// Then `build/release/scene_bench --benchmark_filter=PopcornMaker1` or
// `bench/compare_scenes.sh build/release PopcornMaker1`.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/common/Session.h"
#include "bare/BareGl.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/render/SurfaceView.h"
#include "game/scenes/cooking/MachineScene.h"
#include "game/scenes/cooking/PopcornMaker1.h"

namespace {

struct SceneCase {
    const char* startClass;
    std::vector<std::pair<std::string, std::string>> sets;
    double settleSeconds;
    // After settling, plays the screen on to the moment measured (frame() runs one frame).
    void (*drive)(const std::function<void()>& frame) = nullptr;
};

void panToKernelPour(const std::function<void()>& frame);
void machineToPopping(const std::function<void()>& frame);

// The screens measured: the title, level, maker-choice and final screens, the popper bowl
// waiting for its oil, the coloured pan waiting for its knob, the two kernel bowls with all
// they hold on the table (three full cobs; the big bowl and five small bowls), the box scene
// with its shovel landed (the popper bowl's 51 pieces, the round box's 51 hidden) and the
// decoration scene's coloured box with its panel.
// clang-format off
const std::vector<SceneCase> kScenes = {
    {"Splash", {}, 6.0},
    {"LevelSelect", {}, 2.0},
    {"PopcornMaker_Selection", {}, 2.0},
    {"LastScreen", {}, 3.0},
    {"PopcornMaker3", {}, 2.0},
    {"Color_PopcornMaker3", {}, 2.0},
    {"Color_PopcornMaker1", {}, 2.5},
    {"PopconePutBowl", {}, 2.0},
    {"PopconPutTheOtherBowl", {{"WhichPopcorn", "2"}}, 2.0},
    {"PopconAddTheBox", {{"WhichPopcorn", "2"}, {"MachineNo", "3"}}, 2.5},
    {"Popcorn_Decoration", {{"WhichPopcorn", "2"}}, 1.5},
    // the pan while its kernels pour under the mask overlay
    {"PopcornMaker1", {}, 1.0, &panToKernelPour},
    // the two machines 1.5 s into their popping
    {"PopcornMaker2", {}, 1.0, &machineToPopping},
    {"Color_PopcornMaker2", {}, 1.0, &machineToPopping},
};
// clang-format on

const int kSizes[][2] = {{1080, 1920}, {768, 1024}};

std::atomic<long> gAllocations{0};
// With SCENE_BENCH_ALLOC_TRACE set, the first allocations of the timed frames print their
// call stacks to stderr (to find what a frame still allocates).
std::atomic<int> gTraceLeft{0};
std::atomic<bool> gInFrame{false};

void traceAllocation() {
    if (!gInFrame.load(std::memory_order_relaxed) || gTraceLeft.load(std::memory_order_relaxed) <= 0 ||
        gTraceLeft.fetch_sub(1) <= 0)
        return;
    void* frames[24];
    int n = backtrace(frames, 24);
    std::fputs("-- allocation in a timed frame:\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
}

// Overdraw measured by each BM_Scene, for its floor.
std::map<std::string, double>& overdraws() {
    static std::map<std::string, double> m;
    return m;
}

std::string key(const SceneCase& c, int w, int h) {
    return std::string(c.startClass) + "/" + std::to_string(w) + "x" + std::to_string(h);
}

// Runs the screen for `frames` frames after settling; returns the overdraw of the last.
void sceneFrames(benchmark::State* state, const SceneCase& c, int w, int h, double& overdraw) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("scene_bench_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    apps::SessionOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    o.host = apps::HostMode::Offline;
    o.dataDir = data.string();
    o.startClass = c.startClass;
    o.sets = c.sets;
    std::string error;
    {
        apps::Session session(o);
        if (!session.start(error)) {
            if (state) state->SkipWithError(error.c_str());
            return;
        }
        engine::Director& director = engine::Director::instance();
        engine::SurfaceView* view = session.view();
        engine::Renderer& renderer = view->getRenderer();
        auto frame = [&] {
            director.step(1.0f / 60);
            view->swapBuffers();
        };
        int settle = int(std::lround(c.settleSeconds * 60));
        for (int i = 0; i < settle || director.isInTransition(); ++i) frame();
        if (c.drive) c.drive(frame);
        renderer.setCountingCoverage(true);
        frame();
        renderer.setCountingCoverage(false);
        overdraw = renderer.getFrameStats().coveredPixels / (double(w) * h);
        if (state) {
            long allocations = 0, frames = 0;
            if (std::getenv("SCENE_BENCH_ALLOC_TRACE")) {
                void* warm[1];
                backtrace(warm, 1);  // loads what backtrace needs before the count starts
                gTraceLeft = 20;
            }
            for (auto _ : *state) {
                long before = gAllocations.load(std::memory_order_relaxed);
                gInFrame = true;
                frame();
                gInFrame = false;
                allocations += gAllocations.load(std::memory_order_relaxed) - before;
                ++frames;
            }
            gTraceLeft = 0;
            state->counters["overdraw"] = overdraw;
            state->counters["draw_calls"] = renderer.getFrameStats().drawCalls;
            state->counters["quads"] = renderer.getFrameStats().quads;
            state->counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
        }
        session.finish();
    }
    fs::remove_all(data);
}

void BM_Scene(benchmark::State& state, const SceneCase& c, int w, int h) {
    double overdraw = 0;
    sceneFrames(&state, c, w, h, overdraw);
    overdraws()[key(c, w, h)] = overdraw;
}

// The bare program: its own SDL window and GLES 2 context, nothing of the engine.
struct BareGl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint buffer = 0;
    bool open(int w, int h) {
        if (!bare_gl::openOffscreen(w, h, window, context)) return false;
        const char* vs =
            "attribute vec2 p; attribute vec2 t; varying vec2 v;"
            "void main() { v = t; gl_Position = vec4(p, 0.0, 1.0); }";
        const char* fs =
            "precision mediump float; uniform sampler2D s; varying vec2 v;"
            "void main() { gl_FragColor = texture2D(s, v); }";
        if (!bare_gl::useProgram(vs, fs)) return false;
        // A picture of the surface's size (drawn pixel for pixel: the cheapest sampling) with
        // soft alpha, premultiplied, sampled bilinearly.
        std::vector<uint8_t> px(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned a = 192 + unsigned(x ^ y) % 64;
                uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
                p[0] = uint8_t(unsigned(x % 256) * a / 255);
                p[1] = uint8_t(unsigned(y % 256) * a / 255);
                p[2] = uint8_t(128 * a / 255);
                p[3] = uint8_t(a);
            }
        bare_gl::texture(w, h, px.data());
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glGenBuffers(1, &buffer);
        return true;
    }
    // Full-screen quads for `overdraw` screens, the last cut to the fraction left.
    int fill(double overdraw) {
        std::vector<float> v;
        for (double left = overdraw; left > 1e-3; left -= 1) {
            float top = float(-1 + 2 * std::min(1.0, left));
            float t = float(std::min(1.0, left));
            const float quad[6][4] = {{-1, -1, 0, 0},  {1, -1, 1, 0}, {-1, top, 0, t},
                                      {-1, top, 0, t}, {1, -1, 1, 0}, {1, top, 1, t}};
            for (const auto& corner : quad) v.insert(v.end(), corner, corner + 4);
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        return int(v.size() / 4);
    }
    void close() { bare_gl::close(window, context); }
};

void BM_Floor(benchmark::State& state, const SceneCase& c, int w, int h) {
    auto found = overdraws().find(key(c, w, h));
    double overdraw = 0;
    if (found != overdraws().end()) {
        overdraw = found->second;
    } else {
        sceneFrames(nullptr, c, w, h, overdraw);  // run alone: measure the scene's overdraw first
        overdraws()[key(c, w, h)] = overdraw;
    }
    BareGl gl;
    if (!gl.open(w, h)) {
        state.SkipWithError("no EGL/GLES 2 context on the offscreen driver");
        gl.close();
        return;
    }
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    int vertices = gl.fill(overdraw);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, vertices);
        glFlush();
        SDL_GL_SwapWindow(gl.window);
    }
    state.counters["overdraw"] = overdraw;
    gl.close();
}

// Plays the pan scene by touches where its props are drawn: the knob, the oil, the salt,
// then the bowl of kernels onto the pan, up to 0.2 s after the mask overlay came on.
// Plays the running play scene of class Scene by touches where its props are drawn, one
// frame at a time (frame() steps and draws; with drawing off, only steps).
template <class Scene>
struct ScenePlayer {
    const std::function<void()>& frame;
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& events = director.getEventDispatcher();
    Scene* scene = nullptr;
    engine::Renderer* renderer = nullptr;

    explicit ScenePlayer(const std::function<void()>& f) : frame(f) {
        engine::Scene* running = director.getRunningScene();
        for (engine::Node* child : running ? running->getChildren() : std::vector<engine::Node*>{})
            if (auto* layer = dynamic_cast<Scene*>(child)) scene = layer;
    }
    static engine::Vec2 centre(const engine::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    void until(const std::function<bool()>& done) {
        for (int i = 0; i < 60 * 30 && !done(); ++i) frame();
    }
    bool offered(const engine::Node* n) const { return n->getTag() == 10 && scene->isInputOn(); }
    void tap(const engine::Node* n) {
        until([&] { return offered(n); });
        const engine::Vec2 p = director.convertToUI(centre(n));
        events.queueTouchBegan(0, p);
        frame();
        events.queueTouchEnded(0, p);
        frame();
    }
    // Drags `tool` onto the drop zone once it is offered.
    void drag(const engine::Node* tool) {
        until([&] { return offered(tool); });
        engine::Vec2 from = centre(tool), to = centre(scene->getDropZone());
        events.queueTouchBegan(0, director.convertToUI(from));
        frame();
        for (int i = 1; i <= 10; ++i) {
            events.queueTouchMoved(0, director.convertToUI(from + (to - from) * (float(i) / 10)));
            frame();
        }
        events.queueTouchEnded(0, director.convertToUI(to));
        frame();
    }
    // The steps before the moment measured are played without drawing (the same script, faster).
    void drawing(bool on) {
        if (!on) renderer = director.getRenderer();
        director.setRenderer(on ? renderer : nullptr);
    }
};

void panToKernelPour(const std::function<void()>& frame) {
    ScenePlayer<PopcornMaker1> play(frame);
    PopcornMaker1* pan = play.scene;
    if (!pan) return;
    play.drawing(false);
    play.tap(pan->getStoveKnob());
    play.drag(pan->getOilBottle());
    play.drag(pan->getSaltShaker());
    play.until([&] { return play.offered(pan->getCornBowl()); });
    play.drawing(true);
    play.drag(pan->getCornBowl());
    play.until([&] { return pan->getMask().isOn(); });
    for (int i = 0; i < 12; ++i) frame();
}

// The machine (plain or coloured) 1.5 s into its popping: the pieces flying into the display
// while the kernels hop out of the kettle.
void machineToPopping(const std::function<void()>& frame) {
    ScenePlayer<MachineScene> play(frame);
    MachineScene* machine = play.scene;
    if (!machine) return;
    play.drawing(false);
    play.tap(machine->getShutter());
    play.drag(machine->getOilBottle());
    play.drag(machine->getSaltShaker());
    for (int b = 0; b < machine->bowlSteps(); ++b) play.drag(machine->getCornBowl());
    play.tap(machine->getShutter());
    play.tap(machine->getPowerSwitch());
    play.until([&] { return machine->piece(1)->isVisible(); });
    play.drawing(true);
    for (int i = 0; i < 90; ++i) frame();
}

void registerAll() {
    for (const SceneCase& c : kScenes)
        for (const auto& wh : kSizes) {
            int w = wh[0], h = wh[1];
            std::string name = key(c, w, h);
            benchmark::RegisterBenchmark(("BM_Scene/" + name).c_str(),
                                         [&c, w, h](benchmark::State& s) { BM_Scene(s, c, w, h); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BM_Floor/" + name).c_str(),
                                         [&c, w, h](benchmark::State& s) { BM_Floor(s, c, w, h); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
}

}  // namespace

// Every C++ allocation is counted, so that a frame's can be.
__attribute__((noinline)) void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    traceAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    traceAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    traceAllocation();
    return std::malloc(size ? size : 1);
}
__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    traceAllocation();
    return std::malloc(size ? size : 1);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    // Warnings and errors only: the game's debug lines would drown the table.
    engine::setLogSink([](engine::LogLevel level, std::string_view tag, std::string_view message) {
        if (level >= engine::LogLevel::Warning)
            std::fprintf(stderr, "%.*s: %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                         message.data());
    });
    engine::setLogEcho(false);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
