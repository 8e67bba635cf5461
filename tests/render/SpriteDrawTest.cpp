// Sprites on the headless surface: transforms, anchors, z order, opacity, batching.
#include "RenderFixture.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using render_test::near;
using render_test::noisePixels;

namespace {

Sprite* solidSprite(int w, int h, Color4B color) {
    return Sprite::createWithTexture(Texture::createSolid(w, h, color));
}

class SpriteDraw : public render_test::RenderTest {};

// The sprites below each have their own texture, so the colours also show that each draw
// call samples its own.
TEST_F(SpriteDraw, PositionAnchorScaleAndClockwiseRotation) {
    auto* bg = LayerColor::create({0, 0, 255, 255});
    scene->addChild(bg);
    // 100x40 red, anchored at its centre at (200, 300).
    auto* centred = solidSprite(100, 40, {255, 0, 0, 255});
    centred->setPosition(200, 300);
    scene->addChild(centred);
    // Anchor (0, 0): the bottom-left corner sits at the position.
    auto* corner = solidSprite(50, 50, {0, 255, 0, 255});
    corner->setAnchorPoint({0, 0});
    corner->setPosition(500, 100);
    scene->addChild(corner);
    // 100x20 rotated 90 degrees clockwise and scaled 2: it stands 40 wide and 200 high.
    auto* turned = solidSprite(100, 20, {255, 255, 0, 255});
    turned->setPosition(400, 700);
    turned->setRotation(90);
    turned->setScale(2);
    scene->addChild(turned);
    // Rotated 45 degrees clockwise with the right end marked white: the mark lands below
    // and to the right of the centre.
    auto* arm = solidSprite(100, 10, {255, 0, 255, 255});
    auto* tip = solidSprite(10, 10, {255, 255, 255, 255});
    tip->setPosition(95, 5);
    arm->addChild(tip);
    arm->setPosition(600, 600);
    arm->setRotation(45);
    scene->addChild(arm);

    auto img = frame();
    EXPECT_TRUE(near(at(img.get(), 200, 300), 255, 0, 0));
    EXPECT_TRUE(near(at(img.get(), 152, 282), 255, 0, 0));
    EXPECT_TRUE(near(at(img.get(), 147, 300), 0, 0, 255));
    EXPECT_TRUE(near(at(img.get(), 200, 323), 0, 0, 255));
    EXPECT_TRUE(near(at(img.get(), 502, 102), 0, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 547, 147), 0, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 498, 102), 0, 0, 255));
    EXPECT_TRUE(near(at(img.get(), 400, 795), 255, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 418, 605), 255, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 425, 700), 0, 0, 255));
    float d = 45 / std::sqrt(2.0f);
    EXPECT_TRUE(near(at(img.get(), int(600 + d), int(600 - d)), 255, 255, 255));
    EXPECT_TRUE(near(at(img.get(), int(600 - d), int(600 + d)), 255, 0, 255));
}

