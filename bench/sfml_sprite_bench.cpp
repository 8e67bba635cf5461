// The sprite benchmark's SFML 2.5 peer: the same moving, turning, scaling, alpha-blended
// sprites drawn with sf::Sprite into a 768x1024 sf::RenderWindow, each frame ended with
// glFinish. SFML needs an X display: run it under Xvfb (xvfb-run) so that it draws with
// Mesa's software GL, like the headless engine. Without SFML or a display it skips.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#ifdef POPCORN_HAVE_SFML
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#endif

namespace {

constexpr int kWidth = 768, kHeight = 1024, kTextures = 4, kSide = 32;

struct Pose {
    float x, y, angle, scale;
    uint8_t alpha;
};
// The same poses as the engine benchmark's.
[[maybe_unused]] Pose pose(int i, int f) {
    float t = float(f) * 0.016f + float(i) * 0.37f;
    return {float((i * 37) % kWidth) + 20 * std::sin(t), float((i * 91) % kHeight) + 20 * std::cos(t * 1.3f),
            float(i % 360) + float(f) * 2, 0.75f + 0.5f * std::fabs(std::sin(t * 0.5f)),
            uint8_t(128 + (i * 13) % 128)};
}

#ifdef POPCORN_HAVE_SFML
struct Peer {
    std::unique_ptr<sf::RenderWindow> window;
    sf::Texture textures[kTextures];
    bool ok = false;
};

Peer& peer() {
    static Peer p = [] {
        Peer p;
        if (!std::getenv("DISPLAY")) return p;
        p.window =
            std::make_unique<sf::RenderWindow>(sf::VideoMode(kWidth, kHeight), "peer", sf::Style::None);
        p.window->setVerticalSyncEnabled(false);
        for (int t = 0; t < kTextures; ++t) {
            sf::Image image;
            image.create(kSide, kSide);
            for (unsigned y = 0; y < kSide; ++y)
                for (unsigned x = 0; x < kSide; ++x) {
                    float dx = (x + 0.5f - kSide / 2.0f) / (kSide / 2.0f),
                          dy = (y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
                    float a = std::fmax(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
                    image.setPixel(x, y,
                                   sf::Color(uint8_t(255 - t * 50), uint8_t(80 + t * 40), uint8_t(t * 60),
                                             uint8_t(a * 255)));
                }
            p.textures[t].loadFromImage(image);
            p.textures[t].setSmooth(true);  // bilinear, as the engine samples its textures
        }
        p.ok = p.window->isOpen();
        return p;
    }();
    return p;
}

void sfmlSprites(benchmark::State& state, int textures) {
    Peer& p = peer();
    if (!p.ok) {
        state.SkipWithError("no X display for SFML (run under xvfb-run)");
        return;
    }
    int n = int(state.range(0));
    std::vector<sf::Sprite> sprites(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        sprites[std::size_t(i)].setTexture(p.textures[i % textures]);
        sprites[std::size_t(i)].setOrigin(kSide / 2.0f, kSide / 2.0f);
    }
    int frame = 0;
    for (auto _ : state) {
        p.window->clear(sf::Color::Black);
        for (int i = 0; i < n; ++i) {
            Pose q = pose(i, frame);
            sf::Sprite& s = sprites[std::size_t(i)];
            s.setPosition(q.x, float(kHeight) - q.y);
            s.setRotation(q.angle);
            s.setScale(q.scale, q.scale);
            s.setColor(sf::Color(255, 255, 255, q.alpha));
            p.window->draw(s);
        }
        glFinish();
        ++frame;
    }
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
    sfmlSprites(s, kTextures);
}
BENCHMARK(BM_SFML_OneTexture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SFML_FourTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
