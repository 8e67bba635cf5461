/*
 * Starts the application as a host would and checks the settings, globals and native callbacks
 * that follow. A second start in the same process is imitated by destroying the application and
 * resetting the singletons, so that what remains must have come from the stored settings.
 */
#include <gtest/gtest.h>

#include "game/app/AdmobHelper.h"
#include "game/app/NativeCallbacks.h"
#include "game/flow/GameApplication.h"
#include "support/GameFixture.h"

using testing_support::GameTest;

class StartupTest : public GameTest {
  protected:
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it, so the checks
    // after a failed launch still run.
    void launch() {
        game::initEntryPoint(nullptr);
        ASSERT_TRUE(engine::Application::getInstance()->applicationDidFinishLaunching());
        frames(1);
    }
    void TearDown() override {
        // Some tests have already destroyed the application and others never launched it, so this
        // call relies on destroyApplication accepting that there is none.
        game::destroyApplication();
        GameTest::TearDown();
    }
};

TEST_F(StartupTest, FirstRunWritesTheDefaultsOnceAndEveryRunResetsTheRewardKeys) {
    launch();
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 1);
    EXPECT_TRUE(settings().getBool("isSound"));
    EXPECT_TRUE(settings().getBool("isFirstTime"));
    EXPECT_EQ(settings().getInt("WhichLevel"), 1);
    // The numbered keys end at 200: that one exists after the start and 201 does not.
    EXPECT_TRUE(settings().has("isLevel_Next200"));
    EXPECT_FALSE(settings().has("isLevel_Next201"));
    EXPECT_TRUE(settings().has("V4VC_PlayVideo100"));
    EXPECT_EQ(settings().writeCount(), 1);  // every key of the start in one write
    EXPECT_EQ(bannerAdLocation, 2);
    EXPECT_TRUE(isAdActive);
    EXPECT_EQ(deviceOrientation, 2);

    // The player mutes; a reward arrives; the game is started again.
    settings().setBool("isSound", false);
    game::callNativeCallback("myCppFunction");
    EXPECT_TRUE(settings().getBool("V4VC_PlayVideo1"));
    frames(1);
    game::destroyApplication();
    // The director and the settings store are dropped along with the application, so the muted
    // sound checked below has to survive outside the old store object.
    engine::Director::reset();
    engine::SettingsStore::resetInstance();
    launch();
    EXPECT_FALSE(settings().getBool("isSound"));
    EXPECT_FALSE(settings().getBool("V4VC_PlayVideo1"));
    EXPECT_TRUE(settings().getBool("V4VC_VideoAdd"));
}

// The square case, 1024 by 1024, pins the comparison as strict: equal sides give 2, the same as
// portrait.
TEST_F(StartupTest, OnlyAWidthAboveTheHeightIsLandscape) {
    struct Case {
        float w, h;
        int orientation;
    } cases[] = {{1024, 768, 1}, {1024, 1024, 2}, {768, 1024, 2}};
    for (const Case& c : cases) {
        engine::Director::reset();
        setSurface(c.w, c.h);
        launch();
        EXPECT_EQ(deviceOrientation, c.orientation) << c.w << "x" << c.h;
        game::destroyApplication();
    }
}

TEST_F(StartupTest, HostCallbacksSetTheirFlagsAndTheLastBannerCallWins) {
    game::callNativeCallback("AvailAd");
    EXPECT_TRUE(isAvail);
    game::callNativeCallback("NotAvailAd");
    EXPECT_FALSE(isAvail);
    game::callNativeCallback("ShowBannerAd");
    game::callNativeCallback("HideBannerAd");
    EXPECT_TRUE(IsBannerShow);
    game::callNativeCallback("endGame");
    EXPECT_TRUE(director().isEnding());
    EXPECT_FALSE(game::callNativeCallback("noSuchCallback"));
}

TEST_F(StartupTest, MediationStartsWithTheConfiguredKeyWhichNeverReachesTheTrace) {
    // The fake host method copies its arguments into this local through a reference, which shows
    // what was really passed while the trace shows what was recorded.
    std::vector<std::string> handed;
    auto bridge = std::make_unique<engine::TableHostBridge>();
    bridge->addVoid(AdmobHelper::kActivityClass, "loadApp",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    [&](const engine::HostArgs& args) { handed = args; });
    engine::host::setBridge(std::move(bridge));
    game::callNativeCallback("initGameViaNative");
    const std::string key = engine::GameConfig::getInstance().get("mediationAppKey");
    // Checking only the length proves a key is configured without writing its value into the test.
    ASSERT_EQ(key.size(), 8u);
    EXPECT_EQ(handed, (std::vector<std::string>{key, "", ""}));
    auto calls = events("host.call");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].find(key), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("<hidden>"), std::string::npos);
}