TEST_F(SpriteDraw, ZOrderArrivalAndOpacity) {
    scene->addChild(LayerColor::create({0, 0, 0, 255}), -10);
    // Same z: the later one is on top; the higher z wins whatever the order.
    auto* a = solidSprite(100, 100, {255, 0, 0, 255});
    auto* b = solidSprite(100, 100, {0, 255, 0, 255});
    auto* c = solidSprite(100, 100, {0, 0, 255, 255});
    a->setPosition(200, 200);
    b->setPosition(200, 200);
    c->setPosition(200, 200);
    scene->addChild(c, 5);
    scene->addChild(a, 1);
    scene->addChild(b, 1);
    // Negative z children go under their parent's own picture.
    auto* parent = solidSprite(100, 100, {255, 255, 255, 255});
    auto* under = solidSprite(200, 200, {255, 0, 0, 255});
    under->setPosition(50, 50);
    parent->addChild(under, -1);
    parent->setPosition(500, 500);
    scene->addChild(parent);
    // Half opacity over black gives half the colour; opacity is not inherited.
    auto* faded = solidSprite(100, 100, {255, 255, 255, 255});
    faded->setOpacity(128);
    auto* child = solidSprite(20, 20, {0, 255, 0, 255});
    child->setPosition(50, 50);
    faded->addChild(child);
    faded->setPosition(200, 600);
    scene->addChild(faded);
    // Opacity 0 queues no quad for the sprite itself; its child still draws.
    auto* invisible = solidSprite(100, 100, {255, 0, 255, 255});
    invisible->setOpacity(0);
    auto* shown = solidSprite(20, 20, {0, 255, 255, 255});
    shown->setPosition(50, 50);
    invisible->addChild(shown);
    invisible->setPosition(300, 850);
    scene->addChild(invisible);
    // Hidden parents hide their subtree.
    auto* hidden = solidSprite(100, 100, {255, 255, 0, 255});
    hidden->addChild(solidSprite(100, 100, {255, 255, 0, 255}));
    hidden->setVisible(false);
    hidden->setPosition(600, 200);
    scene->addChild(hidden);

    auto img = frame();
    EXPECT_TRUE(near(at(img.get(), 200, 200), 0, 0, 255));
    EXPECT_TRUE(near(at(img.get(), 300, 850), 0, 255, 255));
    EXPECT_TRUE(near(at(img.get(), 270, 850), 0, 0, 0));
    EXPECT_EQ(renderer->getFrameStats().quads, 9u);  // the background and 8 sprites: not the invisible one
    c->setLocalZOrder(1);                            // now after a and b at z 1
    img = frame();
    EXPECT_TRUE(near(at(img.get(), 200, 200), 0, 0, 255));
    c->setLocalZOrder(0);
    img = frame();
    EXPECT_TRUE(near(at(img.get(), 200, 200), 0, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 500, 500), 255, 255, 255));
    EXPECT_TRUE(near(at(img.get(), 570, 570), 255, 0, 0));
    EXPECT_TRUE(near(at(img.get(), 170, 570), 128, 128, 128));
    EXPECT_TRUE(near(at(img.get(), 200, 600), 0, 255, 0));
    EXPECT_TRUE(near(at(img.get(), 600, 200), 0, 0, 0));
}

TEST_F(SpriteDraw, GlobalZDrawsAfterEverythingOfLowerGlobalZ) {
    auto* low = solidSprite(100, 100, {255, 0, 0, 255});
    low->setPosition(300, 300);
    low->setGlobalZOrder(1);
    auto* high = solidSprite(100, 100, {0, 255, 0, 255});
    high->setPosition(300, 300);
    scene->addChild(low, 0);
    scene->addChild(high, 100);
    auto img = frame();
    EXPECT_TRUE(near(at(img.get(), 300, 300), 255, 0, 0));
}

TEST_F(SpriteDraw, SameTextureSpritesShareOneDrawCall) {
    Texture* shared = Texture::createSolid(8, 8, {255, 255, 255, 255});
    for (int i = 0; i < 500; ++i) {
        auto* s = Sprite::createWithTexture(shared);
        s->setPosition(float(i % 700), float(i % 1000));
        s->setRotation(float(i));
        s->setOpacity(uint8_t(i % 255 + 1));
        scene->addChild(s);
    }
    frame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer->getFrameStats().quads, 500u);
    // Another texture or another blend function starts a new call: runs 0, 1, 2, 3, 4-499.
    Texture* other = Texture::createSolid(8, 8, {255, 0, 0, 255});
    static_cast<Sprite*>(scene->getChildren()[1])->setTexture(other);
    static_cast<Sprite*>(scene->getChildren()[3])->setBlendFunc({BlendFunc::SRC_ALPHA, BlendFunc::ONE});
    frame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 5u);
    // Sprites cycling through textures make one call each.
    std::vector<Texture*> many;
    for (int t = 0; t < 4; ++t) many.push_back(Texture::createSolid(4, 4, {uint8_t(t), 0, 0, 255}));
    for (std::size_t i = 0; i < scene->getChildren().size(); ++i) {
        auto* s = static_cast<Sprite*>(scene->getChildren()[i]);
        s->setBlendFunc(BlendFunc{});
        s->setTexture(many[i % many.size()]);
    }
    frame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 500u);
    EXPECT_EQ(renderer->getFrameStats().quads, 500u);
}

TEST_F(SpriteDraw, CoverageCountsThePixelsInsideTheTarget) {
    const int w = surface->getWidth(), h = surface->getHeight();
    auto* full = solidSprite(w, h, {255, 255, 255, 255});
    full->setAnchorPoint({0, 0});
    scene->addChild(full);
    // Half of it hangs off the right edge.
    auto* half = solidSprite(200, 100, {255, 0, 0, 255});
    half->setPosition(float(w), 300);
    scene->addChild(half);
    // A 100x100 square turned 45 degrees, wholly inside: still 10000 pixels.
    auto* turned = solidSprite(100, 100, {0, 255, 0, 255});
    turned->setPosition(300, 300);
    turned->setRotation(45);
    scene->addChild(turned);
    renderer->setCountingCoverage(true);
    frame();
    renderer->setCountingCoverage(false);
    EXPECT_NEAR(renderer->getFrameStats().coveredPixels, double(w) * h + 100 * 100 + 10000, 1);
    frame();
    EXPECT_EQ(renderer->getFrameStats().coveredPixels, 0);
}

