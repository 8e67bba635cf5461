// The coloured popcorn machine on the simulated clock: the fifty names it leaves as it is
// built, the five colour pours into the kettle, the shutter hint after the fifth, the
// popping with its sound and the stacking order for the box scene, the bowl's return keeping
// its colour, and Home leaving the full list for the level screen to clear.
#include <gtest/gtest.h>

#include "cooking/CookingFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/colour/Color_PopcornMaker2.h"
#include "support/PlaceTables.h"

using engine::Vec2;

namespace {

class ColourMachineTest : public cooking_test::PlaySceneTest {
  protected:
    Color_PopcornMaker2* enterMachine() {
        isAdActive = false;
        machine = enter<Color_PopcornMaker2>(&ScreenManager::onColor_PopcornMaker2);
        return machine;
    }
    const colour::ColourSteps& colours() const { return machine->getColourSteps(); }
    // Runs until `node` is offered with input on (and the entry fade is over).
    bool offered(const engine::Node* node, double limit = 20) {
        return until(
            [&] { return node->getTag() == 10 && machine->isInputOn() && !director().isInTransition(); },
            limit);
    }
    Vec2 dropPoint() const { return centreOf(machine->getDropZone()); }
    // Shutter open, oil and salt in: the first colour is on its way.
    void toColours() {
        ASSERT_TRUE(offered(machine->getShutter()));
        tapNode(machine->getShutter());
        ASSERT_TRUE(offered(machine->getOilBottle()));
        drag(machine->getOilBottle(), dropPoint());
        ASSERT_TRUE(offered(machine->getSaltShaker()));
        drag(machine->getSaltShaker(), dropPoint());
        ASSERT_TRUE(offered(machine->getCornBowl()));
    }
    bool particleShows(int c) const {
        return colours().getPourParticle()->getTexture() ==
               engine::TextureCache::instance().addImage(colour::particlePicture(c));
    }
    static bool isName(const std::string& name, const std::string& stem, char lowest, char highest) {
        return name.size() == stem.size() + 5 && name.rfind(stem, 0) == 0 &&
               name.substr(stem.size() + 1) == ".png" && name[stem.size()] >= lowest &&
               name[stem.size()] <= highest;
    }

