// Frame time for N sprites drawn by our renderer and, on the same kind of surface, by SDL2's
// own GLES 2 renderer (SDL_Renderer with its batching). The workload is the one of
// sfml_sprite_bench.cpp (see SpriteWorkload.h): a 1080x1920 surface, 32x32 sprites of one
// texture (or four, alternating), opacity 128, sprite i turned i % 360 degrees and
// drifting a little each frame, bilinear filtering, and each frame ends when its drawing is
// done (glFinish after the renderer's own flush; no present, so that what is timed is the
// drawing, not the X server's copy of a 1080x1920 window). With DISPLAY set both draw into
// X11 windows (run under Xvfb beside the SFML peer, which needs X); without, on SDL's
// offscreen driver. Each
// peer opens only its own surface, so that each can run alone in its own process:
// bench/compare_sprites.sh runs the three in interleaved rounds.
// Counters: draw calls per frame (ours).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "SpriteWorkload.h"
#include "bare/BareGl.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

namespace {

using namespace sprite_workload;

bool windowed() {
    return std::getenv("DISPLAY") != nullptr;
}

// Opening X windows again and again makes the connection fail now and then: each peer
// opens its surface once per process and keeps it.
struct OurSurface {
    std::unique_ptr<engine::Surface> surface;
    std::unique_ptr<engine::Renderer> renderer;
};
OurSurface& ourSurface() {
    static OurSurface s = [] {
        OurSurface s;
        engine::Surface::Options o;
        o.headless = !windowed();
        o.width = kWidth;
        o.height = kHeight;
        s.surface = engine::Surface::create(o);
        s.renderer = std::make_unique<engine::Renderer>();
        if (!s.surface || !s.renderer->init(s.surface->getWidth(), s.surface->getHeight())) {
            s.renderer.reset();
            return s;
        }
        SDL_GL_SetSwapInterval(0);
        return s;
    }();
    return s;
}

void ours(benchmark::State& state, int textures) {
    OurSurface& gl = ourSurface();
    if (!gl.renderer) {
        state.SkipWithError("no EGL/GLES 2 surface");
        return;
    }
    engine::Director::reset();
    auto& director = engine::Director::instance();
    director.setFrameSize(kWidth, kHeight);
    director.setRenderer(gl.renderer.get());
    engine::Texture* tex[kTextures];
    for (int t = 0; t < kTextures; ++t) {
        auto px = dotPixels(t);
        tex[t] = engine::Texture::createWithPixels(px.data(), kSide, kSide);
    }
    engine::Scene* scene = engine::Scene::create();
    int n = int(state.range(0));
    std::vector<engine::Sprite*> sprites;
    sprites.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        auto* s = engine::Sprite::createWithTexture(tex[i % textures]);
        s->setOpacity(kAlpha);
        s->setRotation(angle(i));
        scene->addChild(s);
        sprites.push_back(s);
    }
    director.runWithScene(scene);
    int frame = 0;
    auto drawFrame = [&] {
        for (int i = 0; i < n; ++i) {
            Point p = position(i, frame);
            sprites[std::size_t(i)]->setPosition(p.x, p.y);
        }
        director.step(1.0f / 60);
        glFinish();
        ++frame;
    };
    for (int w = 0; w < kWarmUpFrames; ++w) drawFrame();
    for (auto _ : state) drawFrame();
    state.counters["draw_calls"] = double(gl.renderer->getFrameStats().drawCalls);
    director.setRenderer(nullptr);
    engine::Director::reset();
}

struct PeerRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[kTextures] = {};
};
PeerRenderer& peerRenderer() {
    static PeerRenderer p = [] {
        PeerRenderer p;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, windowed() ? "x11" : "offscreen");
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");  // an ES profile of GLX, as the engine's window
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return p;
        Uint32 flags = SDL_WINDOW_OPENGL | (windowed() ? 0 : SDL_WINDOW_HIDDEN);
        p.window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, flags);
        p.renderer = p.window ? SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!p.renderer) return p;
        for (int t = 0; t < kTextures; ++t) {
            auto px = dotPixels(t);
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSide, kSide, 32, kSide * 4,
                                                                SDL_PIXELFORMAT_RGBA32);
            p.textures[t] = SDL_CreateTextureFromSurface(p.renderer, s);
            SDL_SetTextureBlendMode(p.textures[t], SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(p.textures[t], SDL_ScaleModeLinear);  // bilinear, as the engine samples
            SDL_SetTextureAlphaMod(p.textures[t], kAlpha);
            SDL_FreeSurface(s);
        }
        return p;
    }();
    return p;
}