TEST_F(SpriteDraw, TextureSwapKeepsOrTakesTheContentSize) {
    auto* s = solidSprite(200, 100, {255, 0, 0, 255});
    s->setPosition(384, 512);
    scene->addChild(s);
    s->setTexture(Texture::createSolid(10, 10, {0, 255, 0, 255}));
    EXPECT_EQ(s->getContentSize(), Size(200, 100));
    auto img = frame();
    EXPECT_TRUE(near(at(img.get(), 290, 470), 0, 255, 0));
}

TEST_F(SpriteDraw, ScreenshotsAtSeveralSizes) {
    const int sizes[][2] = {{768, 1024}, {1080, 1920}, {1536, 2048}, {1024, 768}};
    for (const auto& wh : sizes) {
        useSize(wh[0], wh[1]);
        if (IsSkipped()) return;
        auto* bg = LayerColor::create({20, 40, 60, 255});
        scene->addChild(bg);
        auto* s = solidSprite(100, 100, {255, 128, 0, 255});
        s->setPosition(float(wh[0]) - 50, float(wh[1]) - 50);  // the top-right corner
        scene->addChild(s);
        auto img = frame();
        ASSERT_EQ(img->getWidth(), wh[0]);
        ASSERT_EQ(img->getHeight(), wh[1]);
        EXPECT_TRUE(near(img->pixelAt(wh[0] - 10, 10), 255, 128, 0));
        EXPECT_TRUE(near(img->pixelAt(10, wh[1] - 10), 20, 40, 60));
        std::string path =
            render_test::scratchDir("sizes_" + std::to_string(wh[0]) + "x" + std::to_string(wh[1])) +
            "screen.png";
        EXPECT_TRUE(surface->saveScreenshot(path));
        RefPtr<Image> back(Image::createFromFile(path));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getWidth(), wh[0]);
    }
    useSize(768, 1024);
}

}  // namespace

