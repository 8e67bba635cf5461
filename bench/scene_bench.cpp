// The game's screens against their overdraw floor, headless on this machine's software GL.
//
// BM_Scene/<Class>/<W>x<H> runs the game as the headless runner does (offline host, dummy
// sound, a fresh data folder), opens the screen <Class> through the `--start` table, lets it
// settle, and plays it to its busiest moment: a first run lets the route player play the
// screen through, drawing every fourth frame to weigh it by what it costs the renderer
// (the pixels its quads cover, transparent ones too, plus 10,000 pixels for each draw
// call) and keeps the costliest; a second run, from the same start with the random
// streams restarted, plays to that frame without drawing. BM_Scene/<Class>@<phase>/<W>x<H>
// keeps the search to a named stretch of the screen (the scraping's bowl filling, the
// box's pours), where the screen's costliest frame lies elsewhere. The
// director is then paused, so every timed frame (director.step(1/60) and the surface's
// swap, which flushes GL first) draws that moment again. Its counters: "overdraw" (pixels
// the frame's quads cover, clipped to their target, in screens), draw calls, texture binds
// (glBindTexture calls), quads, sprites shown, C++ allocations and the other allocations
// (malloc, calloc, realloc: the GL driver's, mostly) per frame once warm, and the
// simulated second of the screen measured.
//
// Environment: SCENE_BENCH_MOMENTS=FILE keeps the moments found ("Class/WxH frame" lines)
// and reuses them, so that rounds measure one frame and search once;
// SCENE_BENCH_SHOTS=DIR writes each moment's picture as DIR/<Class>-<W>x<H>.png;
// SCENE_BENCH_TIMELINE prints every weighed frame (screen, second, overdraw, calls, quads,
// sprites) to stderr; SCENE_BENCH_ALLOC_TRACE prints where a timed frame allocates.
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
// table, the globals to set first (as `--set NAME=VALUE`), the seconds to let it settle
// (entry animations, transitions), the route the route player plays it as and, if need be,
// a phase (a test on the running scene) to keep the search to. For example a play scene:
//     {"PopcornMaker1", {}, 1.0, "plain-pan"},
// Then `build/release/scene_bench --benchmark_filter=PopcornMaker1` or
// `bench/compare_scenes.sh build/release PopcornMaker1`.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/common/RoutePlayer.h"
#include "apps/common/Session.h"
#include "bare/BareGl.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/render/SurfaceView.h"

