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

#include <cstdlib>
#include <memory>
#include <vector>

#include "SpriteWorkload.h"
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

BENCHMARK(BM_Ours_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDLRenderer_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDLRenderer_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
