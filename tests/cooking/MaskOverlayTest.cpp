// The pan scene's mask overlay on a real headless GL surface: the snapshot with its hole
// while the kernels pour, the live bowl showing through the hole, a second snapshot
// re-cleared, and the overlay cleared away after the pour.
#include "CookingFixture.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/cooking/PopcornMaker1.h"

using engine::Vec2;

namespace {

class MaskOverlayTest : public cooking_test::PlaySceneTest {
  protected:
    // Plays the pan up to its kernel step with the bowl offered.
    PopcornMaker1* toKernelStep() {
        auto* pan = enter<PopcornMaker1>(&ScreenManager::onPopcornMaker1);
        if (!pan) return nullptr;
        auto offered = [pan](engine::Sprite* tool) { return tool->getTag() == 10 && pan->isInputOn(); };
        until([&] { return pan->getStoveKnob()->getTag() == 10 && pan->isInputOn(); });
        tapNode(pan->getStoveKnob());
        until([&] { return offered(pan->getOilBottle()); });
        drag(pan->getOilBottle(), centreOf(pan->getDropZone()));
        until([&] { return offered(pan->getSaltShaker()); });
        drag(pan->getSaltShaker(), centreOf(pan->getDropZone()));
        until([&] { return offered(pan->getCornBowl()); });
        return pan->getToolStep() == 3 ? pan : nullptr;
    }

    // Pixels of the overlay's texture whose alpha is below 8, in world coordinates; `opaque`
    // counts those of alpha 255, `cut` (when given) receives every pixel below 255.
    static std::vector<Vec2> holePixels(engine::RenderTexture* overlay, int& opaque,
                                        std::vector<Vec2>* cut = nullptr) {
        engine::Image* image = overlay->newImage();
        std::vector<Vec2> hole;
        opaque = 0;
        if (!image) return hole;
        const int w = image->getWidth(), h = image->getHeight();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t a = image->pixelAt(x, y)[3];
                if (a < 8) hole.push_back({float(x), float(h - 1 - y)});
                if (a == 255)
                    ++opaque;
                else if (cut)
                    cut->push_back({float(x), float(h - 1 - y)});
            }
        return hole;
    }

    engine::Image* screen() {
        frames(1);
        return glSurface->readPixels();
    }
};

TEST_F(MaskOverlayTest, TheHoleShowsTheLiveBowlAndIsClearedAway) {
    PopcornMaker1* pan = toKernelStep();
    ASSERT_NE(pan, nullptr);
    if (!drawOnSurface()) GTEST_SKIP() << "no EGL/OpenGL ES 2 context can be had on this machine";
    drag(pan->getCornBowl(), centreOf(pan->getDropZone()), 10, false);
    const double dropped = now();
    touchUp(0, 0);
    frames(1);
    at(dropped + 0.6);
    engine::RenderTexture* overlay = pan->getMask().maskOverlay;
    ASSERT_TRUE(pan->getMask().isOn());

    // The snapshot is opaque but for the hole (and its soft edge), which lies within the
    // mask sprite's box.
    int opaque = 0;
    std::vector<Vec2> cut;
    const std::vector<Vec2> hole = holePixels(overlay, opaque, &cut);
    const int total = overlay->getPixelsWide() * overlay->getPixelsHigh();
    ASSERT_GT(hole.size(), 2000u);
    EXPECT_EQ(opaque + int(cut.size()), total);
    EXPECT_LT(cut.size(), hole.size() * 3 / 2);
    const engine::Rect maskBox = pan->getMask().maskSprite->getBoundingBox();
    int outside = 0;
    for (Vec2 p : cut)
        if (!maskBox.containsPoint(p)) ++outside;
    EXPECT_EQ(outside, 0);

    // With the clock held, hiding the live bowl changes the screen inside the hole only.
    engine::Director::instance().pause();
    engine::RefPtr<engine::Image> with(screen());
    pan->getCornBowl()->setVisible(false);
    engine::RefPtr<engine::Image> without(screen());
    pan->getCornBowl()->setVisible(true);
    ASSERT_TRUE(with && without);
    const int w = with->getWidth(), h = with->getHeight();
    std::vector<bool> inHole(std::size_t(w) * h, false);
    for (Vec2 p : cut) inHole[std::size_t(h - 1 - int(p.y)) * w + int(p.x)] = true;
    int changedInHole = 0, changedElsewhere = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* a = with->pixelAt(x, y);
            const uint8_t* b = without->pixelAt(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 12) continue;
            (inHole[std::size_t(y) * w + x] ? changedInHole : changedElsewhere)++;
        }
    EXPECT_GT(changedInHole, 500);
    EXPECT_EQ(changedElsewhere, 0);

    // A second snapshot starts from opaque black again: no hole survives until it is cut.
    pan->GeneratingRenderTexture(pan->getCornBowl());
    EXPECT_TRUE(holePixels(overlay, opaque).empty());
    EXPECT_EQ(opaque, total);
    pan->drawTextureRendering();
    EXPECT_NEAR(double(holePixels(overlay, opaque).size()), double(hole.size()), double(hole.size()) * 0.02);
    engine::Director::instance().resume();

    // Off after the pour: cleared to transparent, hidden, parked away.
    at(dropped + 5.9);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(int(holePixels(overlay, opaque).size()), total);
    EXPECT_EQ(overlay->getPosition().x, 1500.0f);
    EXPECT_EQ(overlay->getPosition().y, 6333.0f);
}

}  // namespace
