// The popcorn machine played by touches where the props are drawn: the shutter, the oil,
// salt and bowl drops, tools going home, the shutter closing, the popping into the display,
// the switch off and Next; dead taps; leaving in the middle.
#include <gtest/gtest.h>

#include "CookingFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/cooking/PopcornMaker2.h"
#include "support/PlaceTables.h"

using cooking_test::PlaySceneTest;
using engine::Vec2;

namespace {

class PopcornMaker2Test : public PlaySceneTest {
  protected:
    PopcornMaker2* enterMachine() {
        isAdActive = false;
        PopcornMaker2* scene = enter<PopcornMaker2>(&ScreenManager::onPopcornMaker2);
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Runs until the scene offers `node` (touchable tag) with input on.
    void waitForOffer(PopcornMaker2* s, const engine::Node* node, double limit = 20) {
        ASSERT_TRUE(until(
            [&] { return node->getTag() == 10 && s->isInputOn() && !director().isInTransition(); }, limit))
            << "step " << s->getToolStep() << " at " << now();
    }
    // A position in the layer (= the surface on 768 × 1024) of a child point.
    static Vec2 world(const engine::Node* node, Vec2 local) {
        return node->getParent()->convertToWorldSpace(local);
    }
    static Vec2 placed(const engine::Node* node) { return world(node, node->getPosition()); }
    // Drags `tool` onto the drop zone's centre and lets go.
    void dropOnZone(PopcornMaker2* s, engine::Sprite* tool) { drag(tool, centreOf(s->getDropZone())); }
    void openShutterAndPourOil(PopcornMaker2* s) {
        waitForOffer(s, s->getShutter());
        tapNode(s->getShutter());
        waitForOffer(s, s->getOilBottle());
        dropOnZone(s, s->getOilBottle());
    }
    void pourEverything(PopcornMaker2* s) {
        openShutterAndPourOil(s);
        waitForOffer(s, s->getSaltShaker());
        dropOnZone(s, s->getSaltShaker());
        waitForOffer(s, s->getCornBowl());
        dropOnZone(s, s->getCornBowl());
    }
    static void expectNear(Vec2 a, Vec2 b, float tolerance = 0.5f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
    }
};

TEST_F(PopcornMaker2Test, AWholePlayFromTheShutterToNext) {
    PopcornMaker2* s = enterMachine();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(indexScene, 1);
    EXPECT_FALSE(s->isInputOn());

    // Step 1 on the first frame: the tap hint on the closed shutter; input comes on 0.3 s
    // later (and reaches the scene once the 1 s fade is over).
    at(0.25);
    EXPECT_EQ(s->getToolStep(), 1);
    EXPECT_TRUE(s->getTapHint()->isVisible());
    expectNear(s->getTapHint()->getPosition(), {354, 749});
    EXPECT_EQ(s->getShutter()->getTag(), 10);
    EXPECT_FALSE(s->isInputOn());
    at(0.35);
    EXPECT_TRUE(s->isInputOn());
    at(1.0 + kFrame);

    // The first shutter tap opens it and brings the oil in, without a new step.
    const Vec2 closed = s->shutterClosedAt();
    tapNode(s->getShutter());
    EXPECT_EQ(s->getShutter()->getOpacity(), 254);
    EXPECT_EQ(s->getShutter()->getTag(), 9);
    EXPECT_FLOAT_EQ(s->getShutter()->getPositionX(), closed.x - 160);
    EXPECT_FALSE(s->getTapHint()->isVisible());
    expectNear(s->getTapHint()->getPosition(), {324, 749});
    EXPECT_FALSE(s->isInputOn());
    const double tapped = now();
    at(tapped + 0.6);
    EXPECT_EQ(played("add oil.mp3"), 1);
    waitForOffer(s, s->getOilBottle(), 1.2);
    EXPECT_EQ(s->getToolStep(), 1);
    expectNear(placed(s->getOilBottle()), {650, 406});
    EXPECT_TRUE(s->getPointerHand()->isVisible());
    EXPECT_NEAR(s->getPointerHand()->getRotation(), 210, 0.01);

    // The oil: held picture, the hand at the drop hint, then the pour at P(511, 922).
    drag(s->getOilBottle(), centreOf(s->getDropZone()), 10, false);
    EXPECT_EQ(s->getOilBottle()->getTag(), 9);
    expectNear(placed(s->getOilBottle()), {511, 922});
    EXPECT_FALSE(s->getPointerHand()->isVisible());
    EXPECT_FALSE(s->isInputOn());
    const double oilDropped = now();
    touchUp(0, 0);  // the finger's release after the drop changes nothing
    frames(1);
    at(oilDropped + 0.55);
    EXPECT_EQ(s->getOilBottle()->getFileName(), "scene3_oil3.png");
    EXPECT_EQ(s->getOilBottle()->getLocalZOrder(), 14);
    at(oilDropped + 0.65);
    EXPECT_TRUE(s->getOilStream()->isVisible());
    EXPECT_EQ(loopsStarted("pour_milk.mp3"), 1);
    at(oilDropped + 3.45);
    EXPECT_FALSE(s->getOilStream()->isVisible());
    EXPECT_EQ(stops(), 1);
    at(oilDropped + 3.55);
    EXPECT_EQ(s->getOilBottle()->getLocalZOrder(), 16);

    // Step 2: the salt comes in with its voice and is shaken at P(450, 908).
    waitForOffer(s, s->getSaltShaker());
    EXPECT_EQ(s->getToolStep(), 2);
    EXPECT_EQ(s->getOilBottle()->getFileName(), "scene3_oil1.png");
    expectNear(placed(s->getOilBottle()), {1200, 403});
    expectNear(placed(s->getSaltShaker()), {603, 344});
    EXPECT_EQ(played("add salt.mp3"), 1);
    dropOnZone(s, s->getSaltShaker());
    expectNear(placed(s->getSaltShaker()), {450, 908});
    const double saltDropped = now();
    at(saltDropped + 1.05);
    EXPECT_TRUE(s->getSaltParticle()->isVisible());
    EXPECT_EQ(loopsStarted("add_powder.mp3"), 1);

    // Step 3: the bowl tips over the kettle; the overlay shows it through the mouth while
    // the fifty kernels fall in, 0.2 s apart, for 10.2 s.
    waitForOffer(s, s->getCornBowl());
    EXPECT_EQ(s->getToolStep(), 3);
    EXPECT_EQ(played("add corn kernels.mp3"), 1);
    expectNear(placed(s->getCornBowl()), {624, 286});
    dropOnZone(s, s->getCornBowl());
    const double bowlDropped = now();
    at(bowlDropped + 0.55);
    EXPECT_EQ(s->getCornBowl()->getLocalZOrder(), 1);
    EXPECT_TRUE(s->getMask().isOn());
    EXPECT_TRUE(s->getPourBowl()->isVisible());
    EXPECT_EQ(loopsStarted("Spill corn kernal.mp3"), 1);
    expectNear(s->kernel(50)->getPosition(), {284, 436});
    const int buttons = played("button.mp3");
    backKey();  // input is off while pouring: no exit dialog
    EXPECT_EQ(played("button.mp3"), buttons);
    EXPECT_FALSE(s->getTopMenu().topMenu->isEnabled());
    at(bowlDropped + 0.5 + 0.45);
    expectNear(s->kernel(1)->getPosition(), places::machine::kernelRest(1));
    at(bowlDropped + 0.5 + 10.15);
    EXPECT_TRUE(s->getMask().isOn());
    EXPECT_TRUE(s->getCornPile()->isVisible());
    at(bowlDropped + 0.5 + 10.25);
    for (int k = 1; k <= 50; ++k) expectNear(s->kernel(k)->getPosition(), places::machine::kernelRest(k));
    EXPECT_FALSE(s->getMask().isOn());
    EXPECT_FALSE(s->getPourBowl()->isVisible());
    EXPECT_FALSE(s->getCornPile()->isVisible());
    EXPECT_EQ(s->getCornBowl()->getLocalZOrder(), 16);

    // Step 4: the shutter closes; step 5 follows 0.2 s later with the hint on the switch.
    waitForOffer(s, s->getShutter());
    EXPECT_EQ(s->getToolStep(), 4);
    EXPECT_TRUE(s->getTapHint()->isVisible());
    expectNear(placed(s->getCornBowl()), {1200, 286});
    tapNode(s->getShutter());
    expectNear(s->getShutter()->getPosition(), closed);
    expectNear(s->getTapHint()->getPosition(), {450, 658});
    waitForOffer(s, s->getPowerSwitch(), 0.6);
    EXPECT_EQ(s->getToolStep(), 5);

    // Step 5: switched on; the popping starts 1 s later. Kernel k hops to the spot of
    // kernel 51 − k and goes; piece k lands on its own display target.
    tapNode(s->getPowerSwitch());
    EXPECT_EQ(s->getPowerSwitch()->getFileName(), "scene2_machine_off.png");
    const double on = now();
    at(on + 0.95);
    EXPECT_EQ(loopsStarted("Popcorn_Poppig.mp3"), 0);
    at(on + 1.0 + kFrame);
    EXPECT_EQ(loopsStarted("Popcorn_Poppig.mp3"), 1);
    const double popping = now();
    const int taps = played("button.mp3");
    tapNode(s->getPowerSwitch());  // used while popping: nothing
    EXPECT_EQ(played("button.mp3"), taps);
    at(popping + 0.31);
    EXPECT_FALSE(s->kernel(1)->isVisible());
    expectNear(s->kernel(1)->getPosition(), places::machine::kernelRest(50));
    EXPECT_TRUE(s->piece(1)->isVisible());
    expectNear(s->piece(1)->getPosition(), places::machine::pieceRest(1));
    EXPECT_TRUE(s->kernel(2)->isVisible());
    EXPECT_FALSE(s->piece(5)->isVisible());
    at(popping + 5.25);
    for (int k = 1; k <= 50; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(s->kernel(k)->isVisible());
        expectNear(s->kernel(k)->getPosition(), places::machine::kernelRest(51 - k));
        EXPECT_TRUE(s->piece(k)->isVisible());
        expectNear(s->piece(k)->getPosition(), places::machine::pieceRest(k));
    }
    const int stopsBefore = stops();
    at(popping + 5.35);
    EXPECT_EQ(stops(), stopsBefore + 1);

    // Step 6: switched off; stars on the machine, then the finish reveals Next.
    waitForOffer(s, s->getPowerSwitch(), 1.0);
    EXPECT_EQ(s->getToolStep(), 6);
    tapNode(s->getPowerSwitch());
    EXPECT_EQ(s->getPowerSwitch()->getFileName(), "scene2_machine_on.png");
    const double off = now();
    const int bursts = played("particle.mp3");
    at(off + 0.25);
    EXPECT_EQ(played("particle.mp3"), bursts + 1);
    at(off + 0.7 + 0.95);
    EXPECT_FALSE(s->getTopMenu().nextButton->isVisible());
    at(off + 0.7 + 1.05);
    EXPECT_TRUE(s->getTopMenu().nextButton->isVisible());
    EXPECT_TRUE(s->isInputOn());
    EXPECT_EQ(s->getToolStep(), 6);

    tapNode(s->getTopMenu().nextButton);
    seconds(0.5);
    EXPECT_EQ(runningScreen(), "PopconAddTheBox");
}

// A tap on a control or tool that is not offered, or beside the offered one, does nothing.
TEST_F(PopcornMaker2Test, TapsOnWhatIsNotOfferedDoNothing) {
    PopcornMaker2* s = enterMachine();
    ASSERT_NE(s, nullptr);
    waitForOffer(s, s->getShutter());
    const int sounds = played("button.mp3");
    // Beside the machine: nothing; then on the shutter (the switch sits inside its box, so
    // this tap on the switch opens the shutter).
    tap(600, 150);
    EXPECT_EQ(s->getShutter()->getOpacity(), 255);
    EXPECT_EQ(played("button.mp3"), sounds);
    tapNode(s->getPowerSwitch());
    EXPECT_EQ(s->getPowerSwitch()->getOpacity(), 255);
    EXPECT_EQ(s->getShutter()->getOpacity(), 254);
    EXPECT_EQ(played("button.mp3"), sounds + 1);

    // Not offered while the oil comes in; the shutter is used now.
    tapNode(s->getShutter());
    tapNode(s->getOilBottle());
    EXPECT_FALSE(s->isDraggingTool());
    waitForOffer(s, s->getOilBottle());
    // Beside the bottle, on the salt waiting off screen, on the shutter: nothing.
    const Vec2 bottle = centreOf(s->getOilBottle());
    tap(bottle.x - 200, bottle.y);
    tapNode(s->getShutter());
    tapNode(s->getPowerSwitch());
    EXPECT_FALSE(s->isDraggingTool());
    EXPECT_EQ(s->getShutter()->getOpacity(), 254);
    EXPECT_FLOAT_EQ(s->getShutter()->getPositionX(), s->shutterClosedAt().x - 160);
    EXPECT_EQ(s->getPowerSwitch()->getOpacity(), 255);
    EXPECT_EQ(played("button.mp3"), sounds + 1);
    EXPECT_EQ(s->getToolStep(), 1);
}

// Each tool let go short of the drop zone goes home in 0.5 s with its resting picture, and
// the hand points at it again 0.3 s after it is back.
TEST_F(PopcornMaker2Test, ToolsLetGoShortOfTheKettleGoHome) {
    PopcornMaker2* s = enterMachine();
    ASSERT_NE(s, nullptr);
    waitForOffer(s, s->getShutter());
    tapNode(s->getShutter());
    struct Case {
        const char* name;
        engine::Sprite* tool;
        Vec2 home, hint;
        const char* resting;
    } cases[] = {
        {"oil", s->getOilBottle(), {650, 406}, {649, 639}, "scene3_oil1.png"},
        {"salt", s->getSaltShaker(), {603, 344}, {603, 500}, "scene3_salt1.png"},
        {"bowl", s->getCornBowl(), {624, 286}, {616, 436}, "scene1_bowl1_back.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        waitForOffer(s, c.tool);
        drag(c.tool, {620, 620}, 6, false);
        EXPECT_TRUE(s->isDraggingTool());
        expectNear(placed(s->getPointerHand()), {367, 857}, 10.5f);  // bobbing
        if (c.tool != s->getCornBowl()) {
            EXPECT_NE(c.tool->getFileName(), c.resting);
        }
        touchUp(620, 620);
        frames(1);
        const double released = now();
        EXPECT_FALSE(s->isDraggingTool());
        EXPECT_FALSE(s->isInputOn());
        EXPECT_FALSE(s->getPointerHand()->isVisible());
        EXPECT_EQ(c.tool->getTag(), 10);
        tapNode(c.tool);  // ignored on its way home
        EXPECT_FALSE(s->isDraggingTool());
        at(released + 0.5 + kFrame);
        expectNear(placed(c.tool), c.home);
        EXPECT_EQ(c.tool->getFileName(), c.resting);
        EXPECT_TRUE(s->getPointerHand()->isVisible());
        expectNear(s->getPointerHand()->getPosition(), c.hint, 10.5f);
        EXPECT_FALSE(s->isInputOn());
        at(released + 0.8 + 2 * kFrame);
        EXPECT_TRUE(s->isInputOn());
        dropOnZone(s, c.tool);
        EXPECT_EQ(c.tool->getTag(), 9);
    }
}

// Home while the bowl is held: the level screen follows, and a drop made during the fade starts no sound and
// no step of the old scene.
TEST_F(PopcornMaker2Test, LeavingMidStepLeavesNothingBehind) {
    PopcornMaker2* t = enterMachine();
    ASSERT_NE(t, nullptr);
    openShutterAndPourOil(t);
    waitForOffer(t, t->getSaltShaker());
    dropOnZone(t, t->getSaltShaker());
    waitForOffer(t, t->getCornBowl());
    drag(t->getCornBowl(), {620, 620}, 4, false);  // held
    ASSERT_TRUE(t->isDraggingTool());
    t->onHome(nullptr);
    const int stopped = stops();
    const int spills = played("Spill corn kernal.mp3"), voices = played("add corn kernels.mp3");
    const int bursts = played("particle.mp3");
    touchMove(centreOf(t->getDropZone()).x, centreOf(t->getDropZone()).y);
    frames(1);
    seconds(12);
    EXPECT_EQ(runningScreen(), "LevelSelect");
    EXPECT_EQ(stops(), stopped);
    EXPECT_EQ(played("Spill corn kernal.mp3"), spills);
    EXPECT_EQ(played("add corn kernels.mp3"), voices);
    EXPECT_EQ(played("Popcorn_Poppig.mp3"), 0);
    EXPECT_LE(played("particle.mp3"), bursts + 1);  // the level screen's own burst at most
}

}  // namespace
