// Pictures in shared texture pages: drawn exactly as from a texture of their own, batched
// across pictures of one page, and the pages freed with their last picture.
#include <cmath>
#include <fstream>

#include "RenderFixture.h"
#include "engine/core/Sprite.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturePage.h"

using namespace engine;

namespace {

// A picture whose every edge texel differs from its neighbours and from the page's other
// pictures, with alpha, so bleeding across a slot edge or a shifted sample shows.
std::vector<uint8_t> noisyPixels(int w, int h, unsigned seed) {
    std::vector<uint8_t> px = render_test::noisePixels(w, h, seed);
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = uint8_t(px[i] | 0x40);
    return px;
}

Texture* kept(Texture* t) {
    t->retain();
    return t;
}

class TexturePages : public render_test::RenderTest {
  protected:
    // From no page at all: where a picture lands decides which float values the rasteriser
    // rounds, so pages left by earlier tests in the process would change the outcome.
    void SetUp() override {
        RenderTest::SetUp();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
        ASSERT_EQ(TexturePage::count(), 0u) << "pages left by earlier tests";
    }
    void TearDown() override {
        for (Texture* t : held) t->release();
        RenderTest::TearDown();
    }
    Texture* hold(Texture* t) {
        held.push_back(kept(t));
        return t;
    }
    std::vector<Texture*> held;
};

TEST_F(TexturePages, APictureFromAPageDrawsTheSamePixelsAsAlone) {
    const int w = 37, h = 23;
    std::vector<uint8_t> px = noisyPixels(w, h, 7);
    Texture* alone = hold(Texture::createWithPixels(px.data(), w, h));
    // Bright opaque neighbours on the same shelf, before and after the picture.
    Texture* before = hold(Texture::createSolid(20, h, {255, 255, 255, 255}));
    Texture* paged = hold(Texture::createWithPixels(px.data(), w, h));
    Texture* after = hold(Texture::createSolid(20, h, {0, 255, 0, 255}));
    Texture* below = hold(Texture::createSolid(w, 9, {255, 0, 0, 255}));
    for (Texture* t : {before, paged, after, below}) ASSERT_TRUE(TexturePage::place(t));
    ASSERT_FALSE(alone->isInPage());
    ASSERT_EQ(paged->getName(), before->getName()) << "one page";
    ASSERT_EQ(after->getName(), below->getName());

    struct Case {
        const char* name;
        float x, y, scaleX, scaleY, rotation;
        bool flipX;
        Rect part;  // empty: the whole picture
    };
    const Case cases[] = {
        {"whole pixels", 100, 100, 1, 1, 0, false, {}},
        {"half pixels", 100.5f, 100.5f, 1, 1, 0, false, {}},
        {"enlarged", 300.3f, 200.7f, 7.3f, 5.1f, 0, false, {}},
        {"reduced", 200.2f, 100.6f, 0.43f, 0.61f, 0, false, {}},
        {"turned", 400, 500, 3, 3, 33, false, {}},
        {"turned and flipped", 350.4f, 650.2f, 4.5f, 2.5f, -71, true, {}},
        {"a part, enlarged", 300, 300, 9, 9, 12, false, Rect(5, 3, 11, 7)},
    };
    auto draw = [&](Texture* t, const Case& c) {
        scene->removeAllChildren();
        scene->addChild(LayerColor::create({40, 60, 80, 255}));
        auto* s = c.part.size.width > 0 ? Sprite::createWithTexture(t, c.part) : Sprite::createWithTexture(t);
        s->setPosition(c.x, c.y);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        scene->addChild(s);
        return frame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Image> a = draw(alone, c), b = draw(paged, c);
        ASSERT_EQ(a->getDataLen(), b->getDataLen());
        std::size_t differing = 0, firstAt = 0;
        int worst = 0;
        for (std::size_t i = 0; i < a->getDataLen(); ++i) {
            int d = std::abs(int(a->getData()[i]) - int(b->getData()[i]));
            if (d && !differing++) firstAt = i;
            worst = std::max(worst, d);
        }
        if (c.rotation == 0) {
            EXPECT_EQ(differing, 0u) << "worst " << worst << ", first at pixel " << firstAt / 4;
        } else {
            // Turned, the rasteriser interpolates other float values (page coordinates): a
            // few channels round the other way, by one level at most.
            EXPECT_LE(worst, 1) << "first at pixel " << firstAt / 4;
            EXPECT_LT(differing, a->getDataLen() / 20000) << "worst " << worst;
        }
    }
}

TEST_F(TexturePages, SpritesOfDifferentPicturesOfOnePageAreOneDrawCall) {
    std::vector<Texture*> pictures;
    for (int i = 0; i < 5; ++i) {
        Texture* t = hold(Texture::createSolid(30 + i, 40, {uint8_t(50 * i), 100, 200, 255}));
        ASSERT_TRUE(TexturePage::place(t));
        pictures.push_back(t);
    }
    Texture* own = hold(Texture::createSolid(30, 30, {255, 255, 0, 255}));
    for (int i = 0; i < 100; ++i) {
        auto* s = Sprite::createWithTexture(pictures[std::size_t(i) % pictures.size()]);
        s->setPosition(float(20 + 7 * i), float(30 + 9 * i));
        s->setRotation(float(i));
        scene->addChild(s);
    }
    // The first frame uploads each picture into the page while the page is queued.
    auto img = frame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_TRUE(render_test::near(at(img.get(), 20 + 7 * 99, 30 + 9 * 99), 200, 100, 200));
    EXPECT_TRUE(render_test::near(at(img.get(), 20 + 7 * 98 - 10, 30 + 9 * 98 - 10), 150, 100, 200));
    // A picture of its own, or another blend, in between starts a new call.
    static_cast<Sprite*>(scene->getChildren()[50])->setTexture(own);
    static_cast<Sprite*>(scene->getChildren()[70])->setBlendFunc({BlendFunc::SRC_ALPHA, BlendFunc::ONE});
    frame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 5u);
}

