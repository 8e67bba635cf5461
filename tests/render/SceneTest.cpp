// End to end on the headless surface: the demo scene with pictures from the placeholder
// set, a label, particles, a part-filled bar and a mask hole; fades; the placeholder set
// itself.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RenderFixture.h"
#include "apps/render_demo/DemoScene.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SurfaceView.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using render_test::near;

namespace {

// Runs whole scenes on the headless surface and judges them by pixels read back, and checks the
// generated asset set against its manifest. The demo and fade tests share a fixture that points
// the engine at these assets and empties the texture cache around each test. The plain tests at
// the end of the chain use no fixture: they set the assets directory, drain the autorelease pool
// or reset the director themselves where they need it.
const std::string kAssets = std::string(POPCORN_BINARY_DIR) + "/assets/";

class DemoScreen : public render_test::RenderTest {
  protected:
    // The assets directory is set before the manifest is reloaded and before the base class
    // prepares the surface and scene, so that a test body starts with the placeholder set in place
    // and no textures cached by an earlier test.
    void SetUp() override {
        setAssetsDirectory(kAssets);
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().reloadManifest();
        RenderTest::SetUp();
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        RenderTest::TearDown();
    }
    // Builds the demo, lets it run, and makes its pixel checks on one picture taken after the
    // overlay is on. Sample points come from the nodes' own boxes and world transforms, so the
    // same checks serve both surface sizes.
    void check(int width, int height) {
        demo::DemoScene d;
        d.build();
        director().replaceScene(d.scene);
        // Particles need time to appear and fall: 20 frames pass before the overlay and 30 after
        // it, and frame() steps once more before reading.
        frames(20);
        d.overlayOn();
        frames(30);
        auto img = frame();
        std::string dir =
            render_test::scratchDir("demo_" + std::to_string(width) + "x" + std::to_string(height));
        EXPECT_TRUE(surface->saveScreenshot(dir + "demo.png"));
        EXPECT_LT(renderer->getFrameStats().drawCalls, 40u);

        // The label: red text inside its box.
        Rect box = d.title->getBoundingBox();
        int red = 0;
        // Steps of 2 both ways sample a quarter of the box, so 100 hits stand for roughly 400 red
        // pixels.
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); y += 2)
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); x += 2) {
                const uint8_t* p = at(img.get(), x, y);
                red += p[0] > 180 && p[1] < 90;
            }
        EXPECT_GT(red, 100);

        // Salt: light grains straight below the shaker's holes.
        Vec2 holes = d.salt->convertToWorldSpace({0, 0});
        int grains = 0;
        // The window is 40 wide and runs from 150 to 20 below the holes, leaving out the rows
        // nearest the shaker.
        for (int y = int(holes.y) - 150; y < int(holes.y) - 20; ++y)
            for (int x = int(holes.x) - 20; x < int(holes.x) + 20; ++x) {
                const uint8_t* p = at(img.get(), x, y);
                grains += p[0] > 230 && p[1] > 230 && p[2] > 230;
            }
        EXPECT_GT(grains, 5);

        // The bar: filled at 30 % of its inside, not at 90 %.
        Texture* fillTexture = d.fill->getTexture();
        // The texture's whole width is the measure, so 0.3 and 0.9 are shares of the full bar and
        // not of the part now shown.
        float fullWidth = float(fillTexture->getPixelsWide());
        Vec2 at30 = d.fill->convertToWorldSpace({fullWidth * 0.3f, 22});
        Vec2 at90 = d.fill->convertToWorldSpace({fullWidth * 0.9f, 22});
        EXPECT_TRUE(near(at(img.get(), int(at30.x), int(at30.y)), 90, 190, 80, 20));
        // The tolerance is wider here than in the match above, so a colour merely close to the
        // fill still counts as filled and fails.
        EXPECT_FALSE(near(at(img.get(), int(at90.x), int(at90.y)), 90, 190, 80, 40));

        // The hole at the bowl's mouth shows the live, re-tinted bowl; the rest of the bowl
        // is the snapshot's.
        Vec2 mouth = d.mask->convertToWorldSpace({175, 205});
        Vec2 body = d.bowl->convertToWorldSpace({300, 60});
        const uint8_t* live = at(img.get(), int(mouth.x), int(mouth.y));
        const uint8_t* snap = at(img.get(), int(body.x), int(body.y));
        // Comparing two channels of one pixel tests the tint without depending on how bright the
        // picture is at that point.
        EXPECT_GT(live[1], live[2]) << "green tint through the hole";
        EXPECT_LT(snap[1], snap[2]) << "blue snapshot elsewhere";
    }
};

