// Scraping the cobs: a whole play on both routes, the one-kernel-per-move rule, the scraping
// sound's rate limit, a cob dropped short, a cob on the bowl that cannot be picked up, the
// end-of-cob rule, the touch lock, and leaving mid-fall.
#include <algorithm>
#include <cmath>

#include "PreparationFixture.h"
#include "game/popups/RingAlertExtra.h"
#include "game/screens/LevelSelect.h"

using preparation_test::pictureOf;
using preparation_test::PutBowlTest;
using preparation_test::worldOf;

namespace {

constexpr double kFrameTime = 1.0 / 60;

TEST_F(PutBowlTest, WholePlayScrapesThreeCobsAndNextFollowsTheRoute) {
    struct Case {
        int whichPopcorn;
        const char* next;
        float width, height;
    } cases[] = {{1, "PopcornMaker_Selection", 768, 1024}, {2, "PopconPutTheOtherBowl", 1080, 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whichPopcorn);
        trace.clear();
        setSurface(c.width, c.height);
        WhichPopcorn = c.whichPopcorn;
        indexScene = 0;
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(indexScene, 1);

        // Input stays off for the first second; the bowl lands at 1.9 s and the hand points
        // at the first cob with the spoken prompt.
        at(0.95);
        EXPECT_FALSE(scene->isInputOn());
        at(1.0 + 2 * kFrameTime);
        EXPECT_TRUE(scene->isInputOn());
        at(1.9 + 2 * kFrameTime);
        EXPECT_EQ(played("extract corn.mp3"), 1);
        EXPECT_TRUE(scene->getPointerHand()->isVisible());
        expectNear(worldOf(scene->getBigBowl()), layerPoint(386, 375));

        for (int cob = 0; cob < PopconePutBowl::kCobs; ++cob) {
            SCOPED_TRACE(cob);
            EXPECT_EQ(scene->getCurrentCob(), cob);
            placeCob();
            expectNear(worldOf(scene->cob(cob)), layerPoint(398, 686));
            EXPECT_FLOAT_EQ(scene->cob(cob)->getScale(), scale());
            EXPECT_EQ(scene->getPointerHand()->getRotation(), 0);  // the rubbing stroke
            rub(0, PopconePutBowl::kPiecesPerCob - 1);
            EXPECT_EQ(visiblePieces(cob), 0);
            EXPECT_EQ(scene->cob(cob)->getOpacity(), 254);
            ASSERT_TRUE(until([&] { return !scene->isCobPlaced(); }, 3));
            EXPECT_TRUE(scene->isTouchLocked());
            seconds(1.6);
            EXPECT_GT(worldOf(scene->cob(cob)).x, c.width);  // flown off to the right
            EXPECT_EQ(scene->getLandedCount(), 45 * (cob + 1));
            EXPECT_EQ(kernelsInBowl(), 45 * (cob + 1));
        }
        // Every kernel rests on its own place of the bowl (give or take its jiggle).
        int onPlace = 0;
        for (const engine::Node* child : scene->getBigBowl()->getChildren())
            for (int i = 0; i < scene->getLandedCount(); ++i)
                if (pictureOf(child).rfind("scene1_corn_bow", 0) == 0 &&
                    std::abs(child->getPositionX() - scene->bowlPlace(i).x) < 0.5f &&
                    std::abs(child->getPositionY() - scene->bowlPlace(i).y) < 8)
                    ++onPlace, i = scene->getLandedCount();
        EXPECT_EQ(onPlace, 135);

        // The bowl comes to the middle, then the finish shows Next.
        EXPECT_EQ(scene->getCurrentCob(), 2);
        engine::MenuItemImage* next = scene->getTopMenu().nextButton;
        EXPECT_FALSE(next->isVisible());
        ASSERT_TRUE(until([&] { return next->isVisible(); }, 5));
        // (384·scaleX, yOffset + 512·minScale) with yOffset = (scaleY − minScale)·400.
        const float minScale = std::min(c.width / 768, c.height / 1024);
        expectNear(worldOf(scene->getBigBowl()),
                   {384 * c.width / 768, (c.height / 1024 - minScale) * 400 + 512 * minScale});
        EXPECT_FLOAT_EQ(scene->getBigBowl()->getScale(), 1.2f * scale());
        frames(1);
        EXPECT_TRUE(scene->isInputOn());
        tapNode(next);
        seconds(1.5);
        EXPECT_EQ(runningScreen(), c.next);
        EXPECT_EQ(indexScene, 1);
    }
}

TEST_F(PutBowlTest, AMoveScrapesOnlyTheFirstVisibleKernelItCrosses) {
    ASSERT_NE(open(), nullptr);
    placeCob();
    // A finger between kernel points 0 and 1 reaches both.
    const engine::Vec2 both{235 * scale(), 730 * scale()};
    downAt(both);
    moveTo(both);
    EXPECT_FALSE(scene->piece(0, 0)->isVisible());
    EXPECT_TRUE(scene->piece(0, 1)->isVisible());
    EXPECT_EQ(visiblePieces(0), 44);
    moveTo({both.x + 1, both.y});
    EXPECT_FALSE(scene->piece(0, 1)->isVisible());
    EXPECT_EQ(visiblePieces(0), 43);
    moveTo({both.x + 2, both.y});  // nothing left under the finger
    EXPECT_EQ(visiblePieces(0), 43);
    upAt(both);
    // Each scraped kernel falls for 1.0 s and takes its place in the bowl 0.5 s later.
    seconds(0.9);
    EXPECT_EQ(kernelsInBowl(), 0);
    seconds(0.3);
    EXPECT_EQ(kernelsInBowl(), 2);
    EXPECT_EQ(scene->getLandedCount(), 2);
}

TEST_F(PutBowlTest, ScrapingSoundAtMostOncePerHalfSecondOfRubbing) {
    ASSERT_NE(open(), nullptr);
    placeCob();
    // One kernel every 0.1 s over 1.2 s of continuous rubbing: the sound starts at 0 s,
    // 0.6 s and 1.2 s.
    downAt(scrapePoint(0));
    for (int k = 0; k < 13; ++k) {
        moveTo(scrapePoint(k));
        if (k < 12) frames(5);
    }
    EXPECT_EQ(visiblePieces(0), 45 - 13);
    EXPECT_EQ(played("scrape_ice.mp3"), 3);
    // Lifting the finger clears the limit: the next rub sounds at once.
    upAt(scrapePoint(12));
    downAt(scrapePoint(13));
    moveTo(scrapePoint(13));
    EXPECT_EQ(played("scrape_ice.mp3"), 4);
    moveTo(scrapePoint(14));
    EXPECT_EQ(played("scrape_ice.mp3"), 4);
}

TEST_F(PutBowlTest, CobDroppedShortGoesBackUnderAHalfSecondLock) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(until([&] { return scene->getPointerHand()->isVisible(); }));
    engine::Sprite* cob = scene->cob(0);
    const engine::Vec2 home = worldOf(cob);
    drag(cob, {home.x + 40, home.y + 150}, 6, true);
    EXPECT_FALSE(scene->isCobPlaced());
    EXPECT_TRUE(scene->isTouchLocked());
    EXPECT_EQ(buttonSounds(), 1);