TEST_F(TexturePages, ScreenAfterScreenFillsTheSlotsOfTheLastBesideAPictureKeptThroughout) {
    // A button every screen shows keeps its page alive; each screen's pictures (two shelves
    // of six) go with the screen. Thirty screens need ten pages of slots, but the page
    // holds them all in turn, so each screen still draws in one call.
    const std::size_t pagesBefore = TexturePage::count();
    Texture* button = hold(Texture::createSolid(40, 40, {255, 255, 255, 255}));
    ASSERT_TRUE(TexturePage::place(button));
    for (int screen = 0; screen < 30; ++screen) {
        scene->addChild(Sprite::createWithTexture(button));
        const Color4B colour{uint8_t(screen * 8), uint8_t(255 - screen * 8), 90, 255};
        for (int i = 0; i < 12; ++i) {
            Texture* t = Texture::createSolid(300, 300, colour);
            ASSERT_TRUE(TexturePage::place(t));
            auto* s = Sprite::createWithTexture(t);
            s->setPosition(float(160 + 40 * i), 500);
            scene->addChild(s);
        }
        auto img = frame();
        ASSERT_EQ(TexturePage::count(), pagesBefore + 1) << "screen " << screen;
        EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u) << "screen " << screen;
        EXPECT_TRUE(render_test::near(at(img.get(), 700, 500), colour.r, colour.g, colour.b))
            << "screen " << screen << ": a slot used before shows the new picture";
        scene->removeAllChildren();
        frame();  // the screen's pictures go
    }
}

TEST_F(TexturePages, PlainColourBetweenPicturesOfAPageJoinsItsCallWithTheSamePixels) {
    const int w = 41, h = 29;
    std::vector<Texture*> paged, alone;
    for (unsigned i = 0; i < 3; ++i) {
        std::vector<uint8_t> px = noisyPixels(w, h, 11 + i);
        paged.push_back(hold(Texture::createWithPixels(px.data(), w, h)));
        alone.push_back(hold(Texture::createWithPixels(px.data(), w, h)));
        ASSERT_TRUE(TexturePage::place(paged.back()));
    }
    // Rectangles of plain colour, opaque and translucent, first and between the sprites;
    // sprites at whole and half pixels, enlarged.
    auto draw = [&](const std::vector<Texture*>& pictures) {
        scene->removeAllChildren();
        for (int i = 0; i < 12; ++i) {
            uint8_t alpha = i % 3 == 0 ? 255 : uint8_t(60 + 40 * (i % 3));
            auto* rect = LayerColor::create({uint8_t(20 * i), uint8_t(200 - 15 * i), 90, alpha},
                                            float(30 + 5 * i), float(25 + 3 * i));
            rect->setPosition(float(15 + 55 * i), float(40 + 70 * i));
            scene->addChild(rect);
            auto* s = Sprite::createWithTexture(pictures[std::size_t(i) % pictures.size()]);
            s->setPosition(float(30 + 55 * i) + (i % 2 ? 0.5f : 0), float(50 + 70 * i));
            s->setScale(1 + 0.7f * float(i % 4));
            scene->addChild(s);
        }
        auto* last = LayerColor::create({10, 220, 30, 255}, 40, 40);
        last->setPosition(700, 950);
        scene->addChild(last);
        return frame();
    };
    RefPtr<Image> fromOwn = draw(alone);
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 25u) << "each picture and each rectangle alone";
    RefPtr<Image> fromPage = draw(paged);
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u) << "the rectangles drawn from the page";
    ASSERT_EQ(fromOwn->getDataLen(), fromPage->getDataLen());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fromOwn->getDataLen(); ++i)
        differing += fromOwn->getData()[i] != fromPage->getData()[i];
    EXPECT_EQ(differing, 0u);
    // The last rectangle's own colour, where no sprite covers it.
    EXPECT_TRUE(render_test::near(at(fromPage.get(), 710, 960), 10, 220, 30, 0));
}