TEST_F(DemoScreen, ShowsSpritesLabelParticlesBarAndMaskHolePortrait) {
    check(768, 1024);
}

TEST_F(DemoScreen, ShowsTheSameOnATallerSurface) {
    useSize(1080, 1920);
    // A skip inside useSize returns only from useSize, so the test must leave by itself before
    // check touches a null surface.
    if (IsSkipped()) return;
    check(1080, 1920);
    useSize(768, 1024);
}

TEST_F(DemoScreen, FadeGoesThroughTheColour) {
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    frames(1);
    Scene* next = Scene::create();
    next->addChild(LayerColor::create({0, 0, 255, 255}));
    // The one-second fade goes from white to red in its first half and from red to blue in its
    // second.
    director().replaceScene(next, 1.0f, {255, 0, 0});
    seconds(0.25);
    auto img = frame();
    const uint8_t* p = at(img.get(), 10, 10);
    EXPECT_GT(p[0], 230);
    // A quarter second in, green has fallen about half way from 255 to 0, near 128; the wide
    // bounds allow for the extra step frame() takes. Red stays full, as both colours have it.
    EXPECT_GT(p[1], 60);
    EXPECT_LT(p[1], 200) << "half way to the fade colour";
    seconds(0.25);
    img = frame();
    EXPECT_TRUE(near(at(img.get(), 10, 10), 255, 0, 0, 20)) << "all fade colour at the middle";
    // Together with the two quarter seconds this passes 1.0, so the fade is over and only the new
    // scene's blue remains.
    seconds(0.6);
    img = frame();
    EXPECT_TRUE(near(at(img.get(), 10, 10), 0, 0, 255));
}

TEST(PlaceholderSet, EveryManifestNameExistsAndPicturesHaveTheirSize) {
    std::ifstream manifest(kAssets + "manifest.tsv");
    ASSERT_TRUE(manifest) << "the placeholder assets are drawn at build time";
    std::string line;
    int pictures = 0, sounds = 0, plists = 0, fonts = 0;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string name, w, h;
        // A row holds name, width and height parted by tabs. The sizes are turned into numbers
        // only for pictures, so other rows may leave them blank.
        std::getline(ss, name, '\t');
        std::getline(ss, w, '\t');
        std::getline(ss, h, '\t');
        std::string path = kAssets + name;
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
        if (name.ends_with(".png")) {
            ++pictures;
            RefPtr<Image> image(Image::createFromFile(path));
            ASSERT_TRUE(image) << name;
            EXPECT_EQ(image->getWidth(), std::stoi(w)) << name;
            EXPECT_EQ(image->getHeight(), std::stoi(h)) << name;
        } else if (name.ends_with(".mp3")) {
            ++sounds;
            std::ifstream in(path, std::ios::binary);
            // Zero-filled, so a file shorter than four bytes fails the comparison instead of
            // comparing stray memory.
            char riff[4] = {};
            in.read(riff, 4);
            // The sound files are named .mp3 but must start with a RIFF header.
            EXPECT_EQ(std::string(riff, 4), "RIFF") << name;
        } else if (name.ends_with(".plist")) {
            ++plists;
            ParticleSystem* ps = ParticleSystem::create(path);
            EXPECT_TRUE(ps && ps->isLoaded()) << name;
        } else if (name.ends_with(".ttf")) {
            ++fonts;
        }
    }
    // These totals are exact: adding or removing a manifest row of one of these kinds means
    // changing its number here.
    EXPECT_EQ(pictures, 392);
    EXPECT_EQ(sounds, 44);
    EXPECT_EQ(plists, 6);
    EXPECT_EQ(fonts, 1);
    // No director frame runs in this test, so the pool is drained here to release what the loop
    // left in it.
    AutoreleasePool::instance().drain();
}

