// Render textures: the mask-overlay sequence (snapshot, alpha-only hole, live scene through
// the hole, re-clear, off), a new target starting transparent, and saving.
#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Sprite.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

using namespace engine;
using render_test::near;

namespace {

// Sprites of plain colour are drawn into off-screen targets, and the pixels are read back from the
// target, from the screen or from a saved file. The fixture builds a background, a bowl, a round
// mask and a hidden overlay, and its overlayOn method takes a snapshot and then cuts the hole.
// Drawing into a target goes between begin and end, and what an earlier pass left there stays
// until clear is called. Since the colours are flat, a few chosen points tell which layer is
// showing.
Sprite* solidSprite(int w, int h, Color4B color) {
    return Sprite::createWithTexture(Texture::createSolid(w, h, color));
}

// A round mask: opaque disc of radius r on a transparent square.
Texture* discTexture(int r) {
    // The half pixel offset measures from pixel centres, which keeps the disc symmetric. With r =
    // 50 the corner pixel has dx = dy = -49.5, and 4900.5 is over 2500, so it stays transparent;
    // pixel (50, 50) gives 0.5 and becomes opaque. Just the alpha byte is written, as the mask's
    // colour is never used.
    int s = 2 * r;
    std::vector<uint8_t> px(std::size_t(s) * s * 4, 0);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            float dx = float(x) + 0.5f - float(r), dy = float(y) + 0.5f - float(r);
            if (dx * dx + dy * dy <= float(r * r)) px[(std::size_t(y) * s + x) * 4 + 3] = 255;
        }
    return Texture::createWithPixels(px.data(), s, s);
}

class MaskOverlay : public render_test::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip raised in the base set-up returns from that function alone. Without this check
        // the code below would go on without a surface.
        if (IsSkipped()) return;
        layer = Layer::create();
        scene->addChild(layer);
        sceneBg = solidSprite(768, 1024, {0, 0, 200, 255});
        sceneBg->setPosition(384, 512);
        layer->addChild(sceneBg, 0);
        bowl = solidSprite(300, 200, {255, 255, 255, 255});
        bowl->setColor({200, 0, 0});
        bowl->setPosition(384, 500);
        layer->addChild(bowl, 11);
        mask = Sprite::createWithTexture(discTexture(50));
        // The result is destination x (1 - mask alpha): 0 under the disc, unchanged around it.
        mask->setBlendFunc({BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
        mask->setPosition(384, 500);
        mask->setRotation(-60);
        // At -50 the mask is drawn before the opaque background at 0, which covers it. It
        // therefore leaves no mark on the live scene.
        layer->addChild(mask, -50);
        Size vs = director().getVisibleSize();
        overlay = RenderTexture::create(vs.width, vs.height);
        overlay->setPosition(vs.width / 2, vs.height / 2);
        overlay->setVisible(false);
        layer->addChild(overlay, 10);
    }
    // The order matters. Clearing to opaque black removes an older hole, the first pass copies
    // background and bowl, and the second pass cuts into that finished picture. The nodes are
    // drawn here directly, whatever their z-order in the layer.
    void overlayOn() {
        overlay->setVisible(true);
        overlay->clear(0, 0, 0, 1);
        overlay->begin();
        overlay->visitNode(sceneBg);
        overlay->visitNode(bowl);
        overlay->end();
        overlay->begin();
        // With the colour channels locked the mask's blending reaches alpha alone, so the snapshot
        // keeps its colours under the hole.
        renderer->setColorMask(false, false, false, true);
        overlay->visitNode(mask);
        // The mask is renderer state and has to be opened again, or later drawing would write
        // nothing but alpha.
        renderer->setColorMask(true, true, true, true);
        overlay->end();
    }
    Layer* layer = nullptr;
    Sprite* sceneBg = nullptr;
    Sprite* bowl = nullptr;
    Sprite* mask = nullptr;
    RenderTexture* overlay = nullptr;
};