    Color_PopcornMaker2* machine = nullptr;
};

TEST_F(ColourMachineTest, FiveColoursPopIntoTheDisplayAndAreHandedToTheBox) {
    ASSERT_TRUE(GenerateSprite.empty());
    ASSERT_NE(enterMachine(), nullptr);
    // Built: fifty popcorn names, ten of each colour in the colour order, numbers 1 to 5,
    // each the picture of its hidden piece behind the display; the kernels in their colours.
    ASSERT_EQ(GenerateSprite.size(), 50u);
    for (int k = 1; k <= colour::kPieces; ++k) {
        SCOPED_TRACE(k);
        const std::string colourName = colour::colourName(colour::colourOfPiece(k));
        const std::string& name = GenerateSprite[std::size_t(k - 1)];
        EXPECT_TRUE(isName(name, colourName + "_pop", '1', '5')) << name;
        EXPECT_EQ(machine->piece(k)->getFileName(), name);
        EXPECT_FALSE(machine->piece(k)->isVisible());
        EXPECT_TRUE(isName(machine->kernel(k)->getFileName(), colourName + "_corn_piece", '1', '5'));
        EXPECT_TRUE(machine->kernel(k)->isVisible());
    }
    EXPECT_EQ(colours().getColorIndex(), 0);
    EXPECT_TRUE(particleShows(1));
    toColours();
    EXPECT_EQ(played("add corn kernels.mp3"), 1);

    for (int c = 1; c <= colour::kColours; ++c) {
        SCOPED_TRACE(testing::Message() << "colour " << c);
        if (c > 1) {
            ASSERT_TRUE(offered(machine->getCornBowl()));
        }
        EXPECT_EQ(machine->getToolStep(), c + 2);
        EXPECT_EQ(colours().getColorIndex(), c);
        for (int p = 1; p <= colour::kColours; ++p) EXPECT_EQ(colours().getPile(p)->isVisible(), p == c) << p;
        EXPECT_TRUE(particleShows(c));
        EXPECT_EQ(machine->getShutter()->getTag(), 9);  // not offered between colours

        drag(machine->getCornBowl(), dropPoint());
        const double dropped = now();
        at(dropped + 0.55);
        EXPECT_TRUE(machine->getMask().isOn());
        EXPECT_EQ(machine->getCornBowl()->getLocalZOrder(), 1);
        EXPECT_TRUE(colours().getPourParticle()->isVisible());
        at(dropped + 0.5 + 1.1);  // half-way through the 2.2 s pour: the pile has slid 50
        EXPECT_NEAR(colours().getPile(c)->getPositionX(), 188 - 50, 2.5);
        at(dropped + 0.5 + 2.2 + 0.05);
        EXPECT_FALSE(machine->getMask().isOn());
        EXPECT_EQ(machine->getCornBowl()->getLocalZOrder(), 17);
        EXPECT_EQ(colours().getPile(c)->getPosition(), Vec2(188, 110));
        EXPECT_TRUE(colours().getPile(c)->isVisible());
        for (int k = 1; k <= colour::kPieces; ++k) {
            const int kc = colour::colourOfPiece(k);
            if (kc <= c) {
                EXPECT_EQ(machine->kernel(k)->getPosition(), places::machine::kernelRest(k)) << k;
            } else {
                EXPECT_EQ(machine->kernel(k)->getPosition(), Vec2(284, 436)) << k;
            }
        }
    }
    EXPECT_EQ(loopsStarted("Spill corn kernal.mp3"), 5);

    // After the fifth colour the bowl leaves and the shutter is offered: no further bowl.
    ASSERT_TRUE(offered(machine->getShutter(), 3));
    EXPECT_EQ(machine->getToolStep(), 8);
    EXPECT_TRUE(machine->getTapHint()->isVisible());
    EXPECT_EQ(machine->getCornBowl()->getPositionX(), machine->designPoint(1200, 0).x);
    EXPECT_EQ(colours().getColorIndex(), 5);
    tapNode(machine->getShutter());
    ASSERT_TRUE(offered(machine->getPowerSwitch(), 1));
    EXPECT_EQ(machine->getToolStep(), 9);

    // The switch: the popping sound from 1 s after the tap until all effects stop 5.3 s
    // later; each piece's depth is the negative of what the box scene reads in slot 51 − k.
    tapNode(machine->getPowerSwitch());
    ASSERT_TRUE(until([this] { return loopsStarted("Popcorn_Poppig.mp3") == 1; }, 1.1));
    const double popping = now();
    const int stopsAtStart = stops();
    EXPECT_EQ(Random_No1[0], 0);
    EXPECT_EQ(Random_No1[51], 0);
    for (int k = 1; k <= colour::kPieces; ++k) {
        SCOPED_TRACE(k);
        const int z = Random_No1[51 - k];
        EXPECT_GE(z, 1);
        EXPECT_LE(z, 49);
        EXPECT_EQ(machine->piece(k)->getLocalZOrder(), -z);
    }
    at(popping + 5.25);
    EXPECT_EQ(stops(), stopsAtStart);
    for (int k = 1; k <= colour::kPieces; ++k) {
        EXPECT_TRUE(machine->piece(k)->isVisible()) << k;
        EXPECT_EQ(machine->piece(k)->getPosition(), places::machine::pieceRest(k)) << k;
        EXPECT_FALSE(machine->kernel(k)->isVisible()) << k;
    }
    at(popping + 5.35);
    EXPECT_EQ(stops(), stopsAtStart + 1);

    ASSERT_TRUE(offered(machine->getPowerSwitch(), 1));
    EXPECT_EQ(machine->getToolStep(), 10);
    tapNode(machine->getPowerSwitch());
    engine::MenuItemImage* next = machine->getTopMenu().nextButton;
    ASSERT_TRUE(until([&] { return next->isVisible() && machine->isInputOn(); }, 2.5));
    tapNode(next);
    at(now() + 0.5);
    EXPECT_EQ(runningScreen(), "PopconAddTheBox");
    EXPECT_EQ(GenerateSprite.size(), 50u);
}

// A bowl let go away from the kettle goes home with the colour, pile and particle picture of
// its step; the same colour then pours.
TEST_F(ColourMachineTest, TheBowlLetGoKeepsItsColour) {
    ASSERT_NE(enterMachine(), nullptr);
    toColours();
    drag(machine->getCornBowl(), dropPoint());
    ASSERT_TRUE(offered(machine->getCornBowl()));
    ASSERT_EQ(colours().getColorIndex(), 2);
    drag(machine->getCornBowl(), {620, 620});
    const double released = now();
    at(released + 0.5 + kFrame);
    EXPECT_EQ(machine->getCornBowl()->getPosition(), machine->designPoint(624, 286));
    ASSERT_TRUE(offered(machine->getCornBowl(), 0.4));
    EXPECT_EQ(machine->getToolStep(), 4);
    EXPECT_EQ(colours().getColorIndex(), 2);
    EXPECT_TRUE(colours().getPile(2)->isVisible());
    EXPECT_FALSE(colours().getPile(1)->isVisible());
    EXPECT_TRUE(particleShows(2));
    drag(machine->getCornBowl(), dropPoint());
    at(now() + 0.5 + 2.25);
    for (int k = 11; k <= 20; ++k)
        EXPECT_EQ(machine->kernel(k)->getPosition(), places::machine::kernelRest(k)) << k;
    EXPECT_EQ(machine->kernel(21)->getPosition(), Vec2(284, 436));
}

// Home between colours leaves the full list of names the scene wrote when it was built (and
// no stacking order); the level screen clears the list, and none of the machine's sounds
// follow it.
TEST_F(ColourMachineTest, HomeLeavesTheBuiltListForTheLevelScreenToClear) {
    ASSERT_NE(enterMachine(), nullptr);
    toColours();
    drag(machine->getCornBowl(), dropPoint());
    ASSERT_TRUE(offered(machine->getCornBowl()));
    EXPECT_EQ(GenerateSprite.size(), 50u);
    machine->onHome(nullptr);
    const std::size_t playedBefore = events("effect.play").size();
    seconds(1.5);
    EXPECT_EQ(runningScreen(), "LevelSelect");
    EXPECT_TRUE(GenerateSprite.empty());
    for (int i = 0; i <= 51; ++i) EXPECT_EQ(Random_No1[i], 0) << i;
    const std::vector<std::string> after = events("effect.play");
    for (std::size_t i = playedBefore; i < after.size(); ++i) {
        EXPECT_EQ(after[i].find("Spill corn kernal"), std::string::npos) << after[i];
        EXPECT_EQ(after[i].find("add corn kernels"), std::string::npos) << after[i];
    }
}

}  // namespace
