// The exit and social dialogs and the in-house banner, on a plain test layer.
#include <string>

#include "PopupFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "game/app/Globals.h"
#include "game/popups/MyAds.h"
#include "game/popups/RingAlertExtra.h"

using popup_tests::PopupTest;

namespace {

// Looks at direct children and returns the first sprite whose file name matches exactly. Children
// that are not sprites are passed over by the cast. A null result is useful too: the tests take it
// as proof that a form lacks a button.
engine::Node* childPicture(engine::Node* parent, const std::string& file) {
    for (engine::Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getFileName() == file) return sprite;
    }
    return nullptr;
}

// Counts lines, not occurrences: a line holding the text twice adds 1. An empty text is found in
// each line, so a blank configuration value would make the count equal to the number of events.
int countContaining(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

class DialogTest : public PopupTest {
  protected:
    // The selector has to be set before create(), because it decides which form is built: 3 gives
    // the social dialog, 51 the quit or in-game form, depending on indexScene. keep() holds a
    // reference, so the tests can still ask about the dialog after it has removed itself.
    RingAlertExtra* open(int selector, int z) {
        AlertIndexEx = selector;
        RingAlertExtra* dialog = keep(RingAlertExtra::create());
        host->addChild(dialog, z);
        frames(1);
        return dialog;
    }
    // The ASSERT leaves this helper, not the calling test, so a missing button is reported and the
    // test carries on without the tap.
    void tapButton(RingAlertExtra* dialog, const char* file) {
        engine::Node* button = childPicture(dialog->getDialogBox(), file);
        ASSERT_NE(button, nullptr) << file;
        tapNode(button);
    }
    // Events pile up over the whole test, so this is a running total, not the number since the
    // last tap.
    int opened(const std::string& key) {
        return countContaining(events("url.open"), engine::GameConfig::getInstance().get(key));
    }
};

TEST_F(DialogTest, SocialDialogIgnoresTapsWhileAnimatingOpensLinksAndClosesWithTheHandshake) {
    RingAlertExtra* dialog = open(3, 105);
    EXPECT_EQ(countContaining(events("effect.play"), "popup_open.mp3"), 1);
    EXPECT_FLOAT_EQ(dialog->getDialogBox()->getScale(), 0.0f);

    seconds(0.5);  // still popping in (1.3 s): ignored
    tapButton(dialog, "BT_facebook.png");
    // Together with the first 0.5 s this passes the 1.3 s pop-in. The count below therefore shows
    // that the early tap was dropped rather than held back, and the next tap finds the listener
    // on.
    seconds(1.0);
    EXPECT_EQ(opened("socialPageLink"), 0);

    // Open: a link button pulses for 0.5 s with the listener off, then opens its link.
    tapButton(dialog, "BT_youtube.png");
    tapButton(dialog, "BT_Close.png");  // during the pulse: the listener is off
    seconds(0.5);
    EXPECT_EQ(opened("videoChannelLink"), 1);
    // Had the close tap during the pulse been taken, the selector would not still be 3 further
    // down; here the dialog is also still attached.
    EXPECT_TRUE(isInScene(dialog));
    tapButton(dialog, "privacy.png");
    seconds(0.6);
    EXPECT_EQ(opened("privacyPolicyLink"), 1);
    tap(5, 5);  // outside every button
    frames(2);
    EXPECT_EQ(AlertIndexEx, 3);

    // Close: 1.9 s of animation, no link, then RingIndex 20 and the selector back to 0.
    tapButton(dialog, "BT_Close.png");
    // Stops just short of the 1.9 s closing animation. The further 0.3 s brings the total to about
    // 2.05 s, so the two waits bracket the moment of removal and of the handshake.
    seconds(1.75);
    EXPECT_TRUE(isInScene(dialog));
    EXPECT_EQ(RingIndex, 0);
    seconds(0.3);
    EXPECT_FALSE(isInScene(dialog));
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndexEx, 0);
    // The total covers the whole test: the video channel and the privacy policy. The ignored tap
    // and both taps on the close button added nothing.
    EXPECT_EQ(int(events("url.open").size()), 2);
}

