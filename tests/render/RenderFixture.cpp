#include "RenderFixture.h"

#include <dlfcn.h>
#include <link.h>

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
// Kept open to the end of the process on purpose: closing them from a static destructor
// would unload Mesa's driver before the leak checker looks at its blocks.
engine::Surface* g_surface = nullptr;
engine::Renderer* g_renderer = nullptr;
bool g_failed = false;
}  // namespace

// Mesa's driver is loaded with the first surface and unloaded with each one that closes;
// holding it keeps its blocks attributable for the leak checker, and makes reopening fast.
void pinLoadedDrivers() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libEGL_mesa") != std::string::npos)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

engine::Surface* surfaceOfSize(int width, int height) {
    if (g_surface && g_surface->getWidth() == width && g_surface->getHeight() == height) return g_surface;
    if (g_failed) return nullptr;
    // Held for the whole run, so that closing a surface does not unload Mesa's driver.
    static void* pinnedEgl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    (void)pinnedEgl;
    releaseSurface();
    engine::Surface::Options options;
    options.headless = true;
    options.width = width;
    options.height = height;
    g_surface = engine::Surface::create(options).release();
    if (!g_surface) {
        g_failed = true;
        return nullptr;
    }
    pinLoadedDrivers();
    g_renderer = new engine::Renderer();
    if (!g_renderer->init(g_surface->getWidth(), g_surface->getHeight())) {
        releaseSurface();
        g_failed = true;
        return nullptr;
    }
    return g_surface;
}

void releaseSurface() {
    delete g_renderer;
    g_renderer = nullptr;
    delete g_surface;
    g_surface = nullptr;
}

engine::Renderer* rendererFor(engine::Surface* surface) {
    return surface == g_surface ? g_renderer : nullptr;
}

std::string scratchDir(const std::string& name) {
    // One folder per test, so tests running side by side never share one.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string owner = test ? std::string(test->test_suite_name()) + "." + test->name() : "global";
    std::filesystem::path dir = std::filesystem::path(POPCORN_BINARY_DIR) / "test_scratch" / owner / name;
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
