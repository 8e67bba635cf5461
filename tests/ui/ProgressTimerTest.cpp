#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Sprite.h"
#include "engine/ui/ProgressTimer.h"

using namespace engine;

namespace {

class ProgressTimerTest : public ui_testing::UiTest {
  protected:
    // A bar picture of 200 x 40 taken from (10, 20) of its texture.
    Sprite* barPicture() {
        Sprite* s = Sprite::create("ui_test_bar_inside.png");
        s->setTextureRect(Rect(10, 20, 200, 40));
        return s;
    }
};

TEST_F(ProgressTimerTest, BarRevealsItsSpriteByCroppingTheTextureRect) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Rect textureRect;  // of the sprite, texture pixels from the top-left
        Vec2 spriteAt;     // in the timer's space
    };
    const Case cases[] = {
        // From the left (the loading bar): midpoint (0, 1), rate (1, 0).
        {{0, 1}, {1, 0}, 0, {10, 20, 0, 40}, {0, 0}},
        {{0, 1}, {1, 0}, 25, {10, 20, 50, 40}, {0, 0}},
        {{0, 1}, {1, 0}, 50.5f, {10, 20, 101, 40}, {0, 0}},
        {{0, 1}, {1, 0}, 100, {10, 20, 200, 40}, {0, 0}},
        {{0, 1}, {1, 0}, 150, {10, 20, 200, 40}, {0, 0}},  // clamped
        {{0, 1}, {1, 0}, -5, {10, 20, 0, 40}, {0, 0}},
        // From the right, from the bottom, from the middle.
        {{1, 0}, {1, 0}, 25, {160, 20, 50, 40}, {150, 0}},
        {{0, 0}, {0, 1}, 25, {10, 50, 200, 10}, {0, 0}},
        {{0.5f, 0.5f}, {1, 1}, 50, {60, 30, 100, 20}, {50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.midpoint.x << "," << c.midpoint.y << " rate " << c.rate.x << ","
                                        << c.rate.y << " at " << c.percentage);
        Sprite* sprite = barPicture();
        ProgressTimer* bar = ProgressTimer::create(sprite);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        EXPECT_EQ(bar->getSprite(), sprite);
        EXPECT_EQ(sprite->getParent(), bar);
        EXPECT_EQ(bar->getContentSize(), Size(200, 40)) << "the timer keeps the whole picture's size";
        EXPECT_EQ(sprite->getTextureRect(), c.textureRect);
        EXPECT_EQ(sprite->getContentSize(), c.textureRect.size);
        EXPECT_EQ(sprite->getPosition(), c.spriteAt);
        EXPECT_EQ(sprite->isVisible(), c.textureRect.size.width > 0 && c.textureRect.size.height > 0);
    }
}

TEST_F(ProgressTimerTest, LoadingBarFillsInAThousandTicks) {
    // As the title screen's loading tick computes it: rate / 2 × ticks, with rate 0.2.
    Sprite* back = Sprite::create("ui_test_bar_back.png");
    screen->addChild(back);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("ui_test_bar_inside.png"));
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(back->getContentSize().width / 2, back->getContentSize().height / 2);
    back->addChild(bar);
    const float loadingRate = 0.2f;
    int ticks = 0;
    while (bar->getPercentage() < 100 && ticks < 2000) bar->setPercentage(loadingRate / 2 * float(++ticks));
    EXPECT_EQ(ticks, 1000);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_EQ(bar->getSprite()->getContentSize(), Size(100, 100));
    // Centred on the back picture's centre.
    EXPECT_EQ(bar->convertToWorldSpace({0, 0}), back->convertToWorldSpace({0, 0}));
}

}  // namespace