TEST_F(DialogTest, QuitFormNoClosesOnceAndYesQuitsOrHandsOverToTheInterstitial) {
    // With indexScene 0, selector 51 builds the yes/no form. The same selector with indexScene 1
    // builds the form with the rate, close and not-now buttons.
    indexScene = 0;
    RingAlertExtra* dialog = open(51, 101);
    EXPECT_NE(childPicture(dialog->getDialogBox(), "BT_yes.png"), nullptr);
    EXPECT_EQ(childPicture(dialog->getDialogBox(), "BT_not_now.png"), nullptr);
    tapButton(dialog, "BT_no.png");
    // The selector is cleared in the tap itself, while the dialog stays up for up to 0.25 s more.
    // That gap is what the second tap probes, and the single button sound shows that it was
    // ignored.
    EXPECT_EQ(AlertIndexEx, 0);
    tapButton(dialog, "BT_no.png");  // the second tap finds the selector cleared
    EXPECT_EQ(countContaining(events("effect.play"), "button.mp3"), 1);
    seconds(0.25);
    EXPECT_FALSE(isInScene(dialog));
    EXPECT_EQ(RingIndex, 20);

    // Yes with an ad ready: the host shows it and closes the app afterwards.
    RingIndex = 0;
    isAvail = true;
    dialog = open(51, 101);
    tapButton(dialog, "BT_yes.png");
    EXPECT_FALSE(isAvail);
    EXPECT_EQ(hostCalls("setValueForCheckScreen"), 1);
    EXPECT_EQ(hostCalls("loadAdmob"), 1);
    // With an ad ready the game must not end by itself, otherwise it would be gone before the host
    // could show the ad.
    EXPECT_FALSE(director().isEnding());
    EXPECT_EQ(countContaining(events("effect.stopAll"), "effect.stopAll"), 1);

    // Yes with no ad: the game quits at once.
    dialog = open(51, 101);
    tapButton(dialog, "BT_yes.png");
    EXPECT_TRUE(director().isEnding());
    EXPECT_EQ(hostCalls("loadAdmob"), 1);
}

TEST_F(DialogTest, InGameFormRatesClosesAndLeavesForTheLevelScreen) {
    indexScene = 1;
    RingAlertExtra* dialog = open(51, 101);
    EXPECT_EQ(childPicture(dialog->getDialogBox(), "BT_yes.png"), nullptr);
    // Taps are taken even while the pop-in runs.
    tapButton(dialog, "BT_rate-us.png");
    // The store link goes out as a host call, not as a url.open event, so opened() would not see
    // it.
    EXPECT_EQ(countContaining(events("host.call"), engine::GameConfig::getInstance().get("storeAppLink")), 1);
    EXPECT_TRUE(isInScene(dialog));
    tapButton(dialog, "BT_Close.png");
    EXPECT_EQ(AlertIndexEx, 0);
    seconds(0.3);
    EXPECT_FALSE(isInScene(dialog));
    EXPECT_EQ(RingIndex, 20);

    RingIndex = 0;
    dialog = open(51, 101);
    tapButton(dialog, "BT_not_now.png");
    // The dialog is moved far off to the side instead of being removed at once, because it lives
    // on for 0.25 s while the level screen is already fading in.
    EXPECT_EQ(dialog->getPosition().x, 50000);
    EXPECT_EQ(AlertIndexEx, 0);
    // The level screen fades in at once (its own check takes the handshake); the dialog,
    // out of sight, goes 0.25 s later.
    seconds(0.2);
    EXPECT_TRUE(isInScene(dialog));
    seconds(0.1);
    EXPECT_FALSE(isInScene(dialog));
    // Leaves time for the fade to end, after which the running scene is the new one and no longer
    // the test's own.
    seconds(0.5);
    EXPECT_NE(director().getRunningScene(), scene);
    EXPECT_STREQ(director().getRunningScene()->getChildren().front()->getDescription(), "LevelSelect");
}

class BannerTest : public PopupTest {
  protected:
    // Surface size, orientation and the banner flags are set before this call, since the tests
    // check the layout right after it. The banner is not passed to keep(): the host layer holds
    // it, and no test removes it.
    MyAds* addBanner() {
        MyAds* ads = MyAds::create();
        host->addChild(ads, 105, 500);
        return ads;
    }
    // The "?id=" prefix ties the match to the start of the id. An id that merely begins with `app`
    // would be counted as well.
    int openedApp(const char* app) { return countContaining(events("url.open"), std::string("?id=") + app); }
    void tapStrip(MyAds* ads) { tapNode(ads->getTouchArea()); }
};