namespace {

// A stretch of a screen named by what it shows; the search for the busiest frame may be
// kept to it.
struct Phase {
    const char* name;
    bool (*holds)(engine::Node* scene);
};

struct SceneCase {
    const char* startClass;
    std::vector<std::pair<std::string, std::string>> sets;
    double settleSeconds;
    const char* route;             // as the route player plays the screen
    const Phase* phase = nullptr;  // the whole screen when none
};

// Sprites shown whose picture starts with `prefix`.
int countShowing(engine::Node* scene, std::string_view prefix) {
    int n = 0;
    apps::look::forEachNode(scene, [&](engine::Node* node) {
        if (apps::look::pictureOf(node).starts_with(prefix) && node->isVisible() && node->getOpacity() > 0)
            ++n;
    });
    return n;
}

// The scraping's last cob: two cobs' kernels (90 of 135) already out and more falling.
const Phase kBowlFilling{"bowl-filling", [](engine::Node* scene) {
                             const int kernels = countShowing(scene, "scene1_corn_bow");
                             return kernels >= 90 && kernels < 135;
                         }};
// The box scene's pours: popcorn flying from the shovel to the box (each piece goes as a
// copy beside the shovel, at z 10, until it lands in the box).
const Phase kPour{
    "pour", [](engine::Node* scene) {
        engine::Node* shovel = apps::look::findByPicture(scene, "shovel_1.png");
        if (!shovel || !shovel->getParent()) return false;
        for (const engine::Node* n : shovel->getParent()->getChildren())
            if (n->getLocalZOrder() == 10 && n->isVisible() && dynamic_cast<const engine::Sprite*>(n))
                return true;
        return false;
    }};

// Every screen, each measured at its costliest frame as the route player plays it (the
// colouring's stir with all the kernels shown, the popping at its peak, the decoration with
// its stickers and stamps), and the scraping and the box also during the bowl filling and
// a pour, which cost less than their starts: the scraping's first cob lies at the bowl with
// all 45 kernel pieces, each the size of the whole cob, and the box's pieces only move
// from the maker to the shovel and on into the box.
// clang-format off
const std::vector<SceneCase> kScenes = {
    {"Splash", {}, 6.0, "coloured-pan"},
    {"LevelSelect", {}, 2.0, "coloured-pan"},
    {"PopcornMaker_Selection", {}, 2.0, "coloured-popper"},
    {"LastScreen", {}, 3.0, "coloured-pan"},
    {"PopcornMaker3", {}, 2.0, "plain-popper"},
    {"Color_PopcornMaker3", {}, 2.0, "coloured-popper"},
    {"Color_PopcornMaker1", {}, 2.5, "coloured-pan"},
    {"PopconePutBowl", {}, 2.0, "coloured-pan"},
    {"PopconePutBowl", {}, 2.0, "coloured-pan", &kBowlFilling},
    {"PopconPutTheOtherBowl", {{"WhichPopcorn", "2"}}, 2.0, "coloured-pan"},
    {"PopconAddTheBox", {{"WhichPopcorn", "2"}, {"MachineNo", "3"}}, 2.5, "coloured-popper"},
    {"PopconAddTheBox", {{"WhichPopcorn", "2"}, {"MachineNo", "3"}}, 2.5, "coloured-popper", &kPour},
    {"Popcorn_Decoration", {{"WhichPopcorn", "2"}}, 1.5, "coloured-pan"},
    {"PopcornMaker1", {}, 1.0, "plain-pan"},
    {"PopcornMaker2", {}, 1.0, "plain-machine"},
    {"Color_PopcornMaker2", {}, 1.0, "coloured-machine"},
};
// clang-format on

// The longest a screen is played looking for its busiest moment (simulated seconds).
constexpr double kPlayLimitSeconds = 300;

const int kSizes[][2] = {{1080, 1920}, {768, 1024}};

std::atomic<long> gAllocations{0};
std::atomic<long> gCAllocations{0};  // malloc, calloc and realloc, the C++ ones among them
std::atomic<long> gTextureBinds{0};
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

// "Class/WxH", or "Class@phase/WxH".
std::string key(const SceneCase& c, int w, int h) {
    std::string name = c.startClass;
    if (c.phase) name += std::string("@") + c.phase->name;
    return name + "/" + std::to_string(w) + "x" + std::to_string(h);
}

// Sprites the frame shows: visible, not fully transparent, under visible parents.
int spritesShown(const engine::Node* node) {
    if (!node || !node->isVisible()) return 0;
    int n = dynamic_cast<const engine::Sprite*>(node) && node->getOpacity() > 0 ? 1 : 0;
    for (const engine::Node* child : node->getChildren()) n += spritesShown(child);
    return n;
}

// What a drawn frame costs, from the renderer's own counters: the pixels its quads cover
// (transparent texels too: the rasteriser blends every one) and its draw calls. A call
// weighs kCallPixels: on this renderer, splitting a frame's pixels into ~540 calls cost as
// much as another 2-3 Mpx of blending, and each switch of texture more.
constexpr double kCallPixels = 10000;
double frameCost(const engine::Renderer::Stats& stats) {
    return stats.coveredPixels + stats.drawCalls * kCallPixels;
}

// The busiest moment found by the first run: its frame after settling, and its cost.
struct Moment {
    long frame = -1;
    double cost = 0;
};

// Moments found before, when SCENE_BENCH_MOMENTS names a file ("key frame" lines): the
// rounds of bench/compare_scenes.sh look for each screen's moment once and all measure it.
std::map<std::string, Moment>& knownMoments() {
    static std::map<std::string, Moment> m = [] {
        std::map<std::string, Moment> read;
        const char* file = std::getenv("SCENE_BENCH_MOMENTS");
        if (FILE* f = file ? std::fopen(file, "r") : nullptr) {
            char name[256];
            long frame = 0;
            while (std::fscanf(f, "%255s %ld", name, &frame) == 2) read[name] = {frame, 0};
            std::fclose(f);
        }
        return read;
    }();
    return m;
}
void rememberMoment(const std::string& name, const Moment& m) {
    knownMoments()[name] = m;
    if (const char* file = std::getenv("SCENE_BENCH_MOMENTS"))
        if (FILE* f = std::fopen(file, "a")) {
            std::fprintf(f, "%s %ld\n", name.c_str(), m.frame);
            std::fclose(f);
        }
}

// Every how many frames the search draws one to weigh it (the others are only stepped).
constexpr long kSampleEvery = 4;

// The screen's running game, from its settled start.
struct Run {
    apps::Session& session;
    engine::Director& director;
    engine::SurfaceView* view;
    engine::Renderer& renderer;
    void frame() {
        director.step(1.0f / 60);
        if (director.getRenderer()) view->swapBuffers();
    }
};

// Plays the screen through and returns its costliest frame: every kSampleEvery-th frame is
// drawn and weighed by frameCost (with SCENE_BENCH_TIMELINE set, each sample is printed).
Moment findBusiest(Run& run, const SceneCase& c, apps::RoutePlayer& player) {
    const bool timeline = std::getenv("SCENE_BENCH_TIMELINE") != nullptr;
    const engine::Size surface = run.director.getVisibleSize();
    const std::string name = key(c, int(surface.width), int(surface.height));
    const std::string screen = run.session.watch().currentClass();
    Moment best;
    for (long f = 0; f < long(kPlayLimitSeconds * 60); ++f) {
        player.beforeFrame(run.session.watch().currentClass(), run.director.isInTransition());
        const bool sample = (f + 1) % kSampleEvery == 0 && !run.director.isInTransition();
        run.director.setRenderer(sample ? &run.renderer : nullptr);
        run.renderer.setCountingCoverage(sample);
        run.frame();
        if (run.session.watch().currentClass() != screen) break;  // the screen is over
        if (!sample || run.director.isInTransition()) continue;
        if (c.phase && !c.phase->holds(run.director.getRunningScene())) continue;
        const engine::Renderer::Stats& stats = run.renderer.getFrameStats();
        const double cost = frameCost(stats);
        if (timeline)
            std::fprintf(stderr, "%s\t%.3f\t%.2f\t%u\t%u\t%d\n", name.c_str(),
                         c.settleSeconds + double(f + 1) / 60,
                         stats.coveredPixels / (double(surface.width) * surface.height), stats.drawCalls,
                         stats.quads, spritesShown(run.director.getRunningScene()));
        if (cost > best.cost) best = {f + 1, cost};
    }
    run.renderer.setCountingCoverage(false);
    return best;
}

// Runs the screen: settles it, then with `find` plays it through and returns its busiest
// moment; otherwise plays to `moment` (without drawing: the same frames, faster), pauses
// there and (with a state) times its frames.
void sceneFrames(benchmark::State* state, const SceneCase& c, int w, int h, double& overdraw, Moment& moment,
                 bool find) {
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
    engine::random::restart();  // both runs draw the same numbers
    {
        apps::Session session(o);
        if (!session.start(error)) {
            if (state) state->SkipWithError(error.c_str());
            return;
        }
        engine::SurfaceView* view = session.view();
        Run run{session, engine::Director::instance(), view, view->getRenderer()};
        engine::Director& director = run.director;
        engine::Renderer& renderer = run.renderer;
        int settle = int(std::lround(c.settleSeconds * 60));
        for (int i = 0; i < settle || director.isInTransition(); ++i) run.frame();
        apps::Route route;
        apps::parseRoute(c.route, route);
        apps::RoutePlayer player(route);
        if (find) {
            moment = findBusiest(run, c, player);
            director.setRenderer(&renderer);
            session.finish();
            fs::remove_all(data);
            return;
        }
        director.setRenderer(nullptr);
        for (long f = 0; f < moment.frame; ++f) {
            player.beforeFrame(session.watch().currentClass(), director.isInTransition());
            run.frame();
        }
        director.setRenderer(&renderer);
        director.pause();  // every frame from here draws the moment again
        renderer.setCountingCoverage(true);
        director.step(1.0f / 60);
        renderer.setCountingCoverage(false);
        overdraw = renderer.getFrameStats().coveredPixels / (double(w) * h);
        // With SCENE_BENCH_SHOTS=DIR, the moment's picture: DIR/<Class>-<W>x<H>.png.
        if (const char* shots = std::getenv("SCENE_BENCH_SHOTS")) {
            std::string file = std::string(shots) + "/" + key(c, w, h) + ".png";
            std::replace(file.begin() + long(std::strlen(shots)) + 1, file.end(), '/', '-');
            if (!view->saveScreenshot(file)) std::fprintf(stderr, "cannot write %s\n", file.c_str());
        }
        view->swapBuffers();
        if (state) {
            long allocations = 0, cAllocations = 0, binds = 0, frames = 0;
            if (std::getenv("SCENE_BENCH_ALLOC_TRACE")) {
                void* warm[1];
                backtrace(warm, 1);  // loads what backtrace needs before the count starts
                gTraceLeft = 20;
            }
            for (auto _ : *state) {
                long before = gAllocations.load(std::memory_order_relaxed);
                long cBefore = gCAllocations.load(std::memory_order_relaxed);
                long bindsBefore = gTextureBinds.load(std::memory_order_relaxed);
                gInFrame = true;
                run.frame();
                gInFrame = false;
                allocations += gAllocations.load(std::memory_order_relaxed) - before;
                cAllocations += gCAllocations.load(std::memory_order_relaxed) - cBefore;
                binds += gTextureBinds.load(std::memory_order_relaxed) - bindsBefore;
                ++frames;
            }
            gTraceLeft = 0;
            const double n = frames ? double(frames) : 1;
            state->counters["overdraw"] = overdraw;
            state->counters["draw_calls"] = renderer.getFrameStats().drawCalls;
            state->counters["binds"] = double(binds) / n;
            state->counters["quads"] = renderer.getFrameStats().quads;
            state->counters["sprites"] = spritesShown(director.getRunningScene());
            state->counters["allocs_per_frame"] = double(allocations) / n;
            state->counters["driver_allocs"] = double(cAllocations - allocations) / n;
            state->counters["at_second"] = c.settleSeconds + double(moment.frame) / 60;
        }
        director.resume();
        session.finish();
    }
    fs::remove_all(data);
}

// The screen's busiest moment at this size, found once per process (or read from
// SCENE_BENCH_MOMENTS).
Moment busiest(const SceneCase& c, int w, int h) {
    auto it = knownMoments().find(key(c, w, h));
    if (it != knownMoments().end()) return it->second;
    double unused = 0;
    Moment m;
    sceneFrames(nullptr, c, w, h, unused, m, true);
    if (m.frame < 0) m.frame = 0;
    rememberMoment(key(c, w, h), m);
    return m;
}

void BM_Scene(benchmark::State& state, const SceneCase& c, int w, int h) {
    double overdraw = 0;
    Moment moment = busiest(c, w, h);
    sceneFrames(&state, c, w, h, overdraw, moment, false);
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
        Moment moment = busiest(c, w, h);  // run alone: measure the scene's overdraw first
        sceneFrames(nullptr, c, w, h, overdraw, moment, false);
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

// The engine's texture binds, counted on their way to the GL library.
extern "C" void glBindTexture(GLenum target, GLuint texture) {
    using Bind = void (*)(GLenum, GLuint);
    static Bind next = reinterpret_cast<Bind>(dlsym(RTLD_NEXT, "glBindTexture"));
    gTextureBinds.fetch_add(1, std::memory_order_relaxed);
    next(target, texture);
}

#if !defined(__SANITIZE_ADDRESS__)
// Every C allocation is counted too (the GL driver's are made with these).
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t size) {
    gCAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    gCAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    gCAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
#endif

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
