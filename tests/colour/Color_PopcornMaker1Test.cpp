// The coloured pan played on the simulated clock: the whole play from the maker choice's
// switch to Next, what it leaves for the box scene, and leaving with Home while it pops.
#include <set>

#include "PopHandover.h"
#include "cooking/CookingFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/colour/Color_PopcornMaker1.h"
#include "support/PlaceTables.h"

using engine::Vec2;

namespace {

class ColourPanTest : public cooking_test::PlaySceneTest {
  protected:
    Color_PopcornMaker1* enterPan() {
        pan = enter<Color_PopcornMaker1>(&ScreenManager::onColor_PopcornMaker1);
        return pan;
    }
    const colour::ColourSteps& colours() const { return pan->getColourSteps(); }
    Vec2 P(float x, float y) const { return pan->designPoint(x, y); }
    Vec2 dropPoint() const { return centreOf(pan->getDropZone()); }
    bool waitInput(double limit = 30) {
        return until([this] { return pan->isInputOn(); }, limit);
    }
    Vec2 lidWaiting() const { return {pan->getPanFront()->getContentSize().width / 2, 1500}; }

    // Knob on, oil and salt: the first colour is offered.
    void toColours() {
        ASSERT_TRUE(waitInput());
        tapNode(pan->getStoveKnob());
        ASSERT_TRUE(waitInput());
        drag(pan->getOilBottle(), dropPoint());
        ASSERT_TRUE(until([this] { return pan->getToolStep() == 2; }));
        ASSERT_TRUE(waitInput());
        drag(pan->getSaltShaker(), dropPoint());
        ASSERT_TRUE(until([this] { return pan->getToolStep() == 3; }));
        ASSERT_TRUE(waitInput());
    }
    // Drops the bowl; returns the time of the drop.
    double dropBowl() {
        drag(pan->getCornBowl(), dropPoint());
        return now();
    }
    // The five colours poured; returns the time of the fifth drop.
    double pourColours() {
        double dropped = 0;
        for (int c = 1; c <= colour::kColours; ++c) {
            EXPECT_TRUE(waitInput()) << c;
            dropped = dropBowl();
        }
        return dropped;
    }