    // A touch the listener delivers during the lock is ignored.
    frames(10);
    deliverDespiteLock(scene);
    tapNode(cob);
    EXPECT_EQ(buttonSounds(), 1);

    ASSERT_TRUE(until([&] { return !scene->isTouchLocked(); }, 1));
    EXPECT_EQ(worldOf(cob), home);
    EXPECT_FLOAT_EQ(cob->getScale(), 0.5f * scale());
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_NEAR(worldOf(scene->getPointerHand()).x, home.x, 0.01);
    EXPECT_NEAR(worldOf(scene->getPointerHand()).y, home.y + 100, 10.01);

    // It can be picked up again and laid on the bowl.
    placeCob();
    EXPECT_EQ(buttonSounds(), 2);
}

TEST_F(PutBowlTest, ACobOnTheBowlCannotBePickedUpAgain) {
    ASSERT_NE(open(), nullptr);
    placeCob();
    engine::Sprite* cob = scene->cob(0);
    // Never rubbed: still opacity 255, but the drag has not ended.
    EXPECT_EQ(cob->getOpacity(), 255);
    tapNode(cob);
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_EQ(worldOf(cob), (engine::Vec2{398, 686}));
    // Rubbed once: opacity 254 marks it, also after the finger lifts.
    rub(0, 0);
    EXPECT_EQ(cob->getOpacity(), 254);
    tapNode(cob);
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_FLOAT_EQ(cob->getScale(), scale());
}

