#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/MainThread.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/ProgressTimer.h"
#include "game/app/Globals.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/MyAds.h"
#include "splash/SplashFixture.h"

using splash_test::SplashTest;

namespace {
constexpr float kEps = 1.0f / 60.0f + 1e-3f;
}

TEST_F(SplashTest, LoadingBarTakesAThousandTicksThenTheIntroPlaysOnTime) {
    openSplash();
    auto* bar = nodeOf<engine::ProgressTimer>("ProgressTimer");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(isSplash == false);  // first visit of a process
    seconds(1.0 - kFrame);            // 1 s in: 100 ticks of 0.1 percent
    EXPECT_NEAR(bar->getPercentage(), 10.0f, 0.15f);
    EXPECT_TRUE(effectTimes("whoo_came.mp3").empty());

    int more = runUntilBarFull();
    double full = director().getTotalTime();
    EXPECT_NEAR(full, 10.0, kEps) << "1000 ticks of 0.01 s";
    EXPECT_GT(more, 500);
    frames(1);
    EXPECT_EQ(sprite("loading_bg.png"), nullptr) << "the loading layer goes when the bar is full";

    seconds(4);
    // Title at once, its four parts after 0.5 s, the sound button's slide after 1 s.
    std::vector<double> whoo = effectTimes("whoo_came.mp3");
    ASSERT_EQ(whoo.size(), 6u);
    EXPECT_NEAR(whoo[0] - full, 0.0, kEps);
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(whoo[i] - full, 0.5, kEps);
    EXPECT_NEAR(whoo[5] - full, 1.0, kEps);
    std::vector<double> welcome = effectTimes("welcome_splash.mp3");
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_NEAR(welcome[0] - full, 1.0, kEps);

    // Everything has arrived: buttons in their row, the title scaled to the screen.
    ASSERT_NE(sprite("title_1.png"), nullptr);
    EXPECT_EQ(sprite("title_1.png")->getScaleX(), 1.0f);
    ASSERT_NE(sprite("BT_Sound.png"), nullptr);
    EXPECT_NEAR(sprite("BT_Sound.png")->getParent()->getPositionY(), 60.0f, 0.5f);
    ASSERT_NE(sprite("BT_Info.png"), nullptr);
    EXPECT_EQ(sprite("BT_Info.png")->getParent()->getOpacity(), 255);
}

TEST_F(SplashTest, PlayTitleAndBackKeyWaitForTheirMoments) {
    openSplash();
    runUntilBarFull();
    double full = director().getTotalTime();
    engine::Vec2 play = sprite("play_1.png")->getPosition();
    engine::Vec2 title = sprite("title_1.png")->getPosition();

    // Before Play is active: Play, the back key and the title do nothing.
    seconds(3.3);
    backKey();
    tap(play.x, play.y);
    tap(title.x, title.y);
    EXPECT_EQ(hostCalls("isAvailAd"), 0);
    EXPECT_EQ(AlertIndexEx, 0);
    EXPECT_TRUE(effectTimes("button.mp3").empty());
    EXPECT_TRUE(effectTimes("title.mp3").empty());
    EXPECT_TRUE(isSplash);

    seconds(0.3);  // past 3.5 s
    ASSERT_GT(director().getTotalTime() - full, 3.5);
    // The title replays its voice once the previous one has ended, not again within 1.75 s.
    tap(title.x, title.y);
    tap(title.x, title.y);
    EXPECT_EQ(effectTimes("title.mp3").size(), 1u);
    seconds(1.8);
    tap(title.x, title.y);
    EXPECT_EQ(effectTimes("title.mp3").size(), 2u);

    // The back key opens the exit dialog's quit form over the title screen.
    backKey();
    EXPECT_EQ(hostCalls("isAvailAd"), 1);
    EXPECT_EQ(AlertIndexEx, 51);
    EXPECT_EQ(indexScene, 0);
    EXPECT_EQ(childrenOf(splash(), "RingAlertExtra"), 1);
    EXPECT_EQ(zOf("RingAlertExtra"), 101);
}