namespace {

// A scroll view clips what its container holds to its own rectangle, nested views to the
// intersection, and nothing outside stays clipped after it.
TEST_F(SpriteDraw, ScrollViewsClipTheirContent) {
    scene->addChild(LayerColor::create({0, 0, 0, 255}), -1);
    auto* view = engine::ui::ScrollView::create();
    view->setContentSize({200, 100});
    view->setInnerContainerSize({600, 100});
    view->setPosition(100, 100);
    auto* wide = solidSprite(600, 100, {255, 0, 0, 255});
    wide->setAnchorPoint({0, 0});
    view->getInnerContainer()->addChild(wide);
    scene->addChild(view);
    auto* after = solidSprite(50, 50, {0, 255, 0, 255});
    after->setPosition(500, 500);
    scene->addChild(after, 5);
    auto img = frame();
    EXPECT_TRUE(near(at(img.get(), 150, 150), 255, 0, 0));
    EXPECT_TRUE(near(at(img.get(), 290, 150), 255, 0, 0));
    EXPECT_TRUE(near(at(img.get(), 320, 150), 0, 0, 0)) << "clipped at the view's right edge";
    EXPECT_TRUE(near(at(img.get(), 500, 500), 0, 255, 0)) << "nothing after the view is clipped";
    // Two pushes clip to the intersection; popping restores the outer one.
    renderer->beginFrame();
    renderer->pushScissor(Rect(0, 0, 300, 300));
    renderer->pushScissor(Rect(200, 200, 300, 300));
    renderer->drawSolidRect(AffineTransform::identity(), Rect(0, 0, 768, 1024), {255, 255, 255, 255});
    renderer->popScissor();
    renderer->drawSolidRect(AffineTransform::identity(), Rect(0, 0, 150, 150), {0, 0, 255, 255});
    renderer->drawSolidRect(AffineTransform::identity(), Rect(400, 0, 100, 100), {0, 0, 255, 255});
    renderer->popScissor();
    renderer->endFrame();
    img = RefPtr<Image>(surface->readPixels());
    EXPECT_TRUE(near(at(img.get(), 250, 250), 255, 255, 255));
    EXPECT_TRUE(near(at(img.get(), 180, 180), 0, 0, 0)) << "outside the inner scissor";
    EXPECT_TRUE(near(at(img.get(), 100, 100), 0, 0, 255));
    EXPECT_TRUE(near(at(img.get(), 450, 50), 0, 0, 0)) << "outside the outer scissor";
    EXPECT_TRUE(near(at(img.get(), 400, 400), 0, 0, 0));
}

// A large opaque picture drawn "over" at full opacity goes out with blending off; what it
// draws must be what blending gives. Its twin is the same picture with a blend that stays
// on and computes the same thing for opaque texels, (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
TEST_F(SpriteDraw, ALargeOpaquePictureDrawsWhatBlendingDraws) {
    const int w = 500, h = 600;
    std::vector<uint8_t> px = noisePixels(w, h, 5);
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    RefPtr<Texture> picture(Texture::createWithPixels(px.data(), w, h));
    ASSERT_TRUE(picture->isOpaque());
    Size vs = director().getVisibleSize();
    RefPtr<RenderTexture> target(RenderTexture::create(vs.width, vs.height));
    target->setPosition(vs.width / 2, vs.height / 2);
    auto build = [&](Node* parent) {
        parent->addChild(LayerColor::create({30, 90, 160, 120}));
        auto* back = Sprite::createWithTexture(picture.get());
        back->setPosition(380.3f, 511.6f);
        back->setScale(1.37f);
        back->setRotation(7);
        back->setColor({250, 200, 255});  // a tint keeps it opaque
        parent->addChild(back);
        auto* over = solidSprite(200, 200, {255, 255, 0, 255});
        over->setOpacity(128);
        over->setPosition(300, 400);
        parent->addChild(over);
        auto* faded = Sprite::createWithTexture(picture.get());
        faded->setOpacity(200);
        faded->setPosition(500, 700);
        parent->addChild(faded);
        return back;
    };
    auto draw = [&](const BlendFunc& blend) {
        scene->removeAllChildren();
        Node* content = Node::create();
        build(content)->setBlendFunc(blend);
        scene->addChild(content);
        RefPtr<Image> onSurface = frame();
        // The same into a transparent render target: its alpha must come out the same too.
        target->clear(0, 0, 0, 0);
        target->begin();
        target->visitNode(content);
        target->end();
        return std::make_pair(onSurface, RefPtr<Image>(target->newImage()));
    };
    auto [replaced, replacedInTarget] = draw(BlendFunc{});
    auto [blended, blendedInTarget] = draw({BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA});
    for (auto [a, b] :
         {std::make_pair(replaced, blended), std::make_pair(replacedInTarget, blendedInTarget)}) {
        ASSERT_EQ(a->getDataLen(), b->getDataLen());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a->getDataLen(); ++i) differing += a->getData()[i] != b->getData()[i];
        EXPECT_EQ(differing, 0u);
    }
    // The picture's texel under its centre, tinted, hides the backdrop; the translucent
    // square drawn after it still blends over it.
    const uint8_t* centre = at(replaced.get(), 380, 511);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(replacedInTarget->pixelAt(380, replacedInTarget->getHeight() - 1 - 511)[3], 255);
    const uint8_t* square = at(replaced.get(), 300, 350);
    const uint8_t* squareIn = replacedInTarget->pixelAt(300, replacedInTarget->getHeight() - 1 - 350);
    EXPECT_GT(int(square[0]) + square[1], 255) << "yellow at half opacity over the picture";
    EXPECT_EQ(squareIn[3], 255);
}

// Runs whose every vertex is opaque white are drawn without the colour product; one tinted
// sprite in the run puts the product back for the whole run. Both must draw the same pixels.
TEST_F(SpriteDraw, UntintedRunsDrawWhatTheColourProductDraws) {
    const int w = 64, h = 48;
    std::vector<uint8_t> px = noisePixels(w, h, 9);
    RefPtr<Texture> picture(Texture::createWithPixels(px.data(), w, h));
    auto draw = [&](bool withTinted) {
        scene->removeAllChildren();
        scene->addChild(LayerColor::create({200, 120, 40, 255}));
        for (int i = 0; i < 6; ++i) {
            auto* s = Sprite::createWithTexture(picture.get());
            s->setPosition(100.3f + 90 * float(i), 300.6f + 40 * float(i));
            s->setScale(0.6f + 0.9f * float(i));
            s->setRotation(float(17 * i));
            scene->addChild(s);
        }
        auto* last = Sprite::createWithTexture(picture.get());
        last->setPosition(700, 1000);
        if (withTinted) last->setColor({254, 255, 255});
        scene->addChild(last);
        RefPtr<Image> img = frame();
        EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u);
        return img;
    };
    RefPtr<Image> untinted = draw(false), tinted = draw(true);
    ASSERT_EQ(untinted->getDataLen(), tinted->getDataLen());
    std::size_t differing = 0;
    // Rows below the last sprite (it differs by its tint).
    const std::size_t rowsAbove =
        std::size_t(tinted->getHeight() - 1000 + h) * std::size_t(tinted->getWidth()) * 4;
    for (std::size_t i = rowsAbove; i < tinted->getDataLen(); ++i)
        differing += untinted->getData()[i] != tinted->getData()[i];
    EXPECT_EQ(differing, 0u);
}

}  // namespace