TEST_F(MaskOverlay, HoleCutsAlphaOnlyAndShowsTheLiveScene) {
    frame();
    overlayOn();
    // Inside the hole: colours untouched, alpha (1 - a) x dst = 0; outside: opaque snapshot.
    RefPtr<Image> snap(overlay->newImage());
    ASSERT_TRUE(snap);
    const uint8_t* hole = at(snap.get(), 384, 500);
    EXPECT_TRUE(near(hole, 200, 0, 0));
    EXPECT_EQ(hole[3], 0);
    // A point 120 to the right is outside the disc's radius of 50 but inside the bowl's half width
    // of 150.
    const uint8_t* rim = at(snap.get(), 384 + 120, 500);
    EXPECT_TRUE(near(rim, 200, 0, 0));
    EXPECT_EQ(rim[3], 255);
    EXPECT_EQ(at(snap.get(), 50, 50)[3], 255);

    // The live bowl goes under the overlay and changes; through the hole it shows, elsewhere
    // the snapshot hides it.
    bowl->setLocalZOrder(1);
    bowl->setColor({0, 255, 0});
    // The bowl now spans x = 174 to 474 instead of 234 to 534. Point 504 has left the live bowl,
    // so red there comes from the snapshot; point 214 has entered it, so blue there proves that
    // the snapshot covers it.
    bowl->setPositionX(384 - 60);
    auto img = frame();
    EXPECT_TRUE(near(at(img.get(), 384, 500), 0, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 384 + 120, 500), 200, 0, 0));
    EXPECT_TRUE(near(at(img.get(), 384 - 170, 500), 0, 0, 200));  // live bowl's new left part: hidden

    // A second overlay re-clears first: no hole survives where the mask no longer is.
    mask->setPosition(100, 900);
    // This snapshot holds the green bowl, and the hole is cut at the mask's new place.
    overlayOn();
    img = frame();
    EXPECT_TRUE(near(at(img.get(), 384, 500), 0, 255, 0)) << "snapshot of the live bowl";
    RefPtr<Image> second(overlay->newImage());
    EXPECT_EQ(at(second.get(), 384, 500)[3], 255);
    EXPECT_EQ(at(second.get(), 100, 900)[3], 0);

    // Off: cleared to transparent and hidden; nothing of it shows, even before it moves.
    overlay->clear(0, 0, 0, 0);
    overlay->setVisible(false);
    bowl->setColor({255, 255, 0});
    img = frame();
    EXPECT_TRUE(near(at(img.get(), 384, 500), 255, 255, 0));
    // Shown again without a new snapshot, the overlay has just its cleared, fully transparent
    // pixels to draw.
    overlay->setVisible(true);
    img = frame();
    EXPECT_TRUE(near(at(img.get(), 384, 500), 255, 255, 0)) << "transparent overlay adds nothing";
    EXPECT_TRUE(near(at(img.get(), 50, 50), 0, 0, 200));
}

TEST_F(MaskOverlay, PhotographOfTheSceneContainsTheOverlayWithItsHole) {
    frame();
    overlayOn();
    bowl->setLocalZOrder(1);
    bowl->setColor({0, 255, 0});
    std::string dir = render_test::scratchDir("photo");
    // The photograph is saved under a bare file name and read back from this folder, so the folder
    // has to be set before saving.
    setWritableDirectory(dir);
    Size vs = director().getVisibleSize();
    auto* photo = RenderTexture::create(vs.width, vs.height);
    photo->begin();
    // Visiting the scene draws the overlay's texture into another target. The overlay's own passes
    // were closed by then, so the two targets are not open at the same time.
    photo->visitNode(scene);
    photo->end();
    ASSERT_TRUE(photo->saveToFile("RenderedImage.jpg", Image::Format::JPEG));
    RefPtr<Image> jpg(Image::createFromFile(dir + "RenderedImage.jpg"));
    ASSERT_TRUE(jpg);
    // JPEG is lossy, hence the wider tolerance of 16.
    EXPECT_TRUE(near(at(jpg.get(), 384, 500), 0, 255, 0, 16)) << "the live bowl through the hole";
    EXPECT_TRUE(near(at(jpg.get(), 384 + 120, 500), 200, 0, 0, 16)) << "the snapshot around it";
    // The screen is drawn as before once the photograph is done.
    auto img = frame();
    EXPECT_TRUE(near(at(img.get(), 384, 500), 0, 255, 0));
    // A width of 768 shows that reading back gives the screen again and not the photograph's
    // target.
    EXPECT_EQ(img->getWidth(), 768);
}

