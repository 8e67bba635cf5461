// Colouring the five bowls: a whole play, the bottle rules (higher index, back to the shelf,
// each colour once, a drop ends the drag), the stir arithmetic and its bounds, the stir
// sound's rate limit, the hints and the finish timing, and leaving mid-stir.
#include <algorithm>
#include <set>

#include "PreparationFixture.h"

using preparation_test::OtherBowlTest;
using preparation_test::pictureOf;
using preparation_test::worldOf;

namespace {

// Unit for the time checks below. A tolerance of 2.5 frames is about 0.042 s, and adding two
// frames to a scheduled moment lets the step due at that moment take effect first.
constexpr double kFrameTime = 1.0 / 60;
constexpr int kKernels = PopconPutTheOtherBowl::kBowlKernels;

// Indexed by bottle number, so colour 3 is expected to give scene4_drop_red.png. The order must
// match the bottles on the shelf.
const char* const kColourNames[] = {"green", "pink", "purple", "red", "yellow"};

TEST_F(OtherBowlTest, WholePlayColoursFiveBowlsAndNextLeadsToTheMakerChoice) {
    for (const engine::Size surface : {engine::Size{768, 1024}, engine::Size{1080, 1920}}) {
        SCOPED_TRACE(surface.width);
        // The sound counts below are absolute, so the second surface size has to start from an
        // empty trace.
        trace.clear();
        setSurface(surface.width, surface.height);
        ASSERT_NE(open(), nullptr);
        at(1.0 - kFrameTime);
        EXPECT_FALSE(scene->isInputOn());
        at(1.4 + 2 * kFrameTime);
        EXPECT_EQ(played("add corn kernels.mp3"), 1);
        expectNear(worldOf(scene->getBigBowl()), layerPoint(599, 334));
        at(1.9 + 2 * kFrameTime);
        expectNear(worldOf(scene->smallBowl(0)), scene->getPourSpot());
        EXPECT_TRUE(scene->getPointerHand()->isVisible());

        // No bowl gets the bottle with its own number (bowl 0 takes 3, bowl 1 takes 0, and so on),
        // so code that mixed up the bowl and colour indices would fail here.
        const int order[] = {3, 0, 4, 1, 2};
        double lastHome = 0;
        for (int b = 0; b < PopconPutTheOtherBowl::kBowls; ++b) {
            SCOPED_TRACE(b);
            const int colour = order[b];
            ASSERT_TRUE(until([&] { return ready(0); }));
            // The hand points at the big bowl for the first two bowls only.
            EXPECT_EQ(scene->getPointerHand()->isVisible(), b < 2);
            // The hints count as done once the first bowl is finished, although the hand still
            // shows for the second bowl's pour. For b = 1 both checks are therefore true.
            EXPECT_EQ(scene->areHintsDone(), b >= 1);

            pourKernels();
            // Each pour takes 30 kernels from the big bowl: 120 are left after the first bowl and
            // 0 after the fifth.
            EXPECT_EQ(scene->getBigCount(), 150 - 30 * (b + 1));
            EXPECT_EQ(loopsStarted("Spill corn kernal.mp3"), b + 1);
            int shown = 0;
            for (int k = 0; k < kKernels; ++k) shown += scene->bowlKernel(b, k)->isVisible();
            EXPECT_EQ(shown, kKernels);

            pourColour(colour);
            EXPECT_EQ(scene->getChosenColour(), colour);
            // Opacity 150 marks a used bottle. It is back on the shelf but dimmed, while the
            // separate pouring sprite is hidden. The count of used colours after the loop relies
            // on this value.
            EXPECT_EQ(scene->bottle(colour)->getOpacity(), 150);
            EXPECT_TRUE(scene->bottle(colour)->isVisible());
            EXPECT_FALSE(scene->getPourBottle()->isVisible());
            EXPECT_EQ(pictureOf(scene->colourSpot(b)),
                      std::string("scene4_drop_") + kColourNames[colour] + ".png");
            EXPECT_NEAR(scene->colourSpot(b)->getScale(), 0.99, 1e-4);
            // A find result of 0 means that the picture's name begins with the colour's name, so a
            // match further along would not pass.
            for (int k = 0; k < kKernels; ++k)
                EXPECT_EQ(pictureOf(scene->colourKernel(b, k)).find(kColourNames[colour]), 0u) << k;
            // One bottle lets three drops fall, so the running total is 3, 6, 9, 12 and 15.
            EXPECT_EQ(played("Water_drop.mp3"), 3 * (b + 1));

            stirBowl();
            // Just the first kPouredPerBowl overlays are checked, not all kKernels. A bowl can
            // finish with higher overlays still clear, as the stir bounds test shows.
            for (int k = 0; k < PopconPutTheOtherBowl::kPouredPerBowl; ++k)
                EXPECT_GE(scene->colourKernel(b, k)->getOpacity(), 235) << k;
            ASSERT_TRUE(until([&] { return scene->getCurrentBowl() == b + 1; }, 5));
            // The bowl index advances when the bowl reaches its slot. After the fifth bowl this
            // moment is the zero point for the 1.7 s and 2.7 s checks.
            lastHome = now();
            expectNear(worldOf(scene->smallBowl(b)), scene->homeSlot(b));
            EXPECT_FLOAT_EQ(scene->smallBowl(b)->getScale(), 0.35f * scene->getMinScale());
        }
        // Five bowls, five colours; kernel 0 stays in the big bowl.
        std::set<int> used;
        // A set is used so that a colour can count once. Five entries mean that all the bottles
        // were used.
        for (int i = 0; i < PopconPutTheOtherBowl::kBowls; ++i)
            if (scene->bottle(i)->getOpacity() == 150) used.insert(i);
        EXPECT_EQ(used.size(), 5u);
        EXPECT_EQ(scene->getBigCount(), 0);
        EXPECT_TRUE(scene->bigBowlKernel(0)->isVisible());

        // The big bowl leaves; the finish starts 1.7 s after the last bowl reached its slot and
        // shows Next a second later.
        engine::MenuItemImage* next = scene->getTopMenu().nextButton;
        ASSERT_TRUE(until([&] { return next->isEnabled(); }, 3));
        // Next is enabled when the finish starts and becomes visible one second later, so the two
        // states have to be waited for separately.
        EXPECT_NEAR(now() - lastHome, 1.7, 2.5 * kFrameTime);
        EXPECT_GT(worldOf(scene->getBigBowl()).x, surface.width);
        ASSERT_TRUE(until([&] { return next->isVisible(); }, 2));
        EXPECT_NEAR(now() - lastHome, 2.7, 2.5 * kFrameTime);
        frames(1);
        // Phase -1 means that no step is waiting for the player. Phases 0, 1 and 2 are the kernel
        // pour, the bottle and the stirring.
        EXPECT_EQ(scene->getBowlPhase(), -1);
        tapNode(next);
        seconds(1.5);
        EXPECT_EQ(runningScreen(), "PopcornMaker_Selection");
    }
}

TEST_F(OtherBowlTest, OfTwoBottlesUnderTheFingerTheHigherIndexIsTaken) {
    ASSERT_NE(open(), nullptr);
    pourKernels();
    // Bottle 2 pushed half over bottle 1 on the shelf.
    scene->bottle(2)->setPosition(scene->bottle(1)->getPosition() + engine::Vec2(20, 0));
    // Bottle 2 was moved to 20 units right of bottle 1, so a point 10 units right of bottle 1 lies
    // midway between the two centres. Positions are local to the shelf and must be converted
    // before they serve as a touch.
    const engine::Vec2 both =
        scene->getShelf()->convertToWorldSpace(scene->bottle(1)->getPosition() + engine::Vec2(10, 0));
    const int buttons = buttonSounds();
    downAt(both);
    EXPECT_EQ(scene->getChosenColour(), 2);
    // One sound, not two, shows that a single bottle answered the touch.
    EXPECT_EQ(buttonSounds(), buttons + 1);
    EXPECT_TRUE(scene->bottle(1)->isVisible());
    // The taken bottle is hidden on the shelf, and the pouring sprite takes its place with that
    // colour's picture.
    EXPECT_FALSE(scene->bottle(2)->isVisible());
    EXPECT_EQ(pictureOf(scene->getPourBottle()), "scene4_color_purple1.png");
    upAt(both);
}

TEST_F(OtherBowlTest, ABottleDroppedShortFliesBackToTheShelf) {
    ASSERT_NE(open(), nullptr);
    pourKernels();
    engine::Sprite* bottle = scene->bottle(0);
    const engine::Vec2 place = worldOf(bottle);
    // The finger is lifted 60 units across and 120 down from the shelf place, short of the pour
    // zone, so the release counts as a drop.
    drag(bottle, {place.x + 60, place.y - 120}, 6, true);
    EXPECT_TRUE(scene->isTouchLocked());
    EXPECT_FALSE(scene->isDraggingItem());
    EXPECT_FALSE(bottle->isVisible());
    // A touch the listener delivers during the lock is ignored.
    deliverDespiteLock(scene);
    // With delivery forced, the refusal of this tap has to come from the scene's own lock check.
    const int buttons = buttonSounds();
    tapAt(worldOf(scene->bottle(1)));
    EXPECT_EQ(buttonSounds(), buttons);
    EXPECT_TRUE(scene->bottle(1)->isVisible());

    ASSERT_TRUE(until([&] { return !scene->isTouchLocked(); }, 1));
    EXPECT_TRUE(bottle->isVisible());
    EXPECT_EQ(bottle->getOpacity(), 255);
    EXPECT_FALSE(scene->getPourBottle()->isVisible());
    // The hidden pouring sprite must also be back at the shelf place and at its shelf scale, or
    // the next take would start from where the last one ended.
    EXPECT_EQ(worldOf(scene->getPourBottle()), place);
    EXPECT_FLOAT_EQ(scene->getPourBottle()->getScale(), 0.5f);
    // The bottle hint is back (first bowl), and the bottle can be taken again.
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    pourColour(0);
    EXPECT_EQ(bottle->getOpacity(), 150);
}

// The three parts share one pattern: drop the item, wait for the lock to end, then touch an empty
// place and sweep into the target. If the drag were still remembered after the drop, the second
// touch would carry the item along and trigger its step.
TEST_F(OtherBowlTest, AfterADropLaterTouchesElsewhereMoveAndPourNothing) {
    ASSERT_NE(open(), nullptr);
    // Phase 0: the big bowl dropped short, then a finger elsewhere swept over the bowl.
    ASSERT_TRUE(until([&] { return ready(0); }));
    const engine::Vec2 bowlHome = worldOf(scene->getBigBowl());
    drag(scene->getBigBowl(), {bowlHome.x, bowlHome.y + 150}, 6, true);
    ASSERT_TRUE(until([&] { return !scene->isTouchLocked(); }, 1));
    const engine::Vec2 elsewhere{700, 80};
    downAt(elsewhere);
    // Sweeping into the pour zone would start the pour if the big bowl still counted as held.
    moveTo(mid(scene->getBigBowlPourZone()));
    EXPECT_EQ(worldOf(scene->getBigBowl()), bowlHome);
    EXPECT_EQ(scene->getBowlPhase(), 0);
    upAt(mid(scene->getBigBowlPourZone()));

    // Phase 1: a bottle dropped short, then the same.
    pourKernels();
    drag(scene->bottle(4), worldOf(scene->bottle(4)) - engine::Vec2(0, 150), 6, true);
    ASSERT_TRUE(until([&] { return !scene->isTouchLocked(); }, 1));
    const int drops = played("Water_drop.mp3");
    downAt(elsewhere);
    moveTo({elsewhere.x - 100, elsewhere.y + 100});
    moveTo(mid(scene->getBottlePourZone()));
    EXPECT_FALSE(scene->getPourBottle()->isVisible());
    // The pouring sprite being hidden is not enough, since a tilt could run unseen. No running
    // action means that none was started.
    EXPECT_EQ(scene->getPourBottle()->getNumberOfRunningActions(), 0u);
    upAt(mid(scene->getBottlePourZone()));
    // The drops fall some time after a pour begins, so the count is compared after a wait.
    seconds(3);
    EXPECT_EQ(played("Water_drop.mp3"), drops);
    EXPECT_EQ(scene->getBowlPhase(), 1);
    for (int i = 0; i < PopconPutTheOtherBowl::kBowls; ++i)
        EXPECT_EQ(scene->bottle(i)->getOpacity(), 255) << i;

    // Phase 2: the spatula let go, then a finger elsewhere: it stays where it went back to.
    pourColour(4);
    const engine::Vec2 spatulaHome = worldOf(scene->getSpatula());
    drag(scene->getSpatula(), {spatulaHome.x + 200, spatulaHome.y + 200}, 4, true);
    ASSERT_TRUE(until([&] { return !scene->isTouchLocked(); }, 1));
    EXPECT_EQ(worldOf(scene->getSpatula()), spatulaHome);
    // Read after the drop, because the first drag of the spatula may itself have changed the
    // overlay.
    const uint8_t colour = scene->colourKernel(0, 5)->getOpacity();
    downAt(elsewhere);
    // This finger position would put the tip over kernel 5 if the spatula followed it, and that
    // overlay would then rise.
    moveTo(fingerForTipAt(scene->bowlKernelPoint(0, 5)));
    EXPECT_EQ(worldOf(scene->getSpatula()), spatulaHome);
    EXPECT_EQ(scene->colourKernel(0, 5)->getOpacity(), colour);
    upAt(elsewhere);
}

TEST_F(OtherBowlTest, WhileTheBottleTiltsNoOtherBottleCanBeTaken) {
    ASSERT_NE(open(), nullptr);
    pourKernels();
    drag(scene->bottle(0), mid(scene->getBottlePourZone()), 12, false);
    upAt(mid(scene->getBottlePourZone()));
    ASSERT_GT(scene->getPourBottle()->getNumberOfRunningActions(), 0u);
    // Input is on while the bottle tilts, so the refused tap below cannot be put down to a general
    // input lock.
    ASSERT_TRUE(scene->isInputOn());
    const int buttons = buttonSounds();
    tapAt(worldOf(scene->bottle(3)));
    EXPECT_EQ(buttonSounds(), buttons);
    EXPECT_EQ(scene->getChosenColour(), 0);
    EXPECT_TRUE(scene->bottle(3)->isVisible());

    // The first pour must run to its end undisturbed: bottle 0 is used, bottle 3 stays full, and
    // the spot takes the first colour.
    ASSERT_TRUE(until([&] { return ready(2); }, 6));
    EXPECT_EQ(scene->bottle(0)->getOpacity(), 150);
    EXPECT_TRUE(scene->bottle(0)->isVisible());
    EXPECT_EQ(scene->bottle(3)->getOpacity(), 255);
    EXPECT_EQ(pictureOf(scene->colourSpot(0)), "scene4_drop_green.png");
}

// A move of the spatula that covers n kernels raises the uncovered overlays by n up to 250 and
// lowers the plain kernels by n down to 10. With n = 3, 100 and 200 become 103 and 197, while 248
// and 12 stop at 250 and 10.
TEST_F(OtherBowlTest, EachCoveredKernelRaisesTheOverlaysAndLowersThePlainKernelsWithinTheirBounds) {
    // The overlays are set in three groups: 0 to 28, number 29 alone, and 30 upwards. This shows
    // where the finish test stops looking: overlays above 29 may be at 0, but number 29 lagging at
    // 100 keeps the bowl unfinished.
    struct Case {
        const char* name;
        int overlay, overlay29, overlaysAbove29, plain;
        bool snaps;     // covered kernels jump to full colour
        bool finishes;  // the bowl counts as stirred
    } cases[] = {
        {"far from the colour", 100, 100, 100, 200, false, false},
        {"at the bounds", 248, 248, 248, 12, true, true},
        {"stirred from overlays 0-29 alone", 245, 245, 0, 200, true, true},
        {"one of overlays 0-29 behind", 245, 100, 245, 200, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(), nullptr);
        pourKernels();
        pourColour(1);
        ASSERT_TRUE(until([&] { return scene->getShelf()->getNumberOfRunningActions() == 0; }, 2));
        // Kernels held still, the overlays and plain kernels set.
        for (int k = 0; k < kKernels; ++k) {
            // A running action could change the kernel after its values are set, and the exact
            // sums below would no longer hold.
            scene->bowlKernel(0, k)->stopAllActions();
            scene->bowlKernel(0, k)->setOpacity(uint8_t(c.plain));
            scene->colourKernel(0, k)->setOpacity(uint8_t(k == 29   ? c.overlay29
                                                          : k >= 30 ? c.overlaysAbove29
                                                                    : c.overlay));
        }
        // A finger that puts the tip over one of kernels 0-28 and a neighbour, away from
        // kernel 29 (the places carry random jitter, so the kernel is looked for).
        downAt(worldOf(scene->getSpatula()));
        // Predicts which kernels a finger position would cover without moving anything. The tip
        // rectangle is shifted by the distance from the spatula to the finger, and each kernel
        // point is tested against it.
        const auto coveredFrom = [&](engine::Vec2 finger) {
            engine::Rect tip = scene->spatulaTip();
            tip.origin = tip.origin + (finger - worldOf(scene->getSpatula()));
            std::vector<int> covered;
            for (int k = 0; k < kKernels; ++k)
                if (tip.containsPoint(scene->bowlKernelPoint(0, k))) covered.push_back(k);
            return covered;
        };
        engine::Vec2 finger;
        std::vector<int> covered;
        for (int target = 0; target < 29; ++target) {
            finger = fingerForTipAt(scene->bowlKernelPoint(0, target));
            covered = coveredFrom(finger);
            // At least two covered kernels are needed so that the bounds row reaches its limits:
            // 248 + 2 is 250 and 12 - 2 is 10. If no target fits, the last try is kept and the
            // assertions below stop the test.
            if (covered.size() >= 2 && std::count(covered.begin(), covered.end(), 29) == 0) break;
        }
        ASSERT_GE(covered.size(), 2u);
        ASSERT_EQ(std::count(covered.begin(), covered.end(), 29), 0);
        const int n = int(covered.size());
        // A single move is sent, so the change is applied once and the expected step is exactly n.
        moveTo(finger);

        for (int k = 0; k < kKernels; ++k) {
            SCOPED_TRACE(k);
            const bool isCovered = std::count(covered.begin(), covered.end(), k) > 0;
            const int start = k == 29 ? c.overlay29 : k >= 30 ? c.overlaysAbove29 : c.overlay;
            // Covered kernels are checked only where they snap to full colour, which takes a start
            // of at least 241. In the third row a covered overlay above 29 starts at 0, so nothing
            // is asserted for it.
            if (isCovered && c.snaps && start >= 241) {
                EXPECT_EQ(scene->colourKernel(0, k)->getOpacity(), 255);
                EXPECT_EQ(scene->bowlKernel(0, k)->getOpacity(), 0);
            } else if (!isCovered) {
                EXPECT_EQ(scene->colourKernel(0, k)->getOpacity(), std::min(250, start + n));
                EXPECT_EQ(scene->bowlKernel(0, k)->getOpacity(), std::max(10, c.plain - n));
            }
        }
        // A finished bowl leaves phase 2 within the same move and switches input off. Otherwise
        // stirring goes on.
        EXPECT_EQ(scene->getBowlPhase(), c.finishes ? -1 : 2);
        EXPECT_EQ(scene->isInputOn(), !c.finishes);
        EXPECT_EQ(pictureOf(scene->getSpatula()), "scene4_spatula1.png");
        EXPECT_EQ(scene->colourSpot(0)->getTag(), 10);  // the spot fades once stirring starts
        upAt(finger);
    }
}

TEST_F(OtherBowlTest, StirSoundRestartsOnlyAfterItsGapAndStopsOutsideTheStirArea) {
    ASSERT_NE(open(), nullptr);
    pourKernels();
    pourColour(2);
    ASSERT_TRUE(until([&] { return scene->getShelf()->getNumberOfRunningActions() == 0; }, 2));
    downAt(worldOf(scene->getSpatula()));
    moveTo(fingerForTipAt(scene->bowlKernelPoint(0, 0)));
    // The gap is measured from this first play. Later silent moves must not push it back.
    const double started = now();
    EXPECT_EQ(played("stir_1.mp3"), 1);
    moveTo(fingerForTipAt(scene->bowlKernelPoint(0, 1)));
    EXPECT_EQ(played("stir_1.mp3"), 1);

    // Out of the stir area: the sound stops at once and the resting picture is back.
    const std::size_t stopsBefore = events("effect.stop").size();
    moveTo({700, 150});
    EXPECT_EQ(events("effect.stop").size(), stopsBefore + 1);
    EXPECT_EQ(pictureOf(scene->getSpatula()), "scene4_spatula.png");

    // Back inside before 2.14 s: silent; after: it starts again.
    frames(30);
    // The picture follows the position at once, while the sound still waits for its gap. The two
    // are therefore checked separately.
    moveTo(fingerForTipAt(scene->bowlKernelPoint(0, 2)));
    EXPECT_EQ(played("stir_1.mp3"), 1);
    EXPECT_EQ(pictureOf(scene->getSpatula()), "scene4_spatula1.png");
    while (now() - started < 2.14 - 1e-6) frames(1);
    // One frame more than the gap, so the next move falls clearly after it. The small margin in
    // the loop above absorbs rounding in the summed frame times.
    frames(1);
    moveTo(fingerForTipAt(scene->bowlKernelPoint(0, 3)));
    EXPECT_EQ(played("stir_1.mp3"), 2);
    upAt({700, 150});
}

TEST_F(OtherBowlTest, LeavingMidStirLeavesNoSoundBehind) {
    ASSERT_NE(open(), nullptr);
    pourKernels();
    pourColour(0);
    downAt(worldOf(scene->getSpatula()));
    moveTo(fingerForTipAt(scene->bowlKernelPoint(0, 0)));
    // The finger is lifted on the spot and a short wait follows, so the menu is opened soon after
    // stirring, with the bowl unfinished.
    upAt(fingerForTipAt(scene->bowlKernelPoint(0, 0)));
    seconds(0.7);
    tapNode(scene->getTopMenu().menuButton);
    seconds(0.3);
    const std::size_t stopAll = events("effect.stopAll").size();
    tapNode(scene->getTopMenu().homeButton);
    // Compared with the count taken just before the tap: going home must stop all effects exactly
    // once.
    EXPECT_EQ(events("effect.stopAll").size(), stopAll + 1);
    // Marks the end of the trace at this moment, so the loop below looks only at sounds started
    // after leaving.
    const std::size_t plays = events("effect.play").size();
    // A finger still stirring during the fade changes nothing.
    downAt({400, 400});
    moveTo(fingerForTipAt(scene->bowlKernelPoint(0, 1)));
    seconds(2);
    EXPECT_EQ(runningScreen(), "LevelSelect");
    // Other sounds may start during the change of screen. Only the stir sound is ruled out.
    for (std::size_t i = plays; i < events("effect.play").size(); ++i)
        EXPECT_EQ(events("effect.play")[i].find("stir_1"), std::string::npos);
}

}  // namespace
