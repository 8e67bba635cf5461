#include "RenderFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/AssetPaths.h"
#include "engine/render/TextureCache.h"

// SDL's video driver, Mesa's software GL and FreeType/HarfBuzz (fonts SDL_ttf keeps open)
// hold blocks until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\nleak:libSDL2_ttf\nleak:libharfbuzz\nleak:libfreetype\nleak:swrast_dri\n"
           "leak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\nleak:libGLdispatch\n"
           "leak:libEGL.so\nleak:libGLESv2\n";
}

namespace render_test {
namespace {
std::unique_ptr<engine::Surface> g_surface;
std::unique_ptr<engine::Renderer> g_renderer;
bool g_failed = false;
}  // namespace

engine::Surface* surfaceOfSize(int width, int height) {
    if (g_surface && g_surface->getWidth() == width && g_surface->getHeight() == height)
        return g_surface.get();
    if (g_failed) return nullptr;
    g_renderer.reset();
    g_surface.reset();
    engine::Surface::Options options;
    options.headless = true;
    options.width = width;
    options.height = height;
    g_surface = engine::Surface::create(options);
    if (!g_surface) {
        g_failed = true;
        return nullptr;
    }
    g_renderer = std::make_unique<engine::Renderer>();
    if (!g_renderer->init(g_surface->getWidth(), g_surface->getHeight())) {
        g_renderer.reset();
        g_surface.reset();
        g_failed = true;
        return nullptr;
    }
    return g_surface.get();
}

void releaseSurface() {
    g_renderer.reset();
    g_surface.reset();
}

engine::Renderer* rendererFor(engine::Surface* surface) {
    return surface == g_surface.get() ? g_renderer.get() : nullptr;
}

std::string scratchDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(POPCORN_BINARY_DIR) / "test_scratch" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

void RenderTest::useSize(int width, int height) {
    if (renderer) director().setRenderer(nullptr);
    EngineTest::SetUp();
    surface = surfaceOfSize(width, height);
    if (!surface)
        GTEST_SKIP() << "no EGL/OpenGL ES 2 context can be had on this machine (SDL offscreen driver)";
    renderer = rendererFor(surface);
    director().setFrameSize(float(surface->getWidth()), float(surface->getHeight()));
    scene->setContentSize(director().getVisibleSize());
    director().setRenderer(renderer);
}

engine::RefPtr<engine::Image> RenderTest::frame() {
    director().step(testing_support::kFrame);
    return engine::RefPtr<engine::Image>(surface->readPixels());
}

::testing::AssertionResult near(const uint8_t* px, int r, int g, int b, int tolerance) {
    if (std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
        std::abs(px[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]) << ") is not near (" << r
           << ", " << g << ", " << b << ")";
}

}  // namespace render_test

namespace {
// Objects handed to the autorelease pool outside a director frame are released when the
// program's tests end. The surface stays open: closing it unloads Mesa's driver, whose
// remaining blocks could then not be told apart from ours.
class ReleaseAtEnd : public ::testing::Environment {
  public:
    void TearDown() override {
        engine::Director::reset();
        engine::TextureCache::instance().removeAllTextures();
        engine::AutoreleasePool::instance().drain();
    }
};
const auto* g_releaseAtEnd = ::testing::AddGlobalTestEnvironment(new ReleaseAtEnd);
}  // namespace