void sdlPeer(benchmark::State& state, int textures) {
    PeerRenderer& p = peerRenderer();
    if (!p.renderer) {
        state.SkipWithError("no SDL GLES 2 renderer");
        return;
    }
    int n = int(state.range(0));
    int frame = 0;
    auto drawFrame = [&] {
        SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
        SDL_RenderClear(p.renderer);
        for (int i = 0; i < n; ++i) {
            Point q = position(i, frame);
            SDL_FRect dst{q.x - kSide / 2.0f, float(kHeight) - q.y - kSide / 2.0f, float(kSide),
                          float(kSide)};
            SDL_RenderCopyExF(p.renderer, p.textures[i % textures], nullptr, &dst, angle(i), nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderFlush(p.renderer);
        glFinish();
        ++frame;
    };
    for (int w = 0; w < kWarmUpFrames; ++w) drawFrame();
    for (auto _ : state) drawFrame();
}

// The least this workload could cost on this GL, and so the best ratio any renderer could
// reach: the same clear and the same quads (frame 0's, built once into a static buffer),
// the same texture, sampling and blend, in one draw call with the plainest shader that
// gives those pixels (texture times a uniform opacity). No per-sprite work is left, only
// the rasteriser's. With `quads` false only the clear: the part of every frame that no
// renderer can change.
struct BareSurface {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint buffer = 0;
};
BareSurface& bareSurface() {
    static BareSurface b = [] {
        BareSurface b;
        if (!bare_gl::openOffscreen(kWidth, kHeight, b.window, b.context, windowed())) return b;
        const char* vs =
            "attribute vec2 p; attribute vec2 t; varying vec2 v;"
            "void main() { v = t; gl_Position = vec4(p, 0.0, 1.0); }";
        const char* fs =
            "precision mediump float; uniform sampler2D s; uniform float a; varying vec2 v;"
            "void main() { gl_FragColor = texture2D(s, v) * a; }";
        GLuint program = bare_gl::useProgram(vs, fs);
        if (!program) return b;
        glUniform1f(glGetUniformLocation(program, "a"), kAlpha / 255.0f);
        auto px = dotPixels(0);
        for (std::size_t i = 0; i < px.size(); i += 4)  // premultiplied, as the engine uploads
            for (std::size_t c = 0; c < 3; ++c) px[i + c] = uint8_t(px[i + c] * px[i + 3] / 255);
        bare_gl::texture(kSide, kSide, px.data());
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glGenBuffers(1, &b.buffer);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        return b;
    }();
    return b;
}

// Sprite i of frame 0 as two triangles in clip space: (x, y, u, v) per corner.
void addQuad(std::vector<float>& out, int i) {
    const Point c = position(i, 0);
    const float turn = -angle(i) * 3.14159265f / 180;  // clockwise
    const float cs = std::cos(turn), sn = std::sin(turn), r = kSide / 2.0f;
    const float corner[4][4] = {{-r, -r, 0, 1}, {r, -r, 1, 1}, {-r, r, 0, 0}, {r, r, 1, 0}};
    for (int k : {0, 1, 2, 2, 1, 3}) {
        const float x = c.x + corner[k][0] * cs - corner[k][1] * sn;
        const float y = c.y + corner[k][0] * sn + corner[k][1] * cs;
        out.insert(out.end(), {x / kWidth * 2 - 1, y / kHeight * 2 - 1, corner[k][2], corner[k][3]});
    }
}

void floorOf(benchmark::State& state, bool quads) {
    BareSurface& b = bareSurface();
    if (!b.buffer) {
        state.SkipWithError("no bare GLES 2 surface");
        return;
    }
    const int n = quads ? int(state.range(0)) : 0;
    std::vector<float> v;
    for (int i = 0; i < n; ++i) addQuad(v, i);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    auto drawFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        if (n) glDrawArrays(GL_TRIANGLES, 0, n * 6);
        glFinish();
    };
    for (int w = 0; w < kWarmUpFrames; ++w) drawFrame();
    for (auto _ : state) drawFrame();
}

void BM_Ours_OneTexture(benchmark::State& s) {
    ours(s, 1);
}
void BM_SDLRenderer_OneTexture(benchmark::State& s) {
    sdlPeer(s, 1);
}
void BM_Ours_FourTextures(benchmark::State& s) {
    ours(s, kTextures);
}
void BM_SDLRenderer_FourTextures(benchmark::State& s) {
    sdlPeer(s, kTextures);
}

void BM_Floor_OneTexture(benchmark::State& s) {
    floorOf(s, true);
}
void BM_Clear_OneTexture(benchmark::State& s) {
    floorOf(s, false);
}

BENCHMARK(BM_Floor_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Clear_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDLRenderer_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDLRenderer_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
