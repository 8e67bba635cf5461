#pragma once
// One headless GL surface (SDL's offscreen driver, EGL on Mesa's software renderer) with a
// renderer, shared by the tests of one program that read back what was drawn.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"

namespace testing_support {

struct HeadlessGl {
    std::unique_ptr<engine::Surface> surface;
    std::unique_ptr<engine::Renderer> renderer;
};

// The program's 768 x 1024 surface, made on first use; null when EGL or OpenGL ES 2 cannot
// be had on this machine.
inline HeadlessGl* headlessGl() {
    static HeadlessGl* shared = [] {
        auto* g = new HeadlessGl;
        engine::Surface::Options options;
        options.headless = true;
        options.width = 768;
        options.height = 1024;
        g->surface = engine::Surface::create(options);
        if (g->surface) {
            g->renderer = std::make_unique<engine::Renderer>();
            if (!g->renderer->init(768, 1024)) g->renderer.reset();
        }
        return g;
    }();
    return shared->renderer ? shared : nullptr;
}

// What SDL's video driver and Mesa's software GL hold until exit: a program that uses the
// surface returns this from its __lsan_default_suppressions.
inline constexpr const char* kGlLeakSuppressions =
    "leak:libSDL2-2.0.so\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\n"
    "leak:libglapi\nleak:libGLdispatch\nleak:libEGL.so\nleak:libGLESv2\n";

}  // namespace testing_support