// A picture that is mostly transparent margin (a piece of a whole, drawn at the whole's
// size) is drawn without its margins: the same pixels, fewer covered.
TEST_F(SpriteDraw, TransparentMarginsAreLeftOutWithTheSamePixels) {
    const int w = 90, h = 70;
    std::vector<uint8_t> px(std::size_t(w) * h * 4, 0);
    const std::vector<uint8_t> noise = noisePixels(w, h, 13);
    for (int y = 31; y < 43; ++y)  // the visible piece: columns 52..67, rows 31..42
        for (int x = 52; x < 68; ++x)
            for (int k = 0; k < 4; ++k)
                px[(std::size_t(y) * w + x) * 4 + k] = noise[(std::size_t(y) * w + x) * 4 + k];
    RefPtr<Texture> piece(Texture::createWithPixels(px.data(), w, h));
    std::vector<uint8_t> none(std::size_t(w) * h * 4, 0);
    RefPtr<Texture> empty(Texture::createWithPixels(none.data(), w, h));

    struct Case {
        const char* name;
        float x, y, scaleX, scaleY, rotation;
        bool flipX, flipY;
        Rect part;       // empty: the whole picture
        double visible;  // the share of the quad left: the piece and its one-texel border
    };
    const double whole = 18.0 * 14 / (90 * 70);
    const Case cases[] = {
        {"whole pixels", 200, 300, 1, 1, 0, false, false, {}, whole},
        {"half pixels, enlarged", 300.5f, 400.5f, 4.3f, 3.1f, 0, false, false, {}, whole},
        {"reduced", 250.2f, 200.7f, 0.45f, 0.6f, 0, false, false, {}, whole},
        {"flipped both ways", 420.3f, 610.6f, 3, 3, 0, true, true, {}, whole},
        // Columns 51..59 and rows 30..43 of the part's 20 x 30.
        {"a part across the piece", 380, 520, 5, 5, 0, false, false, Rect(40, 20, 20, 30),
         9.0 * 14 / (20 * 30)},
        {"turned", 400, 500, 3.5f, 3.5f, 27, true, false, {}, whole},
    };
    auto draw = [&](const Case& c, bool trim, Texture* picture) {
        renderer->setTrimmingMargins(trim);
        renderer->setCountingCoverage(true);
        scene->removeAllChildren();
        scene->addChild(LayerColor::create({40, 60, 80, 255}));
        auto* s = c.part.size.width > 0 ? Sprite::createWithTexture(picture, c.part)
                                        : Sprite::createWithTexture(picture);
        s->setPosition(c.x, c.y);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        scene->addChild(s);
        RefPtr<Image> img = frame();
        return std::make_pair(img, renderer->getFrameStats().coveredPixels);
    };
    const double background = 768.0 * 1024.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [full, fullArea] = draw(c, false, piece.get());
        auto [trimmed, trimmedArea] = draw(c, true, piece.get());
        ASSERT_EQ(full->getDataLen(), trimmed->getDataLen());
        std::size_t differing = 0;
        int worst = 0;
        for (std::size_t i = 0; i < full->getDataLen(); ++i) {
            int d = std::abs(int(full->getData()[i]) - int(trimmed->getData()[i]));
            differing += d != 0;
            worst = std::max(worst, d);
        }
        if (c.rotation == 0) {
            EXPECT_EQ(differing, 0u) << "worst " << worst;
        } else {
            EXPECT_LE(worst, 1);
            EXPECT_LT(differing, 50u);
        }
        EXPECT_NEAR((trimmedArea - background) / (fullArea - background), c.visible, 0.01);
    }
    // A picture transparent throughout covers nothing.
    auto [blank, blankArea] = draw(cases[1], true, empty.get());
    EXPECT_EQ(blankArea, background);
    EXPECT_TRUE(near(at(blank.get(), 300, 400), 40, 60, 80, 0));
    renderer->setTrimmingMargins(true);
}
