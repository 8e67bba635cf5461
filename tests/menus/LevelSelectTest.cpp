// The level screen: the route rule, the dead screen after a choice, Home and the back key,
// the ad step and the more-games action.
#include "MenuFixture.h"
#include "game/app/Globals.h"
#include "game/popups/MyAds.h"
#include "game/popups/RingAlert_MoreGame.h"
#include "game/screens/LevelSelect.h"

using menus_test::hasBurst;
using menus_test::MenuTest;

namespace {

class LevelSelectTest : public MenuTest {
  protected:
    LevelSelect* enter() { return open<LevelSelect>(&ScreenManager::onLevelSelect); }
};

TEST_F(LevelSelectTest, EachButtonStoresItsRouteAndAfterwardsTheScreenIsDead) {
    struct Case {
        int button, whichPopcorn;
        const char* voice;
        const char* otherVoice;
    } cases[] = {{1, 2, "level_2.mp3", "level_1.mp3"}, {2, 1, "level_1.mp3", "level_2.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        trace.clear();
        WhichPopcorn = 7;
        LevelNumber = 7;
        GenerateSprite = {"popcorn_green_1.png"};
        GenerateSprite1 = {"popcorn_pink_2.png"};
        LevelSelect* screen = enter();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(GenerateSprite.empty());
        EXPECT_TRUE(GenerateSprite1.empty());

        const engine::Node* chosen = screen->levelButton(c.button);
        const engine::Vec2 p = chosen->convertToWorldSpace(
            {chosen->getContentSize().width / 2, chosen->getContentSize().height / 2});
        touchDown(p.x, p.y);
        frames(1);
        mark();
        touchUp(p.x, p.y);
        frames(1);
        EXPECT_EQ(LevelNumber, c.button);
        EXPECT_EQ(WhichPopcorn, c.whichPopcorn);
        EXPECT_EQ(played(c.voice), 1);
        EXPECT_EQ(played("button.mp3"), 1);
        EXPECT_EQ(played("particle.mp3"), 1);
        EXPECT_FALSE(screen->getMenu()->isEnabled());
        EXPECT_TRUE(hasBurst(screen->levelPicture(c.button)));
        EXPECT_FALSE(hasBurst(screen->levelPicture(3 - c.button)));

        // Both buttons, Home and the back key are dead now.
        tapNode(screen->levelButton(3 - c.button));
        tapNode(screen->levelButton(c.button));
        tapNode(screen->getHomeButton());
        backKey();
        EXPECT_EQ(LevelNumber, c.button);
        EXPECT_EQ(WhichPopcorn, c.whichPopcorn);
        EXPECT_EQ(played(c.otherVoice), 0);
        EXPECT_EQ(played("button.mp3"), 1);
        EXPECT_EQ(current<LevelSelect>(), screen);

        // The hand-over to the kernel scene comes 2 s after the choice, once, with a 1 s fade.
        indexScene = 0;
        at(1.95);
        EXPECT_FALSE(director().isInTransition());
        EXPECT_EQ(indexScene, 0);
        at(2.0 + kFrame);
        EXPECT_TRUE(director().isInTransition());
        EXPECT_EQ(indexScene, 1);
        at(3.1);
        EXPECT_EQ(runningScreen(), "PopconePutBowl");
    }
}

TEST_F(LevelSelectTest, HomeAndTheBackKeyLeaveForTheTitleScreenAtOnce) {
    for (bool viaKey : {false, true}) {
        SCOPED_TRACE(viaKey);
        trace.clear();
        LevelSelect* screen = enter();
        ASSERT_NE(screen, nullptr);
        if (viaKey)
            backKey();
        else
            tapNode(screen->getHomeButton());
        frames(1);
        EXPECT_EQ(runningScreen(), "Splash");
        EXPECT_FALSE(director().isInTransition());
        EXPECT_EQ(played("button.mp3"), 1);
        EXPECT_EQ(countWith("effect.stopAll", ""), viaKey ? 0 : 1);
    }
}

TEST_F(LevelSelectTest, AdStepOnlyWhileAdsAreOn) {
    for (bool ads : {true, false}) {
        SCOPED_TRACE(ads);
        trace.clear();
        isAdActive = ads;
        AdManage = true;
        LevelSelect* screen = enter();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(hostCalls("showAd"), ads ? 1 : 0);
        EXPECT_EQ(hostCalls("loadAdmob"), ads ? 1 : 0);
        if (!ads) {
            // (With ads on, the in-house banner hides the host banner every 0.1 s offline.)
            EXPECT_EQ(hostCalls("hideAd"), 0);
        }
        EXPECT_EQ(AdManage, !ads);
        EXPECT_EQ(screen->getChildByTag(500) != nullptr, ads);
    }
}

TEST_F(LevelSelectTest, MoreGamesFollowsTheConnectionAndTheCatalogueFlag) {
    struct Case {
        int account;
        bool online, catalogue;
        int storeCalls;
        bool opensCatalogue;
    } cases[] = {
        {1, false, true, 0, false},   // offline: only the pulse and the sound
        {1, true, false, 1, false},   // online without the catalogue: the developer page
        {1, true, true, 0, true},     // online with the catalogue: the pop-up over the screen
        {2, false, false, 1, false},  // another account: the developer page at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.account << c.online << c.catalogue);
        trace.clear();
        isPlayGoogleAccountIndex = c.account;
        connected = c.online;
        isLoadMoreGames = c.catalogue;
        AlertIndex_MoreGame = 0;
        LevelSelect* screen = enter();
        ASSERT_NE(screen, nullptr);
        tapNode(screen->getMoreAppsButton());
        EXPECT_EQ(played("button.mp3"), 1);
        EXPECT_EQ(hostCalls("showMoreApps"), c.storeCalls);
        EXPECT_EQ(AlertIndex_MoreGame, c.opensCatalogue ? 200 : 0);
        EXPECT_EQ(screen->getChildByTag(1001) != nullptr, c.opensCatalogue);
        // Input stays off while the catalogue is up; its close gives it back on the next frame.
        if (auto* catalogue = static_cast<RingAlert_MoreGame*>(screen->getChildByTag(1001))) {
            EXPECT_FALSE(screen->getMenu()->isEnabled());
            catalogue->onwebCloseDelay();
        }
        frames(2);
        EXPECT_TRUE(screen->getMenu()->isEnabled());
    }
}

}  // namespace