TEST_F(TexturePages, CachedAssetPicturesShareAPageAndItGoesWithTheirPurge) {
    std::string assets = render_test::scratchDir("page_assets");
    setAssetsDirectory(assets);
    setWritableDirectory(render_test::scratchDir("page_writable"));
    TextureCache& cache = TextureCache::instance();
    cache.removeAllTextures();
    cache.reloadManifest();
    auto write = [&](const std::string& name, int w, int h, Color4B c) {
        RefPtr<Image> image(Image::createBlank(w, h));
        image->fill(c.r, c.g, c.b, c.a);
        ASSERT_TRUE(image->saveToFile(assets + name, Image::Format::PNG));
    };
    write("a.png", 60, 40, {255, 0, 0, 255});
    write("b.png", 50, 70, {0, 0, 255, 255});
    write("background.png", 768, 1024, {0, 80, 0, 255});
    const std::size_t pagesBefore = TexturePage::count();

    Sprite* back = Sprite::create("background.png");
    back->setAnchorPoint({0, 0});
    scene->addChild(back);
    for (int i = 0; i < 10; ++i) {
        auto* s = Sprite::create(i % 2 ? "a.png" : "b.png");
        s->setPosition(float(100 + 70 * i), 500);
        scene->addChild(s);
    }
    EXPECT_FALSE(back->getTexture()->isInPage()) << "large backgrounds stay alone";
    auto* a = static_cast<Sprite*>(scene->getChildren()[2])->getTexture();
    EXPECT_TRUE(a->isInPage());
    EXPECT_EQ(TexturePage::count(), pagesBefore + 1);
    auto img = frame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u) << "the background, then every small sprite";
    EXPECT_TRUE(render_test::near(at(img.get(), 100, 500), 0, 0, 255));
    EXPECT_TRUE(render_test::near(at(img.get(), 170, 500), 255, 0, 0));
    EXPECT_TRUE(render_test::near(at(img.get(), 50, 50), 0, 80, 0));

    // A sprite keeps its picture (and the page) through the purge; the page goes with it.
    scene->removeAllChildren();
    auto* survivor = Sprite::create("a.png");
    scene->addChild(survivor);
    frame();
    cache.removeUnusedTextures();
    EXPECT_EQ(TexturePage::count(), pagesBefore + 1);
    survivor->setPosition(200, 200);
    img = frame();
    EXPECT_TRUE(render_test::near(at(img.get(), 200, 200), 255, 0, 0));
    scene->removeAllChildren();
    frame();
    cache.removeUnusedTextures();
    EXPECT_EQ(TexturePage::count(), pagesBefore);
    // Loaded again, it is drawn again.
    auto* again = Sprite::create("b.png");
    again->setPosition(300, 300);
    scene->addChild(again);
    img = frame();
    EXPECT_TRUE(render_test::near(at(img.get(), 300, 300), 0, 0, 255));
}

TEST_F(TexturePages, ASlotIsFilledAgainWhileAPictureBesideItOnItsShelfStays) {
    // Shelves of 300 texels take three 680-wide pictures (with padding) and a page six
    // shelves: a long-lived picture and sixteen of a screen fill it but for one slot, so
    // each screen fits only if the two slots beside the long-lived one are used again.
    const std::size_t pages = TexturePage::count();
    Texture* keeper = hold(Texture::createSolid(680, 300, {255, 255, 255, 255}));
    ASSERT_TRUE(TexturePage::place(keeper));
    for (int screen = 0; screen < 4; ++screen) {
        SCOPED_TRACE(screen);
        const Color4B colour{uint8_t(60 * screen), uint8_t(255 - 60 * screen), 128, 255};
        std::vector<Texture*> pictures;
        for (int i = 0; i < 16; ++i) {
            Texture* t = Texture::createSolid(680, 300, colour);
            ASSERT_TRUE(TexturePage::place(t));
            t->retain();
            pictures.push_back(t);
            auto* s = Sprite::createWithTexture(t);
            s->setPosition(float(100 + 40 * i), float(200 + 40 * i));
            scene->addChild(s);
        }
        EXPECT_EQ(TexturePage::count(), pages + 1);
        auto img = frame();
        EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
        EXPECT_TRUE(
            render_test::near(at(img.get(), 100 + 40 * 15, 200 + 40 * 15), colour.r, colour.g, colour.b));
        scene->removeAllChildren();
        for (Texture* t : pictures) t->release();
    }
}

}  // namespace
