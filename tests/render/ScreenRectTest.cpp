// A window resized away from its surface's size shows the surface letterboxed: the frame
// drawn into the screen rectangle at scale, black bars around it, scissors and clears
// mapped the same way.
#include "RenderFixture.h"

using namespace engine;
using render_test::near;

namespace {

class ScreenRect : public render_test::RenderTest {
  protected:
    void TearDown() override {
        if (renderer) renderer->setScreenRect(0, 0, 0, 0);
        RenderTest::TearDown();
    }
};

// The 200x100 framebuffer stands for the window; the game's surface is 100x50 and shows at
// scale 1 in the middle (x 50 to 150), then at scale 2 filling it.
TEST_F(ScreenRect, TheSurfaceIsDrawnIntoItsRectangleBetweenBlackBars) {
    useSize(200, 100);
    if (!surface) return;
    renderer->setClearColor({0, 0, 1, 1});
    renderer->setSurfaceSize(100, 50);
    renderer->setScreenRect(50, 25, 100, 50);
    renderer->beginFrame();
    renderer->drawSolidRect(AffineTransform::identity(), Rect(0, 0, 50, 50), {255, 0, 0, 255});
    renderer->pushScissor(Rect(50, 0, 25, 50));
    renderer->drawSolidRect(AffineTransform::identity(), Rect(0, 0, 100, 50), {0, 255, 0, 255});
    renderer->popScissor();
    renderer->endFrame();
    RefPtr<Image> img(surface->readPixels());
    EXPECT_TRUE(near(at(img.get(), 20, 50), 0, 0, 0)) << "left bar";
    EXPECT_TRUE(near(at(img.get(), 100, 10), 0, 0, 0)) << "bottom bar";
    EXPECT_TRUE(near(at(img.get(), 60, 30), 255, 0, 0)) << "world (10, 5)";
    EXPECT_TRUE(near(at(img.get(), 110, 50), 0, 255, 0)) << "world (60, 25), inside the scissor";
    EXPECT_TRUE(near(at(img.get(), 140, 50), 0, 0, 255)) << "world (90, 25): clear colour";
    EXPECT_TRUE(near(at(img.get(), 180, 50), 0, 0, 0)) << "right bar";

    // The same surface twice the size: world (49, 24) is now at (98, 48).
    renderer->setSurfaceSize(100, 50);
    renderer->setScreenRect(0, 0, 200, 100);
    renderer->beginFrame();
    renderer->drawSolidRect(AffineTransform::identity(), Rect(0, 0, 50, 25), {255, 0, 0, 255});
    renderer->clear({0, 0, 1, 1});
    renderer->drawSolidRect(AffineTransform::identity(), Rect(50, 25, 50, 25), {255, 255, 0, 255});
    renderer->endFrame();
    img = RefPtr<Image>(surface->readPixels());
    EXPECT_TRUE(near(at(img.get(), 98, 48), 0, 0, 255)) << "cleared";
    EXPECT_TRUE(near(at(img.get(), 102, 52), 255, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 198, 98), 255, 255, 0));
}

}  // namespace
