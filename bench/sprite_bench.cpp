// Frame time for N moving, turning, scaling, alpha-blended sprites, drawn by our renderer
// and, side by side on the same headless software GL, by SDL2's own GLES 2 renderer
// (SDL_Renderer with its batching). Each frame ends with glFinish so the rasteriser's work
// is counted. Every renderer samples with bilinear filtering. Counters: draw calls per
// frame (ours).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kWidth = 768, kHeight = 1024, kTextures = 4, kSide = 32;

std::vector<uint8_t> dotPixels(int variant) {
    std::vector<uint8_t> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float dx = (x + 0.5f - kSide / 2.0f) / (kSide / 2.0f),
                  dy = (y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            float a = std::fmax(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &px[(y * kSide + x) * 4];
            p[0] = uint8_t(255 - variant * 50);
            p[1] = uint8_t(80 + variant * 40);
            p[2] = uint8_t(variant * 60);
            p[3] = uint8_t(a * 255);
        }
    return px;
}

// Where sprite i is at frame f.
struct Pose {
    float x, y, angle, scale;
    uint8_t alpha;
};
Pose pose(int i, int f) {
    float t = float(f) * 0.016f + float(i) * 0.37f;
    return {float((i * 37) % kWidth) + 20 * std::sin(t), float((i * 91) % kHeight) + 20 * std::cos(t * 1.3f),
            float(i % 360) + float(f) * 2, 0.75f + 0.5f * std::fabs(std::sin(t * 0.5f)),
            uint8_t(128 + (i * 13) % 128)};
}

struct Gl {
    std::unique_ptr<engine::Surface> surface;
    std::unique_ptr<engine::Renderer> renderer;
    SDL_Window* peerWindow = nullptr;
    SDL_Renderer* peer = nullptr;
    SDL_Texture* peerTextures[kTextures] = {};
    bool ok = false;
};

Gl& gl() {
    static Gl g = [] {
        Gl g;
        engine::Surface::Options o;
        o.headless = true;
        o.width = kWidth;
        o.height = kHeight;
        g.surface = engine::Surface::create(o);
        if (!g.surface) return g;
        g.renderer = std::make_unique<engine::Renderer>();
        if (!g.renderer->init(kWidth, kHeight)) return g;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        g.peerWindow = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        g.peer = g.peerWindow ? SDL_CreateRenderer(g.peerWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (g.peer) {
            for (int t = 0; t < kTextures; ++t) {
                auto px = dotPixels(t);
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSide, kSide, 32, kSide * 4,
                                                                    SDL_PIXELFORMAT_RGBA32);
                g.peerTextures[t] = SDL_CreateTextureFromSurface(g.peer, s);
                SDL_SetTextureBlendMode(g.peerTextures[t], SDL_BLENDMODE_BLEND);
                // Bilinear filtering, as the engine samples its textures.
                SDL_SetTextureScaleMode(g.peerTextures[t], SDL_ScaleModeLinear);
                SDL_FreeSurface(s);
            }
        }
        g.surface->makeCurrent();
        g.ok = true;
        return g;
    }();
    return g;
}

void ours(benchmark::State& state, int textures) {
    Gl& g = gl();
    if (!g.ok) {
        state.SkipWithError("no EGL/GLES 2 context");
        return;
    }
    g.surface->makeCurrent();
    engine::Director::reset();
    auto& director = engine::Director::instance();
    director.setFrameSize(kWidth, kHeight);
    director.setRenderer(g.renderer.get());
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
        scene->addChild(s);
        sprites.push_back(s);
    }
    director.runWithScene(scene);
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            Pose p = pose(i, frame);
            sprites[std::size_t(i)]->setPosition(p.x, p.y);
            sprites[std::size_t(i)]->setRotation(p.angle);
            sprites[std::size_t(i)]->setScale(p.scale);
            sprites[std::size_t(i)]->setOpacity(p.alpha);
        }
        director.step(1.0f / 60);
        glFinish();
        ++frame;
    }
    state.counters["draw_calls"] = double(g.renderer->getFrameStats().drawCalls);
    director.setRenderer(nullptr);
    engine::Director::reset();
}

void sdlPeer(benchmark::State& state, int textures) {
    Gl& g = gl();
    if (!g.ok || !g.peer) {
        state.SkipWithError("no SDL GLES 2 renderer");
        return;
    }
    int n = int(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(g.peer, 0, 0, 0, 255);
        SDL_RenderClear(g.peer);
        for (int i = 0; i < n; ++i) {
            Pose p = pose(i, frame);
            SDL_Texture* t = g.peerTextures[i % textures];
            SDL_SetTextureAlphaMod(t, p.alpha);
            float side = kSide * p.scale;
            SDL_FRect dst{p.x - side / 2, float(kHeight) - p.y - side / 2, side, side};
            SDL_RenderCopyExF(g.peer, t, nullptr, &dst, p.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(g.peer);
        glFinish();
        ++frame;
    }
    g.surface->makeCurrent();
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

BENCHMARK(BM_Ours_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDLRenderer_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDLRenderer_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
