// The electric popper bowl played on the simulated clock at 768 x 1024 (design points are
// pixels there): the whole play by touches, the pour path of the oil, returns home, the
// dead switch before the lid and while popping, the frozen heating glow, the landing order
// of the pops, and leaving with Home. (The drop by the tool's box: ToolDropTest.cpp.)
#include <set>
#include <string>
#include <vector>

#include "PopperFixture.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "support/PlaceTables.h"

namespace {

using engine::Vec2;

class PopcornMaker3Test : public popper_test::PopperTest<PopcornMaker3> {
  protected:
    PopcornMaker3* enter() { return PopperTest::enter(&ScreenManager::onPopcornMaker3); }
    // The oil, salt and kernel steps as a player plays them; returns at step 4's hint.
    void cookToTheSwitch() {
        pourOilAndSalt();
        pourKernels();
        waitForInput();
    }
};

TEST_F(PopcornMaker3Test, AWholePlayFromOilToNext) {
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(indexScene, 1);
    EXPECT_EQ(scene->getToolStep(), 1);
    EXPECT_TRUE(near(scene->getOilBottle()->getPosition(), {700, 606}));
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_TRUE(near(scene->getPointerHand()->getPosition(), {698, 824}, 10.5f));
    EXPECT_EQ(played("add oil.mp3"), 1);

    // Oil: held picture, the hand moves to the bowl, the drop tilts it at pourPath[5].
    drag(scene->getOilBottle(), {600, 606}, 10, false);
    EXPECT_EQ(scene->getOilBottle()->getFileName(), "scene3_oil2.png");
    EXPECT_TRUE(near(scene->getPointerHand()->getPosition(), {393, 573}, 10.5f));
    touchMove(480, 606);
    frames(1);
    mark();
    touchUp(480, 606);
    frames(1);
    EXPECT_EQ(scene->getOilBottle()->getTag(), 9);
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    atSince(0.5 + kFrame);
    EXPECT_EQ(scene->getOilBottle()->getFileName(), "scene3_oil3.png");
    atSince(0.6 + kFrame);
    EXPECT_EQ(played("pour_milk.mp3"), 1);
    atSince(3.15);  // the first pass ends at 3.2 s with the oil at opacity 150
    EXPECT_NEAR(scene->getOilInBowl()->getOpacity(), 147, 3);
    bool burst = false;
    waitUntil([&] {
        burst = burst || hasBurst(scene->getPopperFront());
        return scene->isInputOn();
    });
    EXPECT_NEAR(since(), 8.2 + 0.7 + 0.3, 0.15);  // the oil's 8.2 s, the salt's entry and hint
    EXPECT_TRUE(burst);
    EXPECT_EQ(scene->getOilInBowl()->getOpacity(), 255);
    EXPECT_EQ(scene->getOilBottle()->getFileName(), "scene3_oil1.png");
    EXPECT_EQ(scene->getToolStep(), 2);
    EXPECT_EQ(played("particle.mp3"), 1);
    EXPECT_EQ(praise(), 1);
    EXPECT_EQ(played("add salt.mp3"), 1);

    // Salt.
    pourTool(scene->getSaltShaker(), {470, 600});
    atSince(0.5 + kFrame);
    EXPECT_EQ(scene->getSaltShaker()->getFileName(), "scene3_salt3.png");
    waitForInput();
    EXPECT_NEAR(since(), 5.1 + 0.7 + 0.3, 0.15);
    EXPECT_EQ(scene->getSaltInBowl()->getOpacity(), 255);
    EXPECT_EQ(scene->getSaltShaker()->getFileName(), "scene3_salt1.png");
    EXPECT_EQ(played("add_powder.mp3"), 1);
    EXPECT_EQ(played("add corn kernels.mp3"), 1);
    EXPECT_EQ(scene->getToolStep(), 3);

    // Kernels: the bowl tilts at the drop point, the kernels fall in, the lid drops on.
    pourTool(scene->getCornBowl(), {560, 652});
    atSince(0.5 + 2 * kFrame);
    EXPECT_TRUE(near(scene->getCornBowl()->getPosition(), {554, 702}));
    EXPECT_EQ(scene->getCornBowl()->getLocalZOrder(), 1);
    EXPECT_TRUE(scene->getMask().isOn());
    EXPECT_TRUE(scene->getPourBowl()->isVisible());
    EXPECT_EQ(played("Spill corn kernal.mp3"), 1);
    atSince(5.8 + 2 * kFrame);
    EXPECT_FALSE(scene->getMask().isOn());
    EXPECT_EQ(scene->getCornBowl()->getLocalZOrder(), 15);
    EXPECT_FALSE(scene->getPourBowl()->isVisible());
    waitForInput();
    EXPECT_NEAR(since(), 8.3 + 0.3, 0.15);
    for (int k = 1; k <= PopcornMaker3::kKernels; ++k) {
        EXPECT_TRUE(scene->getKernel(k)->isVisible());
        EXPECT_TRUE(near(scene->getKernel(k)->getPosition(), places::popper::kernelRest(k))) << k;
    }
    EXPECT_EQ(played("particle.mp3"), 3);
    EXPECT_EQ(praise(), 3);
    EXPECT_EQ(scene->getToolStep(), 4);
    const engine::Size front = scene->getPopperFront()->getContentSize();
    EXPECT_TRUE(near(scene->getPopperLid()->getPosition(), {front.width / 2, front.height / 2}));
    EXPECT_TRUE(scene->getTapHint()->isVisible());

    // Switch on: the glow animates, the popping sound loops, fifty pops.
    tapNode(scene->getPowerSwitch());
    mark(2);
    EXPECT_FALSE(scene->getTapHint()->isVisible());
    EXPECT_EQ(scene->getPowerSwitch()->getFileName(), "scene2_pop_bowl_on.png");
    EXPECT_EQ(scene->getPowerSwitch()->getOpacity(), 254);
    std::set<std::string> glowFrames;
    waitUntil([&] {
        glowFrames.insert(scene->getHeatingGlow()->getFileName());
        return scene->isInputOn();
    });
    EXPECT_NEAR(since(), 7.2 + 0.3, 0.15);
    EXPECT_EQ(glowFrames.size(), 17u);
    EXPECT_EQ(played("Popcorn_Poppig.mp3"), 1);
    EXPECT_EQ(scene->getPopCount(), 50);
    EXPECT_EQ(scene->getToolStep(), 5);

    // Switch off: the glow stops, the lid flies, Next shows a second later.
    tapNode(scene->getPowerSwitch());
    mark(2);
    EXPECT_EQ(scene->getPowerSwitch()->getFileName(), "scene2_pop_bowl_off.png");
    EXPECT_FALSE(scene->getTopMenu().nextButton->isVisible());
    waitForInput();
    EXPECT_NEAR(since(), 2.0, 0.1);
    EXPECT_TRUE(scene->getTopMenu().nextButton->isVisible());
    EXPECT_TRUE(near(scene->getPopperLid()->getPosition(), {front.width / 2, front.height + 1500}));
    EXPECT_EQ(played("particle.mp3"), 4);  // the bursts of oil, salt, kernels and Next
    EXPECT_EQ(praise(), 4);
    EXPECT_EQ(played("Popcorn_Poppig.mp3"), 1);
    tapNode(scene->getTopMenu().nextButton);
    EXPECT_FALSE(reachedTheBox());
    seconds(0.45);
    EXPECT_TRUE(reachedTheBox());
}

TEST_F(PopcornMaker3Test, EachOilPassRunsFromPourPathOneToTheDropPoint) {
    ASSERT_NE(enter(), nullptr);
    pourTool(scene->getOilBottle(), {480, 606});
    std::vector<int> visits;  // indices of pourPath the bottle stood on, in order
    for (int f = 0; f < 60 * 6; ++f) {
        for (int i = 1; i <= 5; ++i)
            if (near(scene->getOilBottle()->getPosition(), places::popper::pourPoint(i)) &&
                (visits.empty() || visits.back() != i))
                visits.push_back(i);
        frames(1);
    }
    EXPECT_EQ(visits, (std::vector<int>{5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
}

TEST_F(PopcornMaker3Test, AToolReleasedShortOfTheBowlGoesHomeWithItsRestingPicture) {
    struct Case {
        const char* tool;
        Vec2 shortOf, onto;
        Vec2 home;
        const char* resting;
    } cases[] = {
        {"oil", {520, 606}, {480, 606}, {700, 606}, "scene3_oil1.png"},
        {"salt", {500, 626}, {470, 600}, {665, 626}, "scene3_salt1.png"},
        {"kernels", {600, 700}, {560, 652}, {605, 652}, "scene1_bowl1_back.png"},
    };
    ASSERT_NE(enter(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        engine::Sprite* tool = scene->getToolStep() == 1   ? scene->getOilBottle()
                               : scene->getToolStep() == 2 ? scene->getSaltShaker()
                                                           : scene->getCornBowl();
        drag(tool, c.shortOf);
        EXPECT_FALSE(scene->isInputOn());
        EXPECT_FALSE(scene->getPointerHand()->isVisible());
        // Touches on the way home are ignored.
        mark();
        tapNode(tool);
        at(now() + 0.5 - 2 * kFrame);
        EXPECT_TRUE(near(tool->getPosition(), c.home));
        EXPECT_EQ(tool->getFileName(), c.resting);
        waitForInput();
        EXPECT_NEAR(since(), 0.5 + 0.3, 0.05);
        EXPECT_TRUE(scene->getPointerHand()->isVisible());
        EXPECT_EQ(tool->getTag(), 10);
        // And it can be picked up again and poured.
        const int step = scene->getToolStep();
        pourTool(tool, c.onto);
        EXPECT_EQ(tool->getTag(), 9);
        waitForInput();
        EXPECT_EQ(scene->getToolStep(), step + 1);
    }
}

TEST_F(PopcornMaker3Test, UntaggedOrMissedTouchesDoNothing) {
    ASSERT_NE(enter(), nullptr);
    // The salt shaker and the bowl wait off screen; the switch is not offered yet; a touch
    // beside the bottle misses it.
    for (Vec2 p : {world(scene->getPowerSwitch()), Vec2(300, 900), Vec2(700, 380)}) {
        tap(p.x, p.y);
        EXPECT_TRUE(scene->isInputOn());
        EXPECT_FALSE(scene->isDraggingTool());
    }
    EXPECT_EQ(scene->getPowerSwitch()->getOpacity(), 255);
    EXPECT_EQ(played("button.mp3"), 0);
    EXPECT_EQ(scene->getOilBottle()->getFileName(), "scene3_oil1.png");
}

TEST_F(PopcornMaker3Test, TheSwitchIsDeadBeforeTheLidHasLandedAndWhilePopping) {
    ASSERT_NE(enter(), nullptr);
    pourTool(scene->getOilBottle(), {480, 606});
    waitForInput();
    pourTool(scene->getSaltShaker(), {470, 600});
    waitForInput();
    pourTool(scene->getCornBowl(), {560, 652});
    // While the kernels fall and the lid comes down, taps on the switch go nowhere (input
    // off, the switch untagged).
    for (int i = 0; i < 7; ++i) {
        seconds(1);
        tapNode(scene->getPowerSwitch());
        EXPECT_EQ(scene->getPowerSwitch()->getOpacity(), 255) << i;
    }
    waitForInput();
    ASSERT_EQ(scene->getToolStep(), 4);
    tapNode(scene->getPowerSwitch());
    ASSERT_EQ(scene->getPowerSwitch()->getOpacity(), 254);
    // While the kernels pop, even with input back on (a pop-up closing), it stays dead.
    RingIndex = 20;
    frames(1);
    for (int i = 0; i < 6; ++i) {
        seconds(0.5);
        tapNode(scene->getPowerSwitch());
        EXPECT_EQ(scene->getPowerSwitch()->getFileName(), "scene2_pop_bowl_on.png") << i;
        EXPECT_EQ(scene->getPopperLid()->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(scene->getToolStep(), 4);
}

TEST_F(PopcornMaker3Test, PopsLandInReverseTargetOrderAndTheGlowFreezesOnItsFrame) {
    ASSERT_NE(enter(), nullptr);
    std::set<std::string> kernelPictures;
    for (int k = 1; k <= PopcornMaker3::kKernels; ++k)
        kernelPictures.insert(scene->getKernel(k)->getFileName());
    EXPECT_EQ(kernelPictures,
              (std::set<std::string>{"scene1_corn_bow1.png", "scene1_corn_bow2.png", "scene1_corn_bow3.png",
                                     "scene1_corn_bow4.png", "scene1_corn_bow5.png"}));

    cookToTheSwitch();
    tapNode(scene->getPowerSwitch());
    // The first pop lands on target 50, the second on 49, ...
    waitUntil([this] { return scene->getPopCount() >= 2; });
    seconds(0.45);
    EXPECT_TRUE(near(scene->getKernel(1)->getPosition(), places::popper::kernelRest(50)));
    EXPECT_TRUE(near(scene->getKernel(2)->getPosition(), places::popper::kernelRest(49)));
    waitForInput();
    std::set<std::string> popped;
    for (int k = 1; k <= PopcornMaker3::kKernels; ++k) {
        EXPECT_TRUE(near(scene->getKernel(k)->getPosition(), places::popper::kernelRest(51 - k))) << k;
        popped.insert(scene->getKernel(k)->getFileName());
    }
    EXPECT_EQ(scene->getPopTarget(), 0);
    EXPECT_EQ(popped, (std::set<std::string>{"normal_popcorn_1.png", "normal_popcorn_2.png",
                                             "normal_popcorn_3.png", "normal_popcorn_4.png"}));

    // Off at a frame other than the first: the glow stays on it.
    seconds(0.35);
    tapNode(scene->getPowerSwitch());
    const std::string frozen = scene->getHeatingGlow()->getFileName();
    EXPECT_EQ(scene->getHeatingGlow()->getNumberOfRunningActions(), 0u);
    seconds(2.5);
    EXPECT_EQ(scene->getHeatingGlow()->getFileName(), frozen);
    EXPECT_EQ(played("Popcorn_Poppig.mp3"), 1);
}

TEST_F(PopcornMaker3Test, HomeAtAHintLeavesNoSoundOrScriptBehind) {
    ASSERT_NE(enter(), nullptr);
    pourTool(scene->getOilBottle(), {480, 606});
    waitForInput();
    tapNode(scene->getTopMenu().menuButton);
    seconds(0.3);
    tapNode(scene->getTopMenu().homeButton);
    const int stopsAtHome = stops();
    EXPECT_GE(stopsAtHome, 1);
    trace.clear();
    seconds(3);
    EXPECT_EQ(current(), nullptr);
    EXPECT_TRUE(events("effect.play").empty());
}

TEST_F(PopcornMaker3Test, TheBackKeyOpensOneExitDialogOnlyWhileInputIsOn) {
    ASSERT_NE(enter(), nullptr);
    pourTool(scene->getOilBottle(), {480, 606});
    backKey();                           // pouring: nothing
    EXPECT_EQ(played("button.mp3"), 1);  // the pick-up's
    waitForInput();
    backKey();
    EXPECT_FALSE(scene->isInputOn());
    int dialogs = 0;
    for (engine::Node* child : scene->getChildren())
        if (child->getLocalZOrder() == 101) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(AlertIndexEx, 51);
}

}  // namespace