TEST_F(BannerTest, ScreenWithoutBannersHidesTheStripAndTheHostBannerEveryTenthOfASecond) {
    setSurface(1080, 1920);
    AdManage = true;
    IsBannerShow = true;
    MyAds* ads = addBanner();
    // Each axis is scaled separately from a 768 x 1024 layout: 1080 / 768 = 1.40625 and 1920 /
    // 1024 = 1.875, which puts the strip at (540, 93.75).
    EXPECT_FLOAT_EQ(ads->getBlock()->getPositionX(), 384 * 1.40625f);
    EXPECT_FLOAT_EQ(ads->getBlock()->getPositionY(), 50 * 1.875f);
    seconds(1.0);
    EXPECT_FALSE(ads->getBlock()->isVisible());
    EXPECT_EQ(ads->getBanner(1)->getOpacity(), 0);
    // One call per 0.1 s tick gives 10 in a second. The tolerance of 1 allows for where the first
    // and last ticks fall among the frames.
    EXPECT_NEAR(hostCalls("hideAd"), 10, 1);
    EXPECT_EQ(hostCalls("showAd"), 0);
    tapStrip(ads);
    EXPECT_EQ(events("url.open").size(), 0u);
}

TEST_F(BannerTest, HostBannerUpKeepsThePicturesTransparentAndStopsTheRotation) {
    connected = true;
    IsBannerShow = false;
    MyAds* ads = addBanner();
    // Longer than the six seconds of one rotation step, so BannerSec still at 0 and BannerNo still
    // at 1 prove that the rotation stands still and was not merely waiting.
    seconds(7.0);
    EXPECT_TRUE(ads->getBlock()->isVisible());
    EXPECT_EQ(ads->getBanner(3)->getOpacity(), 0);
    EXPECT_EQ(ads->getGetItBadge()->getOpacity(), 0);
    EXPECT_GE(hostCalls("showAd"), 60);
    EXPECT_EQ(BannerSec, 0);
    EXPECT_EQ(BannerNo, 1);
    tapStrip(ads);
    EXPECT_EQ(events("url.open").size(), 0u);
}

TEST_F(BannerTest, InHouseBannerRotatesEverySixSecondsAndOpensTheAppShown) {
    connected = false;  // offline the in-house banner shows whatever IsBannerShow says
    deviceOrientation = 1;
    bannerAdLocation = 1;
    setSurface(1024, 768);
    MyAds* ads = addBanner();
    // Centred at half of 1024 and 51 below the top edge of 768.
    EXPECT_EQ(ads->getBlock()->getPosition(), engine::Vec2(512, 717));
    // Until the first tick all three pictures are visible; a tap opens BannerNo's page.
    EXPECT_TRUE(ads->getBanner(3)->isVisible());
    seconds(0.15);
    EXPECT_EQ(ads->getBanner(1)->getOpacity(), 255);
    EXPECT_TRUE(ads->getBanner(1)->isVisible());
    EXPECT_FALSE(ads->getBanner(3)->isVisible());
    tapStrip(ads);
    EXPECT_EQ(openedApp("com.quenvoy.lanternmoss"), 1);
    EXPECT_EQ(countContaining(events("url.open"), "https://store.quenvoy.example/store/apps/details?id="), 1);

    // Times count from the creation of the banner, each 0.2 s after a six-second step. The fourth
    // row comes after the wrap from banner 3 back to 1.
    const struct {
        double at;
        int bannerNo;
        const char* app;
    } rotation[] = {{6.2, 2, "com.quenvoy.pebbleharp"},
                    {12.2, 3, "com.quenvoy.copperfinch"},
                    {18.2, 1, "com.quenvoy.lanternmoss"},
                    {24.2, 2, "com.quenvoy.pebbleharp"}};
    // The first wait plus the two frames the tap above took. `now` has to follow the simulated
    // clock, as the waits in the loop are worked out from it.
    double now = 0.15 + 2 * kFrame;
    for (const auto& step : rotation) {
        // Brackets the change: for the first row the clock is brought to 5.8 s, where the old
        // banner is still current, and then over the step to 6.2 s.
        seconds(step.at - 0.4 - now);
        EXPECT_NE(BannerNo, step.bannerNo) << step.at;
        seconds(0.4);
        now = step.at;
        EXPECT_EQ(BannerNo, step.bannerNo) << step.at;
        EXPECT_TRUE(ads->getBanner(step.bannerNo)->isVisible());
        // Compares with the count before the tap, because an app can come round again: the first
        // one was already opened before the loop and returns at 18.2 s.
        int before = openedApp(step.app);
        tapStrip(ads);
        now += 2 * kFrame;
        EXPECT_EQ(openedApp(step.app), before + 1) << step.at;
    }
    EXPECT_GE(hostCalls("hideAd"), 240);
}

}  // namespace