TEST_F(SplashTest, PlayLeadsToTheLevelScreenUnderAHalfSecondFade) {
    connected = true;  // a poster visit: the poster is removed at once by Play
    holdPosterAndCatalogue();
    openSplash();
    ASSERT_NE(splash()->getChildByTag(102), nullptr);
    EXPECT_EQ(AlertIndex, 201);
    runUntilReady();
    engine::Vec2 play = sprite("play_1.png")->getPosition();
    tap(play.x, play.y);
    EXPECT_FALSE(isSplash);
    EXPECT_EQ(splash()->getChildByTag(102), nullptr);
    EXPECT_EQ(AlertIndex, 201) << "left as it was";
    EXPECT_EQ(effectTimes("button.mp3").size(), 1u);
    EXPECT_NE(nodeOf<engine::Node>("ParticleSystem"), nullptr);
    // Input is off: a second tap does nothing.
    tap(play.x, play.y);
    EXPECT_EQ(effectTimes("button.mp3").size(), 1u);

    double pressed = effectTimes("button.mp3").front();
    while (!director().isInTransition() && director().getTotalTime() < pressed + 2) frames(1);
    EXPECT_NEAR(director().getTotalTime() - pressed, 0.5, kEps) << "the switch 0.5 s after Play";
    EXPECT_EQ(isWebPosterLoaded, 3);
    seconds(0.5 - kFrame);
    EXPECT_TRUE(director().isInTransition()) << "a 0.5 s fade";
    frames(2);
    EXPECT_TRUE(runningScreenIs("LevelSelect"));
}

TEST_F(SplashTest, VisitsAlternatePosterAndInterstitialOnlineOrOffline) {
    struct Visit {
        bool online;
        bool poster;
        bool interstitial;
    } visits[] = {
        {true, true, false},    // 1st: the online poster
        {true, false, true},    // 2nd: an interstitial
        {false, false, false},  // 3rd: a poster visit, offline: nothing, but it counts
        {false, false, true},   // 4th: an interstitial, whatever the connection
        {true, true, false},    // 5th: the poster again
    };
    holdPosterAndCatalogue();
    int interstitials = 0;
    for (const Visit& v : visits) {
        SCOPED_TRACE(&v - visits + 1);
        connected = v.online;
        AlertIndex = 0;
        isSplash = false;  // as Play leaves it
        openSplash();
        EXPECT_EQ(splash()->getChildByTag(102) != nullptr, v.poster);
        EXPECT_EQ(AlertIndex, v.poster ? 201 : 0);
        EXPECT_EQ(isSplash, v.poster);
        interstitials += v.interstitial;
        EXPECT_EQ(hostCalls("loadChartboost"), interstitials);
        EXPECT_EQ(hostCalls("hideAd"), &v - visits + 1) << "every visit hides the host banner";
        EXPECT_TRUE(AdManage);
        EXPECT_NE(splash()->getChildByTag(500), nullptr) << "the in-house banner";
        // The catalogue is preloaded out of sight when online.
        engine::Node* catalogue = splash()->getChildByTag(1001);
        EXPECT_EQ(catalogue != nullptr, v.online);
        if (catalogue) {
            EXPECT_EQ(catalogue->getScaleX(), 0.0f);
        }
    }
}

TEST_F(SplashTest, RateOpensThisAppsPageOnceWithinTheLock) {
    openSplash();
    runUntilReady();
    std::string appLink = engine::GameConfig::getInstance().get("storeAppLink");
    engine::Vec2 rate(467, 55);
    tap(rate.x, rate.y);
    tap(rate.x, rate.y);  // within 0.3 s
    seconds(0.4);
    EXPECT_EQ(linksOpened(appLink), 1);
    EXPECT_EQ(effectTimes("button.mp3").size(), 1u);
    tap(rate.x, rate.y);
    seconds(0.4);
    EXPECT_EQ(linksOpened(appLink), 2);
}

