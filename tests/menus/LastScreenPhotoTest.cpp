// The final photo screen's picture: "RenderedImage.jpg" decoded afresh at every entry, the
// frame picture kept when the file is missing or broken, and Share writing the screen
// without its buttons.
#include <cstdlib>
#include <fstream>

#include "MenuFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileUtils.h"
#include "game/screens/LastScreen.h"
#include "support/HeadlessGl.h"

using menus_test::MenuTest;

extern "C" const char* __lsan_default_suppressions() {
    return testing_support::kGlLeakSuppressions;
}

namespace {

using Gl = testing_support::HeadlessGl;
Gl* gl() {
    return testing_support::headlessGl();
}

class LastScreenPhotoTest : public MenuTest {
  protected:
    void TearDown() override {
        director().setRenderer(nullptr);
        MenuTest::TearDown();
    }
    std::string photoPath() const {
        return engine::FileUtils::getInstance().getWritablePath() + "RenderedImage.jpg";
    }
    // A picture of one colour saved as the decoration scene would.
    void writePhoto(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        engine::RefPtr<engine::Image> image(new engine::Image);
        image->release();  // RefPtr holds the only reference
        ASSERT_TRUE(image->initWithRawData(std::vector<uint8_t>(std::size_t(w) * h * 4, 255).data(), w, h));
        image->fill(r, g, b, 255);
        ASSERT_TRUE(image->saveToFile(photoPath(), engine::Image::Format::JPEG));
    }
    LastScreen* enter() {
        LastScreen* screen = enterAtOnce<LastScreen>(&ScreenManager::onLastScreen);
        at(1.0);  // spun in; the interstitial has been asked for
        return screen;
    }
    static const uint8_t* firstPixel(const engine::Texture* t) { return t->getPixels().data(); }
};

TEST_F(LastScreenPhotoTest, ThePhotoIsDecodedAfreshAtEveryEntry) {
    writePhoto(64, 48, 220, 30, 30);
    LastScreen* screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->hasPhoto());
    engine::Texture* first = screen->getPhoto()->getTexture();
    EXPECT_EQ(first->getPixelsWide(), 64);
    EXPECT_GT(firstPixel(first)[0], 180);
    // The photo fills the frame picture's place.
    EXPECT_FLOAT_EQ(screen->getPhoto()->getContentSize().width,
                    screen->getPhotoFrame()->getContentSize().width);

    // The next game writes another picture under the same name.
    writePhoto(32, 32, 30, 30, 220);
    screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->hasPhoto());
    engine::Texture* second = screen->getPhoto()->getTexture();
    EXPECT_EQ(second->getPixelsWide(), 32);
    EXPECT_GT(firstPixel(second)[2], 180);
    EXPECT_LT(firstPixel(second)[0], 80);
}

TEST_F(LastScreenPhotoTest, AMissingOrBrokenPhotoKeepsTheFramePicture) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
    } cases[] = {{"missing", nullptr},
                 {"not a picture", "<html>502 Bad Gateway</html>"},
                 {"truncated", "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(photoPath().c_str());
        if (c.bytes) std::ofstream(photoPath(), std::ios::binary) << c.bytes;
        LastScreen* screen = enter();
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->hasPhoto());
        engine::Sprite* photo = screen->getPhoto();
        ASSERT_NE(photo->getTexture(), nullptr);
        EXPECT_EQ(photo->getTexture(), screen->getPhotoFrame()->getTexture());  // "whiteFrame.png"
        EXPECT_TRUE(photo->isVisible());
        // The rest of the screen works: Share writes a fresh, decodable picture.
        tapNode(screen->getShareButton());
        frames(1);
        engine::RefPtr<engine::Image> saved(engine::Image::createFromFile(photoPath()));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->getWidth(), 768);
        EXPECT_EQ(hostCalls("ShareImageJNI"), 1);
        trace.clear();
    }
}

TEST_F(LastScreenPhotoTest, ShareWritesTheScreenWithoutItsButtons) {
    Gl* g = gl();
    if (!g) GTEST_SKIP() << "no EGL/OpenGL ES 2 context on this machine";
    director().setRenderer(g->renderer.get());
    writePhoto(64, 48, 220, 30, 30);
    LastScreen* screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->hasPhoto());

    frames(1);
    engine::RefPtr<engine::Image> onScreen(g->surface->readPixels());
    ASSERT_TRUE(onScreen);
    tapNode(screen->getShareButton());
    seconds(0.5);  // the share button's pulse is over
    engine::RefPtr<engine::Image> saved(engine::Image::createFromFile(photoPath()));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->getWidth(), 768);
    ASSERT_EQ(saved->getHeight(), 1024);
    EXPECT_EQ(hostCalls("ShareImageJNI"), 1);
    EXPECT_TRUE(screen->getMenu()->isVisible());

    auto diff = [&](engine::Vec2 p) {
        const int x = int(p.x), y = 1023 - int(p.y);
        const uint8_t* a = onScreen->pixelAt(x, y);
        const uint8_t* b = saved->pixelAt(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    auto centre = [](const engine::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    };
    // The photo and the frame are in the picture as on screen...
    EXPECT_LT(diff(centre(screen->getPhotoFrame())), 30);
    EXPECT_LT(diff({384, 700}), 30);
    // ...the four buttons are not.
    for (engine::MenuItemImage* button : {screen->getMoreAppsButton(), screen->getHomeButton(),
                                          screen->getShareButton(), screen->getRateButton()})
        EXPECT_GT(diff(centre(button)), 60);
}

}  // namespace
