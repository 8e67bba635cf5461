// The maker choice: the list's slide out and back with input off, "isScrollTime_Level", the
// maker rule, the dead list after a pick, the back key and Home, the ad step.
#include <limits>

#include "MenuFixture.h"
#include "engine/ui/ScrollView.h"
#include "game/app/Globals.h"
#include "game/popups/MyAds.h"
#include "game/screens/PopcornMaker_Selection.h"

using menus_test::MenuTest;

namespace {

class MakerSelectionTest : public MenuTest {
  protected:
    // Entered without the fade's second, so the intro's timeline starts at 0.
    PopcornMaker_Selection* enterAtOnce() {
        return MenuTest::enterAtOnce<PopcornMaker_Selection>(&ScreenManager::onPopcornMaker_Selection);
    }
    PopcornMaker_Selection* enterReady() {
        PopcornMaker_Selection* screen = enterAtOnce();
        at(2.55);
        return screen;
    }
    // Brings maker k into the middle of the view, as a drag of the list would.
    static void bringIntoView(PopcornMaker_Selection* s, int k) {
        engine::ui::ScrollView* list = s->getMakerList();
        list->setInnerContainerPosition({-484.0f * float(k - 1), list->getInnerContainerPosition().y});
    }
    static float listX(PopcornMaker_Selection* s) { return s->getMakerList()->getInnerContainerPosition().x; }
};

TEST_F(MakerSelectionTest, TheListSlidesRightAndBackWhileInputIsOff) {
    settings().setInt("isScrollTime_Level", 4);
    PopcornMaker_Selection* screen = enterAtOnce();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(indexScene, 1);
    engine::ui::ScrollView* list = screen->getMakerList();
    const float rightEnd = -(1766.4f - 768.0f);  // 768 x 1024: scaleX = 1
    EXPECT_FLOAT_EQ(listX(screen), 0);
    EXPECT_FALSE(list->isEnabled());

    // Half-way through the slide the list scrolls on its own, disabled.
    at(0.75);
    EXPECT_NEAR(listX(screen), rightEnd / 2, 12);
    EXPECT_EQ(played("choose your popcorn maker.mp3"), 0);
    at(1.0 + kFrame);
    EXPECT_EQ(played("choose your popcorn maker.mp3"), 1);

    at(1.5);  // at the right end, the count goes up, the way back starts
    EXPECT_NEAR(listX(screen), rightEnd, 1);
    EXPECT_EQ(settings().getInt("isScrollTime_Level"), 5);
    at(2.0);
    EXPECT_NEAR(listX(screen), rightEnd / 2, 12);
    // The fade is over: a tap on maker 3 (in view now) and the back key do nothing but the
    // key's sound.
    tapNode(screen->makerButton(3));
    backKey();
    EXPECT_EQ(LevelNumber, 1);
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_EQ(runningScreen(), "PopcornMaker_Selection");
    at(2.45);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(screen->getTopMenu().topMenu->isEnabled());
    at(2.5);  // input on, maker 1 in view
    EXPECT_NEAR(listX(screen), 0, 1);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(list->isTouchEnabled());
    EXPECT_TRUE(screen->getTopMenu().topMenu->isEnabled());
    EXPECT_EQ(settings().getInt("isScrollTime_Level"), 5);
}

TEST_F(MakerSelectionTest, EveryEntryCountsOnceFromAnAbsentKey) {
    for (int entry = 1; entry <= 5; ++entry) {
        enterReady();
        EXPECT_EQ(settings().getInt("isScrollTime_Level"), entry);
    }
    // A stored count at the largest int (a settings file is local input) stays there.
    settings().setInt("isScrollTime_Level", std::numeric_limits<int>::max());
    enterReady();
    EXPECT_EQ(settings().getInt("isScrollTime_Level"), std::numeric_limits<int>::max());
}

TEST_F(MakerSelectionTest, MakerRuleByPickAndRoute) {
    struct Case {
        int route, pick;
        const char* scene;  // the cooking scene opened (null: none)
    } cases[] = {
        {1, 1, "PopcornMaker1"},
        {1, 2, "PopcornMaker2"},
        {1, 3, "PopcornMaker3"},
        {2, 1, "Color_PopcornMaker1"},
        {2, 2, "Color_PopcornMaker2"},
        {2, 3, "Color_PopcornMaker3"},
        {5, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "route " << c.route << " pick " << c.pick);
        trace.clear();
        WhichPopcorn = c.route;
        LevelNumber = 2;  // what the level screen left
        MachineNo = 9;
        PopcornMaker_Selection* screen = enterReady();
        ASSERT_NE(screen, nullptr);
        engine::ui::ScrollView* list = screen->getMakerList();
        bringIntoView(screen, c.pick);
        frames(1);
        engine::ui::Button* button = screen->makerButton(c.pick);
        const engine::Vec2 p = button->convertToWorldSpace(
            {button->getContentSize().width / 2, button->getContentSize().height / 2});
        EXPECT_NEAR(p.x, 384, 1);
        touchDown(p.x, p.y);
        frames(1);
        mark();
        touchUp(p.x, p.y);
        frames(1);
        EXPECT_EQ(LevelNumber, c.pick);
        EXPECT_EQ(played("particle.mp3"), 1);
        EXPECT_TRUE(menus_test::hasBurst(button, 1));
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(MachineNo, 9);

        // Every maker button is dead now, even with the list back on after a pop-up.
        RingIndex = 20;
        frames(1);
        EXPECT_TRUE(list->isEnabled());
        for (int k = 1; k <= 3; ++k) tapNode(screen->makerButton(k));
        EXPECT_EQ(LevelNumber, c.pick);

        at(1.95);
        EXPECT_FALSE(director().isInTransition());
        EXPECT_EQ(runningScreen(), "PopcornMaker_Selection");
        EXPECT_EQ(MachineNo, 9);
        at(2.0 + kFrame);
        EXPECT_EQ(MachineNo, c.pick);
        frames(1);
        EXPECT_EQ(director().isInTransition(), c.scene != nullptr);
        EXPECT_EQ(runningScreen(), c.scene ? c.scene : "PopcornMaker_Selection");
    }
}

TEST_F(MakerSelectionTest, AnUnknownPickDoesNothing) {
    PopcornMaker_Selection* screen = enterReady();
    ASSERT_NE(screen, nullptr);
    LevelNumber = 4;
    MachineNo = 2;
    screen->Next_Wait();
    EXPECT_EQ(MachineNo, 2);
    frames(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(runningScreen(), "PopcornMaker_Selection");
}

TEST_F(MakerSelectionTest, BackKeyGoesToTheTitleAndHomeToTheLevelScreen) {
    PopcornMaker_Selection* screen = enterReady();
    ASSERT_NE(screen, nullptr);
    backKey();
    frames(1);
    EXPECT_EQ(runningScreen(), "Splash");
    EXPECT_FALSE(director().isInTransition());

    trace.clear();
    screen = enterReady();
    ASSERT_NE(screen, nullptr);
    const frame::TopMenu& menu = screen->getTopMenu();
    tapNode(menu.menuButton);
    seconds(0.3);  // home folded out
    EXPECT_TRUE(menu.homeButton->isVisible());
    tapNode(menu.homeButton);
    EXPECT_EQ(countWith("effect.stopAll", ""), 0);
    EXPECT_TRUE(director().isInTransition());
    seconds(0.6);
    EXPECT_EQ(runningScreen(), "LevelSelect");
}

TEST_F(MakerSelectionTest, AdStepOnlyWhileAdsAreOn) {
    for (bool ads : {true, false}) {
        SCOPED_TRACE(ads);
        trace.clear();
        isAdActive = ads;
        AdManage = true;
        PopcornMaker_Selection* screen = enterAtOnce();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(hostCalls("showAd"), ads ? 1 : 0);
        EXPECT_EQ(hostCalls("loadAdmob"), ads ? 1 : 0);
        EXPECT_EQ(AdManage, !ads);
        EXPECT_EQ(screen->getChildByTag(500) != nullptr, ads);
    }
}

}  // namespace