    Color_PopcornMaker1* pan = nullptr;
};

TEST_F(ColourPanTest, TheColouredPanIsPlayedFromTheKnobToNext) {
    ASSERT_TRUE(GenerateSprite.empty());
    ASSERT_NE(enterPan(), nullptr);
    EXPECT_EQ(pan->getPanFront()->getLocalZOrder(), 52);
    EXPECT_EQ(pan->getCornPile(), nullptr);
    for (int k = 1; k <= colour::kPieces; ++k) {
        const std::string stem = std::string(colour::colourName(colour::colourOfPiece(k))) + "_corn_piece";
        EXPECT_EQ(pan->kernel(k)->getFileName().rfind(stem, 0), 0u) << k;
        EXPECT_FALSE(pan->kernel(k)->isVisible());
    }
    toColours();
    EXPECT_EQ(played("add corn kernels.mp3"), 1);

    for (int c = 1; c <= colour::kColours; ++c) {
        SCOPED_TRACE(testing::Message() << "colour " << c);
        if (c > 1) {
            ASSERT_TRUE(waitInput());
        }
        EXPECT_EQ(pan->getToolStep(), c + 2);
        EXPECT_EQ(colours().getColorIndex(), c);
        EXPECT_TRUE(colours().getPile(c)->isVisible());
        EXPECT_EQ(colours().getPourParticle()->getTexture(),
                  engine::TextureCache::instance().addImage(colour::particlePicture(c)));
        // The knob is not offered between colours, and the lid waits above the pan.
        EXPECT_EQ(pan->getStoveKnob()->getTag(), 9);
        tapNode(pan->getStoveKnob());
        EXPECT_TRUE(pan->isInputOn());
        EXPECT_EQ(pan->getPanLid()->getPosition(), lidWaiting());

        const double dropped = dropBowl();
        at(dropped + 0.6);
        EXPECT_TRUE(pan->getMask().isOn());
        EXPECT_EQ(pan->getCornBowl()->getLocalZOrder(), 1);
        // 0.5 s to the pour point, 1.3 s pour: the overlay goes, the bowl stands at z 12.
        at(dropped + 1.85);
        EXPECT_FALSE(pan->getMask().isOn());
        EXPECT_EQ(pan->getCornBowl()->getLocalZOrder(), 12);
        EXPECT_FLOAT_EQ(colours().getPile(c)->getScaleX(), 1.1f);
        EXPECT_EQ(colours().getPile(c)->getPosition(), Vec2(188, 100));
        // Ten kernels of this colour are in the pan, on their own places.
        at(dropped + 3.6);
        for (int k = 1; k <= colour::kPieces; ++k) {
            const bool poured = colour::colourOfPiece(k) <= c;
            EXPECT_EQ(pan->kernel(k)->isVisible(), poured) << k;
            if (poured) {
                EXPECT_EQ(pan->kernel(k)->getPosition(), places::pan::kernelRest(k)) << k;
            }
        }
    }
    EXPECT_EQ(loopsStarted("Spill corn kernal.mp3"), 5);
    EXPECT_EQ(played("add corn kernels.mp3"), 1);

    // After the fifth colour no step follows: the lid slides on 1.3 s after the pour began
    // and the popping starts 2 s after it is on.
    const double fifth = now() - 3.6;
    const engine::Size front = pan->getPanFront()->getContentSize();
    at(fifth + 0.5 + 1.3 + 0.05);
    EXPECT_NE(pan->getPanLid()->getPosition(), lidWaiting());
    at(fifth + 0.5 + 2.3 + 0.05);
    EXPECT_EQ(pan->getPanLid()->getPosition(), Vec2(front.width / 2, front.height / 2));
    EXPECT_EQ(loopsStarted("Popcorn_Poppig.mp3"), 0);
    ASSERT_TRUE(until([this] { return loopsStarted("Popcorn_Poppig.mp3") == 1; }, 2.5));
    EXPECT_EQ(pan->getToolStep(), 7);

    ASSERT_TRUE(until([this] { return pan->getPopCount() == 50; }, 8));
    EXPECT_EQ(pan->getToolStep(), 7);
    ASSERT_TRUE(until([this] { return pan->getToolStep() == 8; }, 1.2));

    // What the box scene reads: 50 names, ten of each colour in order, pictures 1 to 4, and
    // each piece's z (1 to 49) under its index, below the pan's rim.
    colour_test::expectPopsHandedOver([this](int p) { return pan->kernel(p); },
                                      pan->getPanFront()->getLocalZOrder());

    // Knob off, the finish, Next.
    ASSERT_TRUE(waitInput(2));
    EXPECT_TRUE(pan->getTapHint()->isVisible());
    tapNode(pan->getStoveKnob());
    engine::MenuItemImage* next = pan->getTopMenu().nextButton;
    ASSERT_TRUE(until([&] { return next->isVisible(); }, 4));
    ASSERT_TRUE(waitInput(0.1));
    tapNode(next);
    at(now() + 0.5);
    EXPECT_EQ(runningScreen(), "PopconAddTheBox");
    EXPECT_EQ(GenerateSprite.size(), 50u);
}

// Home in the middle of the popping leaves the pops made so far; the level screen clears
// them, and nothing of the pan plays on.
TEST_F(ColourPanTest, HomeWhilePoppingLeavesAPartialListThatTheLevelScreenClears) {
    ASSERT_NE(enterPan(), nullptr);
    toColours();
    pourColours();
    ASSERT_TRUE(until([this] { return pan->getPopCount() >= 20; }, 10));
    const std::size_t popped = GenerateSprite.size();
    EXPECT_GE(popped, 20u);
    EXPECT_LT(popped, 50u);
    // Home's handler (the menu itself is off while the pan pops on its own).
    pan->onHome(nullptr);
    const int playedBefore = int(events("effect.play").size());
    EXPECT_GE(stops(), 1);
    seconds(1.5);
    EXPECT_EQ(runningScreen(), "LevelSelect");
    EXPECT_TRUE(GenerateSprite.empty());
    // Only the level screen's own sounds after the switch, none of the pan's.
    for (std::size_t i = std::size_t(playedBefore); i < events("effect.play").size(); ++i) {
        const std::string& line = events("effect.play")[i];
        EXPECT_EQ(line.find("Popcorn_Poppig"), std::string::npos) << line;
    }
}

}  // namespace
