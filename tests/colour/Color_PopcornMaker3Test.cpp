// The coloured popper bowl played on the simulated clock at 768 x 1024: oil and salt, the
// five colours with the lid waiting and the switch dead between them, the popping recorded
// for the box scene under the bowl's front, the second switch tap's two bursts with voices,
// a bowl released short of the popper, and Home before the last pop.
#include <string>

#include "PopHandover.h"
#include "cooking/PopperFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/colour/Color_PopcornMaker3.h"
#include "support/PlaceTables.h"

namespace {

using engine::Vec2;

class ColourPopperTest : public popper_test::PopperTest<Color_PopcornMaker3> {
  protected:
    Color_PopcornMaker3* enter() { return PopperTest::enter(&ScreenManager::onColor_PopcornMaker3); }
    const colour::ColourSteps& colours() const { return scene->getColourSteps(); }
    Vec2 lidWaiting() const { return {scene->getPopperFront()->getContentSize().width / 2, 1500}; }
    bool particleIs(int c) const {
        return colours().getPourParticle()->getTexture() ==
               engine::TextureCache::instance().addImage(colour::particlePicture(c));
    }
    // Oil, salt and the five colours; returns at the switch's hint.
    void cookToTheSwitch() {
        pourOilAndSalt();
        for (int c = 1; c <= colour::kColours; ++c) {
            pourKernels();
            waitForInput();
        }
    }
};

TEST_F(ColourPopperTest, FiveColoursThenTheSwitchTheBoxSceneGetsFiftyPiecesInColourOrder) {
    ASSERT_TRUE(GenerateSprite.empty());
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(scene->getPopperFront()->getLocalZOrder(), 51);
    EXPECT_TRUE(near(scene->getTapHint()->getPosition(), {400, 265}));
    for (int k = 1; k <= colour::kPieces; ++k) {
        const std::string stem = std::string(colour::colourName(colour::colourOfPiece(k))) + "_corn_piece";
        EXPECT_EQ(scene->getKernel(k)->getFileName().rfind(stem, 0), 0u) << k;
    }
    pourOilAndSalt();
    EXPECT_EQ(scene->getToolStep(), 3);

    for (int c = 1; c <= colour::kColours; ++c) {
        SCOPED_TRACE(testing::Message() << "colour " << c);
        EXPECT_EQ(scene->getToolStep(), c + 2);
        EXPECT_EQ(colours().getColorIndex(), c);
        EXPECT_TRUE(colours().getPile(c)->isVisible());
        EXPECT_TRUE(particleIs(c));
        // Between colours the lid waits above the bowl and the switch is not offered.
        EXPECT_TRUE(near(scene->getPopperLid()->getPosition(), lidWaiting()));
        tapNode(scene->getPowerSwitch());
        EXPECT_EQ(scene->getPowerSwitch()->getOpacity(), 255);
        EXPECT_TRUE(scene->isInputOn());

        pourKernels();
        atSince(0.5 + 2 * kFrame);
        EXPECT_TRUE(scene->getMask().isOn());
        EXPECT_EQ(scene->getCornBowl()->getLocalZOrder(), 1);
        atSince(1.8 + 2 * kFrame);  // the 1.3 s pour is over
        EXPECT_FALSE(scene->getMask().isOn());
        EXPECT_EQ(scene->getCornBowl()->getLocalZOrder(), 15);
        EXPECT_TRUE(near(colours().getPile(c)->getPosition(), {188, 100}));
        atSince(2.7 + 2 * kFrame);  // the colour's last kernel has landed
        for (int k = 1; k <= colour::kPieces; ++k) {
            const bool poured = colour::colourOfPiece(k) <= c;
            EXPECT_EQ(scene->getKernel(k)->isVisible(), poured) << k;
            if (poured) {
                EXPECT_TRUE(near(scene->getKernel(k)->getPosition(), places::popper::kernelRest(k))) << k;
            }
        }
        if (c < colour::kColours) {
            EXPECT_TRUE(near(scene->getPopperLid()->getPosition(), lidWaiting()));
            waitForInput();
            EXPECT_NEAR(since(), 3.9 + 1.0, 0.15);
        }
    }
    // After the fifth colour the lid drops on and the switch is offered.
    waitForInput();
    EXPECT_NEAR(since(), 4.3 + 0.3, 0.15);
    EXPECT_EQ(scene->getToolStep(), 8);
    const engine::Size front = scene->getPopperFront()->getContentSize();
    EXPECT_TRUE(near(scene->getPopperLid()->getPosition(), {front.width / 2, front.height / 2}));
    EXPECT_TRUE(scene->getTapHint()->isVisible());
    EXPECT_EQ(loopsStarted("Spill corn kernal.mp3"), 5);
    EXPECT_EQ(played("add corn kernels.mp3"), 1);
    EXPECT_EQ(played("particle.mp3"), 7);  // oil, salt and five colours, each with a voice
    EXPECT_EQ(praise(), 7);

    tapNode(scene->getPowerSwitch());
    waitForInput();
    EXPECT_EQ(scene->getToolStep(), 9);
    EXPECT_EQ(scene->getPopCount(), 50);

    // What the box scene reads, each piece on its target in reverse pop order.
    colour_test::expectPopsHandedOver([this](int p) { return scene->getKernel(p); },
                                      scene->getPopperFront()->getLocalZOrder());
    for (int p = 1; p <= colour::kPieces; ++p)
        EXPECT_TRUE(near(scene->getKernel(p)->getPosition(), places::popper::kernelRest(51 - p))) << p;

    // Off: a burst with a voice on the bowl 0.2 s later, then the finish's on Next.
    const int particles = played("particle.mp3"), voices = praise();
    tapNode(scene->getPowerSwitch());
    mark(2);
    atSince(0.2 - kFrame);
    EXPECT_EQ(played("particle.mp3"), particles);
    atSince(0.2 + kFrame);
    EXPECT_EQ(played("particle.mp3"), particles + 1);
    EXPECT_EQ(praise(), voices + 1);
    EXPECT_TRUE(hasBurst(scene->getPopperFront()));
    waitForInput();
    EXPECT_NEAR(since(), 2.0, 0.1);
    EXPECT_EQ(played("particle.mp3"), particles + 2);
    EXPECT_EQ(praise(), voices + 2);
    EXPECT_TRUE(scene->getTopMenu().nextButton->isVisible());
    tapNode(scene->getTopMenu().nextButton);
    seconds(0.45);
    EXPECT_TRUE(reachedTheBox());
    EXPECT_EQ(GenerateSprite.size(), 50u);
}

// Released short of the popper, the bowl comes back holding the colour of its step.
TEST_F(ColourPopperTest, ABowlReleasedShortComesBackWithItsColour) {
    ASSERT_NE(enter(), nullptr);
    pourOilAndSalt();
    pourKernels();
    waitForInput();
    pourKernels();
    waitForInput();
    ASSERT_EQ(colours().getColorIndex(), 3);
    drag(scene->getCornBowl(), {600, 700});
    EXPECT_FALSE(scene->isInputOn());
    waitForInput();
    EXPECT_TRUE(near(scene->getCornBowl()->getPosition(), {605, 652}));
    EXPECT_EQ(colours().getColorIndex(), 3);
    EXPECT_TRUE(colours().getPile(3)->isVisible());
    EXPECT_FALSE(colours().getPile(4)->isVisible());
    EXPECT_TRUE(particleIs(3));
    EXPECT_EQ(scene->getCornBowl()->getTag(), 10);
    pourKernels();
    waitForInput();
    EXPECT_EQ(colours().getColorIndex(), 4);
}

// Home before the 50th pop (here once a pop-up has given input back) leaves the pops made so
// far; the level screen clears them and nothing of the popper plays on.
TEST_F(ColourPopperTest, HomeBeforeTheLastPopLeavesAPartialListThatTheLevelScreenClears) {
    ASSERT_NE(enter(), nullptr);
    cookToTheSwitch();
    tapNode(scene->getPowerSwitch());
    waitUntil([this] { return scene->getPopCount() >= 20; });
    EXPECT_LT(GenerateSprite.size(), 50u);
    EXPECT_EQ(GenerateSprite.size(), std::size_t(scene->getPopCount()));
    RingIndex = 20;
    frames(1);
    tapNode(scene->getTopMenu().menuButton);
    seconds(0.3);
    tapNode(scene->getTopMenu().homeButton);
    trace.clear();
    seconds(1.5);
    EXPECT_EQ(runningScreen(), "LevelSelect");
    EXPECT_TRUE(GenerateSprite.empty());
    for (const std::string& line : events("effect.play"))
        EXPECT_EQ(line.find("Popcorn_Poppig"), std::string::npos);
}

}  // namespace
