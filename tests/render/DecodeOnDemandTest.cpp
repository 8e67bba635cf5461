// Pictures of files decode when first wanted: the first frame decodes only what it draws;
// pictures made hidden, at scale 0 or fully transparent wait, then decode within the next
// frames, and show their own pixels once they appear.
#include "RenderFixture.h"
#include "engine/core/Sprite.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using render_test::near;

namespace {

class DecodeOnDemand : public render_test::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        assets = render_test::scratchDir("demand_assets");
        setAssetsDirectory(assets);
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().reloadManifest();
    }
    void TearDown() override {
        scene->removeAllChildren();
        TextureCache::instance().removeAllTextures();
        RenderTest::TearDown();
    }
    Sprite* sprite(const std::string& name, Color4B colour, float x, float y) {
        RefPtr<Image> image(Image::createBlank(40, 40));
        image->fill(colour.r, colour.g, colour.b, colour.a);
        EXPECT_TRUE(image->saveToFile(assets + name, Image::Format::PNG));
        Sprite* s = Sprite::create(name);
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    }
    std::string assets;
};

TEST_F(DecodeOnDemand, TheFirstFrameDecodesWhatItDrawsAndTheRestFollow) {
    sprite("shown.png", {255, 0, 0, 255}, 100, 100);
    Sprite* hidden = sprite("hidden.png", {0, 255, 0, 255}, 200, 100);
    hidden->setVisible(false);
    Sprite* grown = sprite("grown.png", {0, 0, 255, 255}, 300, 100);
    grown->setScale(0);
    Sprite* faded = sprite("faded.png", {255, 255, 0, 255}, 400, 100);
    faded->setOpacity(0);
    ASSERT_EQ(Texture::waitingDecodings(), 4u);

    RefPtr<Image> first = frame();
    EXPECT_TRUE(near(at(first.get(), 100, 100), 255, 0, 0));
    EXPECT_EQ(Texture::waitingDecodings(), 3u) << "only the shown picture is decoded";

    frame();  // the frame after: the waiting ones go to the workers
    EXPECT_EQ(Texture::waitingDecodings(), 0u);
    hidden->setVisible(true);
    grown->setScale(1);
    faded->setOpacity(255);
    RefPtr<Image> later = frame();
    EXPECT_TRUE(near(at(later.get(), 200, 100), 0, 255, 0));
    EXPECT_TRUE(near(at(later.get(), 300, 100), 0, 0, 255));
    EXPECT_TRUE(near(at(later.get(), 400, 100), 255, 255, 0));
}

// Pixels read before any frame wanted them decode there and then, once.
TEST_F(DecodeOnDemand, PixelsReadBeforeAnyFrameDecodeAtOnce) {
    Sprite* s = sprite("read.png", {10, 200, 30, 255}, 100, 100);
    s->setVisible(false);
    const std::vector<uint8_t>& px = s->getTexture()->getPixels();
    ASSERT_EQ(px.size(), 40u * 40 * 4);
    EXPECT_EQ(px[1], 200);
    EXPECT_EQ(Texture::waitingDecodings(), 0u);
    s->setVisible(true);
    EXPECT_TRUE(near(at(frame().get(), 100, 100), 10, 200, 30));
}

}  // namespace