TEST_F(SplashTest, InfoOpensTheSocialDialogEvenBeforePlayOnceInputIsBack) {
    connected = true;  // the catalogue preloader gives the input back once its request fails
    openSplash();
    // The request goes to a closed loopback port, which refuses it; each frame waits for
    // the HTTP workers' next completion until the preloader's failure has come back, then
    // the screen takes the handshake.
    frames(1);
    for (int frame = 0; AlertIndex_MoreGame == 200; ++frame) {
        ASSERT_LT(frame, 1000);
        ASSERT_TRUE(engine::waitForMainThreadTasks(std::chrono::seconds(30))) << "no completion came back";
        frames(1);
    }
    ASSERT_EQ(AlertIndex_MoreGame, 0);
    frames(2);
    ASSERT_EQ(RingIndex, 0);
    // During loading the invisible info button already takes taps when input is on.
    tap(80, 60);
    EXPECT_EQ(AlertIndexEx, 3);
    EXPECT_EQ(childrenOf(splash(), "RingAlertExtra"), 1);
    EXPECT_EQ(zOf("RingAlertExtra"), 105);
    EXPECT_EQ(effectTimes("button.mp3").size(), 1u);
    // Play still waits for the intro.
    engine::Vec2 play = sprite("play_1.png")->getPosition();
    tap(play.x, play.y);
    EXPECT_TRUE(isSplash);
}

TEST_F(SplashTest, MoreGamesChoosesCatalogueStorePageOrNothing) {
    struct Case {
        const char* name;
        int account;
        bool online;
        int documentBytes;  // -1: no "moregame.json"
        int allIcons;
        bool developerPage;
        bool catalogue;
    } cases[] = {
        {"other account", 2, false, -1, 0, true, false},
        {"offline", 1, false, 100, 1, false, false},
        {"no document", 1, true, -1, 1, true, false},
        {"15-byte document", 1, true, 15, 1, true, false},
        {"16-byte document, icons loaded", 1, true, 16, 1, false, true},
        {"icons not loaded", 1, true, 100, 0, true, false},
    };
    holdPosterAndCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::reset();
        setSurface(768, 1024);
        game::resetGlobals();
        trace.clear();
        std::filesystem::remove(data.file("moregame.json"));
        if (c.documentBytes >= 0) {
            std::string body(c.documentBytes, ' ');
            engine::FileUtils::getInstance().writeWritableFile("moregame.json", body.data(), body.size());
        }
        isPlayGoogleAccountIndex = c.account;
        isLoadedAllImageFromServer = c.allIcons;
        connected = c.online;
        openSplash();
        runUntilReady();
        int preloaded = childrenOf(splash(), "RingAlert_MoreGame");
        tap(629, 60);
        EXPECT_EQ(effectTimes("button.mp3").size(), 1u);
        EXPECT_EQ(linksOpened(frame::storeDeveloperLink()), c.developerPage ? 1 : 0);
        EXPECT_EQ(childrenOf(splash(), "RingAlert_MoreGame") - preloaded, c.catalogue ? 1 : 0);
        EXPECT_EQ(isLoadMoreGames, c.catalogue);
        EXPECT_EQ(AlertIndex_MoreGame, c.online && c.account == 1 ? 200 : 0);
    }
}

TEST_F(SplashTest, SoundButtonMutesAndUnmutingStartsTheMusicAfresh) {
    openSplash();
    EXPECT_EQ(events("music.play").size(), 1u);
    runUntilReady();
    tap(301, 60);
    EXPECT_FALSE(settings().getBool("isSound"));
    EXPECT_EQ(events("music.pause").size(), 1u);
    EXPECT_NE(sprite("BT_Mute.png"), nullptr);
    seconds(0.5);
    tap(301, 60);
    EXPECT_TRUE(settings().getBool("isSound"));
    EXPECT_EQ(events("music.play").size(), 2u) << "started from the beginning, not resumed";
    EXPECT_TRUE(events("music.resume").empty());
    EXPECT_NE(sprite("BT_Sound.png"), nullptr);
}
