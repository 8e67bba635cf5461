#pragma once
// A headless GL surface (SDL offscreen driver, EGL on Mesa) shared by the render tests, a
// renderer attached to a clean director, and pixel helpers in world coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "support/EngineFixture.h"

namespace render_test {

// The process's surface; remade when another size is asked for. Null when EGL cannot be had.
engine::Surface* surfaceOfSize(int width, int height);
engine::Renderer* rendererFor(engine::Surface* surface);
void releaseSurface();
// Holds Mesa's driver loaded for the rest of the run (call once a surface exists).
void pinLoadedDrivers();
// A fresh empty directory under the build tree, of the running test.
std::string scratchDir(const std::string& name);

class RenderTest : public testing_support::EngineTest {
  protected:
    void SetUp() override { useSize(768, 1024); }
    void TearDown() override {
        if (renderer) director().setRenderer(nullptr);
        EngineTest::TearDown();
    }
    // Resets the director on a surface of the given size.
    void useSize(int width, int height);
    // Draws one frame and reads the surface back.
    engine::RefPtr<engine::Image> frame();
    // RGBA at world point (x, y) (origin bottom-left) of a read-back picture.
    static const uint8_t* at(const engine::Image* image, int x, int y) {
        return image->pixelAt(x, image->getHeight() - 1 - y);
    }

    engine::Surface* surface = nullptr;
    engine::Renderer* renderer = nullptr;
};

// RGBA of w x h pixels of a fixed pseudo-random noise, the same for one seed: each texel
// differs from its neighbours, so a shifted sample or a lost product shows.
inline std::vector<uint8_t> noisePixels(int w, int h, unsigned seed) {
    std::vector<uint8_t> px(std::size_t(w) * h * 4);
    for (uint8_t& channel : px) {
        seed = seed * 1103515245u + 12345u;
        channel = uint8_t(seed >> 16);
    }
    return px;
}

// Colour within a tolerance per channel.
::testing::AssertionResult near(const uint8_t* px, int r, int g, int b, int tolerance = 6);

}  // namespace render_test