TEST(PlaceholderSet, BurstDescriptionsEndByThemselves) {
    setAssetsDirectory(kAssets);
    for (const char* name : {"fW_Yellow.plist", "success.plist", "starSuccess.plist", "biting.plist"}) {
        ParticleSystem* ps = ParticleSystem::create(name);
        ASSERT_TRUE(ps->isLoaded()) << name;
        EXPECT_GT(ps->getDuration(), 0) << name;
        EXPECT_LT(ps->getDuration(), 2.0f) << name;
    }
    // These two are the opposite case: a negative duration, where the bursts above must have a
    // positive one under two seconds.
    for (const char* name : {"sw_salt_d1.plist", "pourCorn.plist"})
        EXPECT_LT(ParticleSystem::create(name)->getDuration(), 0) << name;
    AutoreleasePool::instance().drain();
}

}  // namespace

namespace {

TEST(SurfaceViewInput, MouseFingersAndKeysBecomeEngineInput) {
    // Starts from a fresh director, so the count below includes only the events pushed here.
    Director::reset();
    Surface::Options o;
    o.headless = true;
    o.width = 400;
    o.height = 300;
    RefPtr<SurfaceView> view(SurfaceView::create(o));
    if (!view) GTEST_SKIP() << "no EGL/OpenGL ES 2 context can be had on this machine";
    // This view is opened without surfaceOfSize, which would otherwise have pinned the drivers.
    render_test::pinLoadedDrivers();
    auto& input = Director::instance().getEventDispatcher();
    // SDL copies the event into its queue, so one variable can be reused for the whole sequence.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 40;
    push(e);
    // SDL_Event is a union, so clearing it keeps fields of the previous kind from showing through
    // in the next.
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;  // not a finger
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    // SDL gives finger positions as shares of the window, so this is the middle, (200, 150) of 400
    // x 300.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    push(e);
    e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_BACKSPACE;
    push(e);
    EXPECT_TRUE(view->pollEvents());
    // Left press, motion, left release, finger press and key release make five; the right button
    // adds nothing.
    EXPECT_EQ(input.queuedEventCount(), 5u);
    e = {};
    e.type = SDL_QUIT;
    push(e);
    // A quit event is what turns the result false; the earlier poll returned true.
    EXPECT_FALSE(view->pollEvents());
    view.reset();
    Director::reset();
}

}  // namespace

namespace {

// A second surface opened for a while and closed again (the input test above does so)
// hands the GL context back to the surface still open: its frames keep drawing, with the
// pictures and renderer made before.
class SecondSurface : public render_test::RenderTest {};

TEST_F(SecondSurface, ClosingItLeavesTheFirstDrawing) {
    Texture* red = Texture::createSolid(8, 8, {255, 0, 0, 255});
    auto* sprite = Sprite::createWithTexture(red);
    sprite->setPosition(100, 100);
    // Scaled to 80 x 80, the square spans 60 to 140 at first and 260 to 340 after the move, so the
    // two places do not overlap.
    sprite->setScale(10);
    scene->addChild(sprite);
    RefPtr<Image> before = frame();
    ASSERT_TRUE(before);
    EXPECT_TRUE(near(at(before.get(), 100, 100), 255, 0, 0));

    Surface::Options o;
    o.headless = true;
    o.width = 64;
    o.height = 48;
    std::unique_ptr<Surface> second = Surface::create(o);
    ASSERT_TRUE(second);
    second.reset();

    // Moving the sprite shows that the second picture is newly drawn: a stale one would still be
    // red at (100, 100).
    sprite->setPosition(300, 300);
    RefPtr<Image> after = frame();
    ASSERT_TRUE(after) << "no context left current";
    // The size must be the first surface's, not the 64 x 48 of the one just closed.
    EXPECT_EQ(after->getWidth(), surface->getWidth());
    EXPECT_TRUE(near(at(after.get(), 300, 300), 255, 0, 0));
    EXPECT_FALSE(near(at(after.get(), 100, 100), 255, 0, 0));
}

}  // namespace
