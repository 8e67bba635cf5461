// The sprite benchmark's SFML 2.5 peer: the workload of SpriteWorkload.h drawn with
// sf::Sprite into a 1080x1920 sf::RenderWindow, each frame ended by glFinish (drawn, not
// presented).
// SFML needs an X display: run it under Xvfb (xvfb-run), where it draws with Mesa's
// software GL like the engine; bench/compare_sprites.sh does, beside the engine and SDL's
// renderer in X windows of the same size. Without SFML or a display it skips.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "SpriteWorkload.h"

#ifdef POPCORN_HAVE_SFML
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#endif

namespace {

#ifdef POPCORN_HAVE_SFML
using namespace sprite_workload;

// The window, opened once per process (as the other peers' surfaces).
struct Peer {
    std::unique_ptr<sf::RenderWindow> window;
    sf::Texture textures[kTextures];
};
Peer& peer() {
    static Peer p = [] {
        Peer p;
        if (!std::getenv("DISPLAY")) return p;
        p.window =
            std::make_unique<sf::RenderWindow>(sf::VideoMode(kWidth, kHeight), "peer", sf::Style::None);
        p.window->setVerticalSyncEnabled(false);
        for (int t = 0; t < kTextures; ++t) {
            auto px = dotPixels(t);
            sf::Image image;
            image.create(kSide, kSide, px.data());
            p.textures[t].loadFromImage(image);
            p.textures[t].setSmooth(true);  // bilinear, as the engine samples its textures
        }
        return p;
    }();
    return p;
}

void sfmlSprites(benchmark::State& state, int textures) {
    Peer& p = peer();
    if (!p.window || !p.window->isOpen()) {
        state.SkipWithError("no X display for SFML (run under xvfb-run)");
        return;
    }
    sf::RenderWindow& window = *p.window;
    sf::Texture* tex = p.textures;
    int n = int(state.range(0));
    std::vector<sf::Sprite> sprites(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        sf::Sprite& s = sprites[std::size_t(i)];
        s.setTexture(tex[i % textures]);
        s.setOrigin(kSide / 2.0f, kSide / 2.0f);
        s.setRotation(angle(i));
        s.setColor(sf::Color(255, 255, 255, kAlpha));
    }
    int frame = 0;
    auto drawFrame = [&] {
        window.clear(sf::Color::Black);
        for (int i = 0; i < n; ++i) {
            Point p = position(i, frame);
            sf::Sprite& s = sprites[std::size_t(i)];
            s.setPosition(p.x, float(kHeight) - p.y);
            window.draw(s);
        }
        glFinish();  // the drawing done, not presented (see sprite_bench.cpp)
        ++frame;
    };
    for (int w = 0; w < kWarmUpFrames; ++w) drawFrame();
    for (auto _ : state) drawFrame();
}
#else
void sfmlSprites(benchmark::State& state, int) {
    state.SkipWithError("built without SFML");
}
#endif

void BM_SFML_OneTexture(benchmark::State& s) {
    sfmlSprites(s, 1);
}
void BM_SFML_FourTextures(benchmark::State& s) {
    sfmlSprites(s, 4);
}
BENCHMARK(BM_SFML_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SFML_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