TEST_F(PutBowlTest, ACobEndsWhenTheFirstKernelSettlesAfterItsLastPieceWasScraped) {
    ASSERT_NE(open(), nullptr);
    placeCob();
    // All but the last piece, then a pause: every kernel settles, the cob stays.
    rub(0, 43);
    seconds(2);
    EXPECT_TRUE(scene->isCobPlaced());
    EXPECT_EQ(scene->getLandedCount(), 44);
    // The last piece: the cob ends as that kernel settles, 1.5 s after the rub.
    downAt(scrapePoint(44));
    moveTo(scrapePoint(44));
    const double last = now();
    upAt(scrapePoint(44));
    ASSERT_TRUE(until([&] { return !scene->isCobPlaced(); }, 3));
    EXPECT_NEAR(now() - last, 1.5, 2.5 * kFrameTime);
    EXPECT_EQ(scene->getCurrentCob(), 1);

    // Second cob, rubbed without a pause: it ends as soon as its first kernel settles,
    // before the last one has even reached the bowl.
    seconds(1.6);
    placeCob();
    downAt(scrapePoint(0));
    moveTo(scrapePoint(0));
    const double first = now();
    for (int k = 1; k < PopconePutBowl::kPiecesPerCob; ++k) moveTo(scrapePoint(k));
    upAt(scrapePoint(44));
    ASSERT_TRUE(until([&] { return !scene->isCobPlaced(); }, 3));
    EXPECT_NEAR(now() - first, 1.5, 2.5 * kFrameTime);
    EXPECT_LT(scene->getLandedCount(), 90);
    EXPECT_EQ(scene->getCurrentCob(), 2);
}

TEST_F(PutBowlTest, TouchesDuringTheLockAfterACobAreIgnored) {
    ASSERT_NE(open(), nullptr);
    placeCob();
    rub(0, 44);
    ASSERT_TRUE(until([&] { return !scene->isCobPlaced(); }, 3));
    const int buttons = buttonSounds();
    frames(30);
    ASSERT_TRUE(scene->isTouchLocked());
    deliverDespiteLock(scene);
    engine::Sprite* cob = scene->cob(1);
    drag(cob, zoneCentre(), 12, true);
    EXPECT_EQ(buttonSounds(), buttons);
    EXPECT_FALSE(scene->isCobPlaced());
    EXPECT_FLOAT_EQ(cob->getScale(), 0.5f * scale());
    // After the 1.5 s lock the next cob can be taken.
    placeCob();
    EXPECT_EQ(buttonSounds(), buttons + 1);
    EXPECT_EQ(scene->getCurrentCob(), 1);
}

TEST_F(PutBowlTest, LeavingMidFallLeavesNoSoundOrScriptBehind) {
    for (bool home : {true, false}) {
        SCOPED_TRACE(home);
        trace.clear();
        ASSERT_NE(open(), nullptr);
        placeCob();
        rub(0, 5);
        if (home) {
            tapNode(scene->getTopMenu().menuButton);
            seconds(0.3);
            tapNode(scene->getTopMenu().homeButton);
            const std::size_t plays = events("effect.play").size();
            seconds(2);
            EXPECT_EQ(runningScreen(), "LevelSelect");
            // Only the level screen's own sounds after Home's.
            for (std::size_t i = plays; i < events("effect.play").size(); ++i)
                EXPECT_EQ(events("effect.play")[i].find("scrape_ice"), std::string::npos);
        } else {
            backKey();
            int dialogs = 0;
            for (const engine::Node* child : scene->getChildren())
                dialogs += dynamic_cast<const RingAlertExtra*>(child) != nullptr;
            EXPECT_EQ(dialogs, 1);
            EXPECT_FALSE(scene->isInputOn());
            // The kernels in flight still land.
            seconds(2);
            EXPECT_EQ(scene->getLandedCount(), 6);
        }
    }
}

}  // namespace
