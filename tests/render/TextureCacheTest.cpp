// The texture cache: asset pictures cached by name, rewritten files decoded afresh, missing
// pictures drawn as magenta stand-ins, unused textures purged. Runs without GL.
#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

// Every test gets its own asset and writable directories and an empty cache. The directories are
// set before the cache is emptied and the manifest reloaded, so nothing found under an earlier
// test's paths can answer a later request.
class TextureCacheTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets = render_test::scratchDir("cache_assets");
        writable = render_test::scratchDir("cache_writable");
        setAssetsDirectory(assets);
        setWritableDirectory(writable);
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().reloadManifest();
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        EngineTest::TearDown();
    }
    // Returns void because ASSERT_TRUE needs it; a failed save ends only this helper, and the
    // calling test runs on. The extension picks the format, so a .jpg path gives pixels that are
    // only close to the colour asked for.
    static void picture(const std::string& path, int w, int h, Color4B c) {
        RefPtr<Image> image(Image::createBlank(w, h));
        image->fill(c.r, c.g, c.b, c.a);
        ASSERT_TRUE(image->saveToFile(path, Image::formatForPath(path)));
    }
    std::string assets, writable;
};

TEST_F(TextureCacheTest, AssetsAreCachedAndLookedUpBeforeTheWritableDirectory) {
    picture(assets + "pan.png", 48, 28, {10, 20, 30, 255});
    // Same name, different size: a width of 48 proves the asset answered, 5 would mean the
    // writable copy did.
    picture(writable + "pan.png", 5, 5, {0, 0, 0, 255});
    auto& cache = TextureCache::instance();
    Texture* t = cache.addImage("pan.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 48);
    EXPECT_EQ(cache.addImage("pan.png"), t);
    auto* sprite = Sprite::create("pan.png");
    EXPECT_EQ(sprite->getContentSize(), Size(48, 28));
}

TEST_F(TextureCacheTest, RewrittenFilesInTheWritableDirectoryAreNeverServedStale) {
    auto& cache = TextureCache::instance();
    for (const char* name : {"RenderedImage.jpg", "webPoster3.png"}) {
        picture(writable + name, 30, 20, {255, 0, 0, 255});
        Texture* first = cache.addImage(name);
        ASSERT_EQ(first->getPixelsWide(), 30) << name;
        // Size and colour both change, so neither an old header nor old pixels could pass for the
        // new file.
        picture(writable + name, 60, 40, {0, 255, 0, 255});
        Texture* second = cache.addImage(name);
        EXPECT_EQ(second->getPixelsWide(), 60) << name;
        // Byte 1 is the green of the first pixel. The bound is 200 rather than 255 because the
        // .jpg round is lossy.
        EXPECT_GT(second->getPixels()[1], 200) << name;
        EXPECT_EQ(cache.getTextureForKey(name), nullptr) << name;
        EXPECT_FALSE(second->isInPage()) << name << ": a shared page would keep a copy";
        // Asked for by its full path: the same rule.
        EXPECT_EQ(cache.addImage(writable + name)->getPixelsWide(), 60) << name;
    }
}

TEST_F(TextureCacheTest, MissingPicturesGetAMagentaStandInOfTheManifestSizeAndOneLogLine) {
    {
        // Written after SetUp has called reloadManifest, with no second call, so the 370 by 300
        // below also requires that the manifest is not read for good at the reload.
        std::ofstream manifest(assets + "manifest.tsv");
        manifest << "# name\twidth\theight\tpurpose\n";
        manifest << "scene2_stove.png\t370\t300\tgas stove\n";
    }
    std::vector<std::string> lines;
    setLogEcho(false);
    setLogSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    auto& cache = TextureCache::instance();
    auto* stove = Sprite::create("scene2_stove.png");
    auto* again = Sprite::create("scene2_stove.png");
    auto* other = Sprite::create("not_listed.png");
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns.
    setLogSink(nullptr);
    setLogEcho(true);
    ASSERT_TRUE(stove && again && other);
    EXPECT_EQ(stove->getContentSize(), Size(370, 300));
    EXPECT_EQ(other->getContentSize(), Size(100, 100));
    ASSERT_TRUE(stove->getTexture());
    const auto& px = stove->getTexture()->getPixels();
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_TRUE(cache.isStandIn(stove->getTexture()));
    // Three requests but two names: the stove is reported once although asked for twice, the
    // unlisted picture once.
    EXPECT_EQ(lines.size(), 2u);
    // The file turns up: the next request loads it.
    picture(assets + "scene2_stove.png", 370, 300, {1, 2, 3, 255});
    EXPECT_FALSE(cache.isStandIn(cache.addImage("scene2_stove.png")));
    // Undecodable bytes behave like a missing picture.
    std::ofstream(assets + "broken.png") << "not a picture";
    // The temporary stream above closes at the end of its statement, so the bytes are on disk
    // before this request.
    EXPECT_TRUE(cache.isStandIn(cache.addImage("broken.png")));
}

TEST_F(TextureCacheTest, PngsBrokenInsideShowMagentaOfTheirHeaderSizeAndAreLookedUpAgain) {
    // A whole file (header and end chunk in place) whose picture data is damaged: only the
    // background decoding finds out.
    picture(assets + "damaged.png", 30, 20, {0, 0, 255, 255});
    std::string bytes;
    {
        std::ifstream in(assets + "damaged.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // The chunk's data starts 4 bytes after the found position, behind its type. Starting at 6
    // also spares the two-byte zlib header, and up to 8 bytes are inverted. Stopping 12 bytes
    // before the end leaves the closing IEND chunk whole.
    for (std::size_t i = data + 6; i < data + 14 && i < bytes.size() - 12; ++i) bytes[i] = char(~bytes[i]);
    std::ofstream(assets + "damaged.png", std::ios::binary) << bytes;

    std::vector<std::string> lines;
    setLogEcho(false);
    setLogSink([&](LogLevel level, std::string_view, std::string_view m) {
        if (level >= LogLevel::Warning) lines.emplace_back(m);
    });
    auto& cache = TextureCache::instance();
    auto* sprite = Sprite::create("damaged.png");
    ASSERT_TRUE(sprite && sprite->getTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    const auto& px = sprite->getTexture()->getPixels();  // waits for the decoding
    // Removed only now: the warning may come as late as the wait for the pixels, and an earlier
    // reset would lose it.
    setLogSink(nullptr);
    setLogEcho(true);
    ASSERT_EQ(px.size(), 30u * 20 * 4);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 255);
    bool named = false;
    for (const auto& l : lines) named = named || l.find("damaged.png") != std::string::npos;
    EXPECT_TRUE(named);
    // Mended: the next request decodes the new file.
    picture(assets + "damaged.png", 30, 20, {0, 0, 255, 255});
    Texture* mended = cache.addImage("damaged.png");
    // The sprite still holds the damaged texture, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(mended, sprite->getTexture());
    EXPECT_EQ(mended->getPixels()[2], 255);
    EXPECT_EQ(mended->getPixels()[0], 0);
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesNoLiveNodeHolds) {
    picture(assets + "a.png", 4, 4, {1, 1, 1, 255});
    picture(assets + "b.png", 4, 4, {2, 2, 2, 255});
    auto& cache = TextureCache::instance();
    auto* held = Sprite::create("a.png");
    scene->addChild(held);
    // A scene built but not yet running keeps its textures too.
    RefPtr<Scene> next(Scene::create());
    next->addChild(Sprite::create("b.png"));
    cache.addImage("gone.png");
    frames(1);
    RefPtr<Image> image(Image::createBlank(2, 2));
    cache.addImage(image.get(), "downloaded-icon");
    // No node uses this texture; the handle alone must carry it through the first purge.
    RefPtr<Texture> handle(cache.getTextureForKey("downloaded-icon"));
    cache.removeUnusedTextures();
    EXPECT_NE(cache.getTextureForKey("a.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("b.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("downloaded-icon"), nullptr);
    handle.reset();
    // The unstarted scene was the only owner of the b.png sprite, so with it the texture loses its
    // last user, as the icon did with its handle.
    next.reset();
    frames(1);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("downloaded-icon"), nullptr);
    // Not merely some entry: the cache must still hold the very texture the live sprite draws.
    EXPECT_EQ(held->getTexture(), cache.getTextureForKey("a.png"));
}

}  // namespace

namespace {

// Logic tests run scenes without GL: a render texture still takes its calls, and a save
// still leaves a picture where the game expects it.
TEST_F(TextureCacheTest, RenderTextureWithoutGLSavesAPictureOfItsClearColour) {
    ASSERT_EQ(director().getRenderer(), nullptr);
    auto* rt = RenderTexture::create(50, 40);
    scene->addChild(rt);
    auto* sprite = Sprite::create("nothing.png");
    scene->addChild(sprite);
    rt->clear(0, 0, 0, 1);
    rt->begin();
    rt->visitNode(sprite);
    rt->end();
    frames(1);
    ASSERT_TRUE(rt->saveToFile("RenderedImage.jpg"));
    RefPtr<Image> back(Image::createFromFile(writable + "RenderedImage.jpg"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 50);
    EXPECT_EQ(back->getHeight(), 40);
    // Red at the centre must be near 0, with slack for JPEG loss. Magenta there would give about
    // 255, so the picture shows the clear colour and not the sprite.
    EXPECT_LT(back->pixelAt(25, 20)[0], 10);
}

}  // namespace
