// The final photo screen: the cached poster or the interstitial, the guarded buttons, Share's
// one frame without input, the ignored back key and the ad step.
#include "MenuFixture.h"
#include "engine/core/Sprite.h"
#include "engine/storage/GameConfig.h"
#include "game/app/Globals.h"
#include "game/popups/MyAds.h"
#include "game/popups/RingAlert.h"
#include "game/popups/WebChain.h"
#include "game/screens/LastScreen.h"
#include "game/screens/LevelSelect.h"

using menus_test::MenuTest;

namespace {

// Each test enters the final screen through the fixture, moves a simulated clock with at() and
// frames(), then reads what the screen left behind: recorded host calls and sounds, globals, the
// menu's state and children found by tag. The times given to at() count from entry until mark()
// restarts them. The trace, the settings store and the globals outlive a single entry, so the case
// loops reset what they measure before entering again.
class LastScreenTest : public MenuTest {
  protected:
    LastScreen* enter() { return enterAtOnce<LastScreen>(&ScreenManager::onLastScreen); }
    static std::string config(const char* key) { return engine::GameConfig::getInstance().get(key); }
};

// The poster is expected where the stored and the cached turn agree at 3 or 5. Agreement alone is
// not enough: 9 with 9 expects the interstitial, and no picture is saved for that row.
TEST_F(LastScreenTest, CachedPosterOrInterstitialAtPointEightSeconds) {
    struct Case {
        int lastPosterWas;  // 0: key absent
        int cachedTurn;     // 0: none
        bool poster;
    } cases[] = {
        {0, 1, false}, {3, 3, true}, {3, 1, false}, {5, 5, true}, {9, 9, false}, {-1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last " << c.lastPosterWas << " cached " << c.cachedTurn);
        trace.clear();
        // The first case runs on a fresh store, where "lastPosterWas" is absent.
        if (c.lastPosterWas != 0) settings().setInt("lastPosterWas", c.lastPosterWas);
        // Flags from earlier rows stay in the store. Without this reset the {3, 1} row would still
        // find turn 3 cached from the {3, 3} row before it. Keys that are absent stay absent.
        for (int k = -1; k <= 9; ++k)
            if (settings().has("isWebPosterLoadedInCache" + std::to_string(k)))
                settings().setBool("isWebPosterLoadedInCache" + std::to_string(k), false);
        if (c.cachedTurn != 0)
            settings().setBool("isWebPosterLoadedInCache" + std::to_string(c.cachedTurn), true);
        // A cached turn has its saved picture on disk.
        if (c.poster) {
            engine::Sprite* art = engine::Sprite::create("web_posterPortrait.png");
            ASSERT_TRUE(pictures::saveNodePicture(art, 70, 96, webchain::posterFileName(c.cachedTurn)));
        }
        // Cleared before entry, so a 202 below can only come from this row's poster.
        AlertIndex = 0;
        LastScreen* screen = enter();
        ASSERT_NE(screen, nullptr);
        // The checks at 0.75 s and one frame after 0.8 s bracket the step: nothing may happen
        // early, and exactly one of the two outcomes must have happened by then.
        at(0.75);
        EXPECT_EQ(hostCalls("loadChartboost"), 0);
        EXPECT_EQ(screen->getChildByTag(102), nullptr);
        at(0.8 + kFrame);
        EXPECT_EQ(hostCalls("loadChartboost"), c.poster ? 0 : 1);
        EXPECT_EQ(AlertIndex, c.poster ? 202 : 0);
        engine::Node* poster = screen->getChildByTag(102);
        EXPECT_EQ(poster != nullptr, c.poster);
        if (poster) {
            EXPECT_EQ(poster->getLocalZOrder(), 102);
            EXPECT_STREQ(poster->getDescription(), "RingAlert");
            EXPECT_FALSE(screen->getMenu()->isEnabled()) << "input is off while the poster is up";
            static_cast<RingAlert*>(poster)->onwebCloseDelay();  // the poster's close ends
            frames(1);                                           // its handshake gives input back
        }
        EXPECT_TRUE(screen->getMenu()->isEnabled());
        // Zero on both paths, so no pop-up signal is carried into the next row.
        EXPECT_EQ(RingIndex, 0);
    }
}

// A tap four frames after the first must be dropped without a sound, and the action must come
// once, between 0.38 and 0.45 s after the first tap.
TEST_F(LastScreenTest, ASecondTapInsideThePulseIsIgnored) {
    struct Case {
        const char* name;
        int account;  // isPlayGoogleAccountIndex
        engine::MenuItemImage* (LastScreen::*button)() const;
        const char* link;  // opened through the host at the pulse's end (null: Home)
    } cases[] = {
        {"rate", 1, &LastScreen::getRateButton, "storeAppLink"},
        {"more games", 2, &LastScreen::getMoreAppsButton, "storeDeveloperLink"},
        {"home", 1, &LastScreen::getHomeButton, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        isPlayGoogleAccountIndex = c.account;
        LastScreen* screen = enter();
        ASSERT_NE(screen, nullptr);
        at(1.0);
        engine::MenuItemImage* button = (screen->*c.button)();
        tapNode(button);
        mark();
        frames(4);
        tapNode(button);
        EXPECT_EQ(played("button.mp3"), 1);
        at(0.38);
        EXPECT_EQ(hostCalls("showMoreApps"), 0);
        EXPECT_EQ(runningScreen(), "LastScreen");
        at(0.45);
        if (c.link) {
            EXPECT_EQ(hostCalls("showMoreApps"), 1);
            // Rate and more games both go through showMoreApps, so the link in the call is what
            // tells them apart.
            EXPECT_EQ(countWith("host.call", config(c.link)), 1);
            EXPECT_TRUE(screen->getMenu()->isEnabled());
            // Once the pulse is over the button takes a new tap.
            tapNode(button);
            at(0.95);
            // The count runs on from the first call: one from the first tap and one from the tap
            // at 0.45 s. A late call from the ignored tap would make it three.
            EXPECT_EQ(hostCalls("showMoreApps"), 2);
        } else {
            LevelSelect* level = current<LevelSelect>();
            ASSERT_NE(level, nullptr);
            EXPECT_TRUE(director().isInTransition());
            seconds(2);
            // The same pointer after the fade shows that no second switch replaced the level
            // screen.
            EXPECT_EQ(current<LevelSelect>(), level);  // left once
        }
    }
}

TEST_F(LastScreenTest, ShareTurnsInputOffForOneFrameThenCallsTheHost) {
    LastScreen* screen = enter();
    ASSERT_NE(screen, nullptr);
    at(1.0);
    for (int share = 1; share <= 2; ++share) {  // no pulse guard: a quick second Share works
        SCOPED_TRACE(share);
        // The point is in world coordinates and must lie on the Share button, so a changed layout
        // needs a new point here.
        touchDown(444, 60);
        frames(1);
        touchUp(444, 60);
        frames(1);
        EXPECT_FALSE(screen->getMenu()->isEnabled());
        EXPECT_TRUE(screen->getMenu()->isVisible());
        // The trace is not cleared between rounds: in round 2 one call is already there before the
        // host is called again, and two afterwards.
        EXPECT_EQ(hostCalls("ShareImageJNI"), share - 1);
        frames(1);
        EXPECT_TRUE(screen->getMenu()->isEnabled());
        EXPECT_EQ(hostCalls("ShareImageJNI"), share);
        EXPECT_EQ(played("button.mp3"), share);
    }
}

TEST_F(LastScreenTest, TheBackKeyIsIgnored) {
    LastScreen* screen = enter();
    ASSERT_NE(screen, nullptr);
    at(1.0);
    // Drops the sounds made on entry, which would otherwise fail the check for no effects.
    trace.clear();
    backKey();
    seconds(1);
    EXPECT_EQ(current<LastScreen>(), screen);
    EXPECT_TRUE(events("effect.play").empty());
    EXPECT_TRUE(screen->getMenu()->isEnabled());
}

TEST_F(LastScreenTest, AdStepAlwaysHidesTheHostBanner) {
    for (bool ads : {true, false}) {
        SCOPED_TRACE(ads);
        trace.clear();
        isAdActive = ads;
        // Both globals start at the opposite of what is expected, so the checks prove that entry
        // itself set them, with ads on and off alike.
        AdManage = false;
        indexScene = 0;
        LastScreen* screen = enter();
        ASSERT_NE(screen, nullptr);
        EXPECT_GE(hostCalls("hideAd"), 1);  // the ad step's, then the banner's every 0.1 s
        EXPECT_EQ(hostCalls("showAd"), 0);
        EXPECT_TRUE(AdManage);
        EXPECT_EQ(indexScene, 1);
        EXPECT_NE(screen->getChildByTag(500), nullptr);
    }
}

}  // namespace
