// The decoration scene drawn with real GL: the photograph written at the first Next shows
// the decorated box as on screen without the menu, the tabs and the thumbnail panel, and
// bites cut holes into the overlay's alpha only.

#include "ServingFixture.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "game/app/Globals.h"
#include "game/scenes/serving/Popcorn_Decoration.h"
#include "game/screens/LastScreen.h"
#include "support/HeadlessGl.h"

using engine::Vec2;
using serving_test::ServingTest;

extern "C" const char* __lsan_default_suppressions() {
    return testing_support::kGlLeakSuppressions;
}

namespace {

class Popcorn_DecorationPhotoTest : public ServingTest {
  protected:
    void TearDown() override {
        director().setRenderer(nullptr);
        ServingTest::TearDown();
    }
};

int colourDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(Popcorn_DecorationPhotoTest, ThePhotographShowsTheDecoratedBoxWithoutTheControls) {
    testing_support::HeadlessGl* g = testing_support::headlessGl();
    if (!g) GTEST_SKIP() << "no EGL/OpenGL ES 2 context on this machine";
    director().setRenderer(g->renderer.get());
    WhichPopcorn = 1;
    for (int b = 1; b <= 51; ++b) Random_No2[b] = b % 49 + 1;
    Popcorn_Decoration* deco = enter<Popcorn_Decoration>(&ScreenManager::onPopcorn_Decoration);
    ASSERT_NE(deco, nullptr);
    seconds(1.0);

    // Decorate: a sticker, a fruit and a candy stamp, a design.
    tapNode(deco->thumbnail(1, 2));
    tapNode(deco->tabButton(2));
    const Vec2 fruitAt = deco->getBoxBack()->convertToWorldSpace({120, 470});
    tapAt(fruitAt);
    frames(30);
    tapNode(deco->tabButton(3));
    tapAt(deco->getBoxBack()->convertToWorldSpace({280, 360}));
    frames(30);
    tapNode(deco->tabButton(4));
    seconds(0.2);
    tapNode(deco->thumbnail(4, 3));
    seconds(1.5);
    ASSERT_TRUE(deco->getTopMenu().nextButton->isVisible());

    frames(1);
    engine::RefPtr<engine::Image> before(g->surface->readPixels());
    ASSERT_TRUE(before);
    tapNode(deco->getTopMenu().nextButton);
    frames(2);
    engine::RefPtr<engine::Image> photo(engine::Image::createFromFile(
        engine::FileUtils::getInstance().getWritablePath() + Popcorn_Decoration::kPhotoFile));
    ASSERT_TRUE(photo);
    ASSERT_EQ(photo->getWidth(), 768);
    ASSERT_EQ(photo->getHeight(), 1024);
    if (std::getenv("SERVING_SHOTS")) {
        before->saveToFile("/tmp/sv/before.png", engine::Image::Format::PNG);
        photo->saveToFile("/tmp/sv/photo.png", engine::Image::Format::PNG);
    }
    // Mean colour distance over a 9 x 9 block (JPEG blurs sharp edges).
    auto diff = [&](Vec2 p) {
        int sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = int(p.x) + dx, y = 1023 - int(p.y) + dy;
                sum += colourDistance(before->pixelAt(x, y), photo->pixelAt(x, y));
            }
        return sum / 81;
    };
    // The box with its popcorn, stamps, sticker and design, as on screen.
    EXPECT_LT(diff(centreOf(deco->getBoxFront())), 30);
    const engine::Sprite* sticker = deco->getBoxSticker();
    EXPECT_LT(diff(sticker->convertToWorldSpace(
                  {sticker->getContentSize().width * 0.2f, sticker->getContentSize().height * 0.8f})),
              30);
    EXPECT_LT(diff(fruitAt), 30);
    EXPECT_LT(diff(onScreen(deco->boxPiece(20))), 30);
    EXPECT_LT(diff({384, 40}), 30);
    // Not the menu, the tabs or the panel.
    const frame::TopMenu& menu = deco->getTopMenu();
    for (const engine::Node* n : {static_cast<const engine::Node*>(menu.menuButton),
                                  static_cast<const engine::Node*>(menu.moreAppsButton),
                                  static_cast<const engine::Node*>(deco->tabButton(1)),
                                  static_cast<const engine::Node*>(deco->tabButton(4)),
                                  static_cast<const engine::Node*>(deco->getThumbPanel())})
        EXPECT_GT(diff(centreOf(n)), 60) << n->getDescription();

    // Bites cut through the overlay's alpha only, where the popcorn was.
    seconds(4.0);
    const Vec2 biteAt = onScreen(deco->boxPiece(25));
    tapAt(biteAt);
    frames(1);
    engine::RefPtr<engine::Image> overlay(deco->getMaskOverlay()->newImage());
    ASSERT_TRUE(overlay);
    const uint8_t* hole = overlay->pixelAt(int(biteAt.x), 1023 - int(biteAt.y));
    EXPECT_LT(hole[3], 20);
    const uint8_t* kept = overlay->pixelAt(384, 1023 - 40);
    EXPECT_EQ(kept[3], 255);
    EXPECT_LT(colourDistance(kept, photo->pixelAt(384, 1023 - 40)), 30);

    // Eight bites, the camera, and the final screen shows the uneaten photograph.
    for (int piece = 1; piece <= 7; ++piece) tapAt(onScreen(deco->boxPiece(piece)));
    seconds(1.5);
    tapNode(deco->getTopMenu().nextButton);
    seconds(2.5);
    LastScreen* last = current<LastScreen>();
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->hasPhoto());
    EXPECT_EQ(last->getPhoto()->getTexture()->getPixelsWide(), 768);
}

}  // namespace