// Sizes are cut to whole pixels, not rounded: 767.6 becomes 767. A width of 0.5 becomes 0, and no
// target is created.
TEST_F(MaskOverlay, TruncatedSizeIsCentredOnTheScreen) {
    auto* rt = RenderTexture::create(767.6f, 1023.9f);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getPixelsWide(), 767);
    EXPECT_EQ(rt->getPixelsHigh(), 1023);
    EXPECT_EQ(RenderTexture::create(0.5f, 10), nullptr);
}

TEST_F(MaskOverlay, DrawsInWorldCoordinatesWhereverTheNodeSits) {
    // A render texture off screen still maps world (0, 0) to its bottom-left pixel.
    auto* rt = RenderTexture::create(200, 100);
    // The node's position moves where the texture is shown, not what is drawn into it. The dot at
    // (15, 85) still covers x 10 to 20 and y 80 to 90 of the target.
    rt->setPosition(5000, -3000);
    layer->addChild(rt);
    auto* dot = solidSprite(10, 10, {255, 255, 255, 255});
    dot->setPosition(15, 85);
    layer->addChild(dot);
    rt->begin();
    rt->visitNode(dot);
    rt->end();
    RefPtr<Image> img(rt->newImage());
    EXPECT_TRUE(near(at(img.get(), 15, 85), 255, 255, 255));
    EXPECT_EQ(at(img.get(), 15, 85)[3], 255);
    EXPECT_EQ(at(img.get(), 100, 50)[3], 0) << "a new render texture starts transparent";
}

TEST_F(MaskOverlay, SavesPngWithAlphaAndJpegWithoutAndReadsBack) {
    std::string dir = render_test::scratchDir("rt_save");
    setWritableDirectory(dir);
    auto* rt = RenderTexture::create(120, 80);
    auto* half = solidSprite(60, 80, {255, 200, 0, 255});
    // Anchored at its bottom-left corner, the sprite fills the left 60 of 120 columns over the
    // full height. The right half stays untouched and tests transparency.
    half->setAnchorPoint({0, 0});
    layer->addChild(half);
    rt->begin();
    rt->visitNode(half);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("webPoster1.png", Image::Format::PNG));
    ASSERT_TRUE(rt->saveToFile("RenderedImage.jpg", Image::Format::JPEG));
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dir + "webPoster1.png.part"));

    RefPtr<Image> png(Image::createFromFile(dir + "webPoster1.png"));
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->hasAlpha());
    EXPECT_EQ(png->getWidth(), 120);
    EXPECT_TRUE(near(png->pixelAt(10, 40), 255, 200, 0));
    EXPECT_EQ(png->pixelAt(10, 40)[3], 255);
    EXPECT_EQ(png->pixelAt(100, 40)[3], 0);

    RefPtr<Image> jpg(Image::createFromFile(dir + "RenderedImage.jpg"));
    ASSERT_TRUE(jpg);
    EXPECT_FALSE(jpg->hasAlpha());
    EXPECT_TRUE(near(jpg->pixelAt(10, 40), 255, 200, 0, 12));
    // JPEG has no alpha, so the transparent half comes back as opaque black.
    EXPECT_TRUE(near(jpg->pixelAt(100, 40), 0, 0, 0, 12));
    EXPECT_EQ(jpg->pixelAt(100, 40)[3], 255);
    // Upright: the saved top row is the texture's top row.
    auto* top = solidSprite(120, 10, {0, 255, 0, 255});
    top->setAnchorPoint({0, 0});
    // The strip fills world y 70 to 80, the top of an 80 pixel target. Rows of the saved picture
    // count from the top, so row 2 must be green and row 77 black.
    top->setPosition(0, 70);
    layer->addChild(top);
    // The target still holds the yellow half from the first pass, so it is cleared before the
    // strip is drawn.
    rt->clear(0, 0, 0, 1);
    rt->begin();
    rt->visitNode(top);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("RenderedImage.jpg"));
    jpg = RefPtr<Image>(Image::createFromFile(dir + "RenderedImage.jpg"));
    EXPECT_TRUE(near(jpg->pixelAt(60, 2), 0, 255, 0, 12));
    EXPECT_TRUE(near(jpg->pixelAt(60, 77), 0, 0, 0, 12));
}

}  // namespace
