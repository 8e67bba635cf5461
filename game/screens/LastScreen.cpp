/*
 * Builds a screen that shows the saved picture and routes four buttons, then keeps input and
 * timing in step. init computes the layout factors first, because addMenuItem and the button
 * pulses reuse them, and starts the timers last. Three buttons go through pulseThen to DelayTask,
 * while Share runs its own chain of GenerateImage, a deferred one-shot and enableShare.
 * TouchStatus is the shared input lock: CallIntertial and onShare close it, and checkSchedule,
 * enableShare or a popup's callback opens it again.
 */
#include "game/screens/LastScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/app/PictureFiles.h"
#include "game/app/ScreenManager.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/MyAds.h"
#include "game/popups/RingAlert.h"
#include "game/popups/RingAlert_MoreGame.h"

using namespace engine;

namespace {

// The decoration scene's picture, decoded afresh from the writable directory (never from
// the texture cache: the file is rewritten every game and on every Share). Null when the
// file is missing, too large or does not decode. The photo is a capture of the screen, so
// its side cap is the screen's longer side when that exceeds the usual cap.
Texture* loadPhotoTexture(const Size& visible) {
    // Rounding up keeps a fractional screen side within the cap: a visible area of 1080 by 1920.4
    // gives 1921, which is used only if kMaxPictureSide is smaller.
    const int screenSide = int(std::ceil(std::max(visible.width, visible.height)));
    return pictures::loadWritablePicture(LastScreen::kPhotoFile,
                                         std::max(pictures::kMaxPictureSide, screenSide));
}

}  // namespace

// If create() yields null, the caller still gets a scene, just an empty one.
engine::Scene* LastScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

LastScreen* LastScreen::create() {
    return engine::createAutoreleased<LastScreen>();
}

bool LastScreen::init() {
    if (!engine::Layer::init()) return false;
    visibleSize = Director::instance().getVisibleSize();
    indexScene = 1;

    // Layout coordinates are multiplied by these factors, x and y separately, so with scaleX 1.5
    // an x of 384 lands at 576. Buttons use the single minScale instead, which keeps their
    // proportions.
    const frame::Factors f = frame::layoutFactors();
    scaleX = f.scaleX;
    scaleY = f.scaleY;
    minScale = f.minScale;

    AdmobHelper::hideAd();
    AdManage = true;
    MyAds::addTo(this);

    background = frame::addBackground(this, "splash_bg.png", f, 384, 512);

    touchListener = frame::addTouchListener(this);

    Texture* photoTexture = loadPhotoTexture(visibleSize);

    photoFrame = Sprite::create("whiteFrame.png");
    photoFrame->setPosition(384 * scaleX, 512 * scaleY);
    photoFrame->setScale(0);
    addChild(photoFrame);

    // The photo is a child of the frame, so its position is in the frame's own unscaled
    // coordinates and it spins and grows with it. Order -1 draws it behind the frame picture. It
    // starts with the frame's image so that a valid sprite remains when no photo could be loaded.
    photo = Sprite::create("whiteFrame.png");
    photo->setPosition(384, 512);
    photoFrame->addChild(photo, -1);
    if (photoTexture) {
        photo->setTexture(photoTexture);
        photoLoaded = true;
    } else {
        ENGINE_LOG("LastScreen: \"%s\" is missing or does not decode; the frame picture stays", kPhotoFile);
    }

    // The frame starts at scale 0, so it grows from nothing while making one full turn; 360
    // degrees brings it back upright as it reaches 0.95 of the layout scale.
    photoFrame->runAction(
        Spawn::create(RotateBy::create(0.5, 360), ScaleTo::create(0.5, 0.95f * scaleX, 0.95f * scaleY)));

    titleStamp = Sprite::create("loading_title.png");
    titleStamp->setPosition(250, 830);
    titleStamp->setScale(0.6f);
    titleStamp->setRotation(-30);
    photo->addChild(titleStamp);

    addMenuItem();

    // At 0.8 s the half-second spin-in has been over for about 0.3 s, so the poster or
    // interstitial does not cut into it.
    scheduleOnce([this](float) { CallIntertial(); }, "CallIntertial", 0.8f);
    schedule([this](float dt) { checkSchedule(dt); }, "checkSchedule");
    return true;
}

// The four x positions are 120 apart and centred on 384 (204, 324, 444, 564). The menu itself sits
// at 0, 0, so item positions are also screen positions, and order 15 keeps the row above the photo
// frame.
void LastScreen::addMenuItem() {
    auto item = [this](const char* file, void (LastScreen::*handler)(Ref*), float x) {
        MenuItemImage* it =
            MenuItemImage::create(file, file, [this, handler](Ref* s) { (this->*handler)(s); });
        it->setPosition(x * scaleX, 60 * scaleY);
        it->setScale(minScale);
        return it;
    };
    moreAppsButton = item("BT_Level_MoreApps.png", &LastScreen::onMoreGame, 204);
    homeButton = item("BT_Home.png", &LastScreen::onHome, 324);
    shareButton = item("BT_Share.png", &LastScreen::onShare, 444);
    rateButton = item("BT_rateus.png", &LastScreen::onRate, 564);
    menu = Menu::create({homeButton, moreAppsButton, shareButton, rateButton});
    menu->setPosition(0, 0);
    addChild(menu, 15);
}

// A stored turn of 3 looks up "isWebPosterLoadedInCache3"; 0 or 6 fails the range test before any
// flag is read and goes to the interstitial. Input is switched off before the poster opens, and
// switched on again here only if opening fails. After a successful open, checkSchedule restores
// it.
void LastScreen::CallIntertial() {
    SettingsStore& settings = SettingsStore::getInstance();
    const int last = settings.getInt("lastPosterWas");
    // Only the five poster turns exist; any other stored number means no poster.
    const bool cached =
        last >= 1 && last <= 5 && settings.getBool("isWebPosterLoadedInCache" + std::to_string(last));
    if (!cached) {
        AdmobHelper::loadChartBoost();
        return;
    }
    TouchStatus(false);
    if (!RingAlert::open(this, 202)) TouchStatus(true);
}

// The task runs only after the 0.4 s pulse, and taps during the pulse are dropped, so one pulse
// starts one task. Both scales are absolute values based on minScale, so repeated pulses cannot
// make the button drift in size.
void LastScreen::pulseThen(MenuItemImage* button, int task) {
    if (button->getNumberOfRunningActions() > 0) return;
    frame::playButtonSound();
    button->runAction(Sequence::create(ScaleTo::create(0.2, 0.9f * minScale), ScaleTo::create(0.2, minScale),
                                       CallFunc::create([this, task] { DelayTask(task); })));
}

void LastScreen::onMoreGame(Ref*) {
    pulseThen(moreAppsButton, 1);
}

void LastScreen::onHome(Ref*) {
    pulseThen(homeButton, 2);
}

void LastScreen::onRate(Ref*) {
    pulseThen(rateButton, 4);
}

// Task numbers come from the pulseThen callers. Share does not pass through here, so 3 has no case
// and falls to default.
void LastScreen::DelayTask(int n) {
    switch (n) {
        case 1:
            RingAlert_MoreGame::showMoreGames(this, [this](bool on) { TouchStatus(on); });
            break;
        case 2:
            // Disabling the menu before the scene change keeps another tap from starting a second
            // task while this screen is still up.
            menu->setEnabled(false);
            ScreenManager::onLevelSelect();
            break;
        case 4:
            AdmobHelper::showMoreApps(GameConfig::getInstance().get("storeAppLink"));
            break;
        default:
            break;
    }
}

// Input goes off before the picture is rendered and stays off until enableShare runs. The photo on
// display was decoded in init, so overwriting the file does not change what is shown.
void LastScreen::onShare(Ref*) {
    frame::playButtonSound();
    shareButton->runAction(
        Sequence::create(ScaleTo::create(0.2, 0.9f * minScale), ScaleTo::create(0.2, minScale)));
    TouchStatus(false);
    GenerateImage();
    // The picture is on disk now. The 0.01 s one-shot is armed at the start of the next
    // frame: armed from this touch it would run in this frame's own timer pass.
    WeakRef<LastScreen> self(this);
    // The weak reference matters because the screen may be gone by the time the main-thread task
    // runs; in that case nothing is scheduled.
    runOnMainThread([self] {
        if (self)
            self->scheduleOnce([screen = self.get()](float) { screen->enableShare(); }, "enableShare", 0.01f);
    });
}

// Rendering starts from the parent scene, so whatever else hangs there is captured too; without a
// parent the layer alone is drawn. The menu is hidden just for the capture and must be shown again
// afterwards, since the other buttons depend on it.
void LastScreen::GenerateImage() {
    menu->setVisible(false);
    pictures::saveNodePicture(getParent() ? getParent() : this, visibleSize.width, visibleSize.height,
                              kPhotoFile, Image::Format::JPEG);
    menu->setVisible(true);
}

// Runs after GenerateImage has written the file, because the share call takes no argument and gets
// no picture from here.
void LastScreen::enableShare() {
    TouchStatus(true);
    AdmobHelper::ShareImageJNI();
}

void LastScreen::TouchStatus(bool on) {
    frame::TouchStatus(touchListener, menu, on);
}

// Polled every frame: when takeRingIndex reports true, input comes back on. This is the way out of
// the lock that CallIntertial leaves behind an open poster.
void LastScreen::checkSchedule(float) {
    if (frame::takeRingIndex()) TouchStatus(true);
}

// The three touch handlers only trace the touch and pass touchPoint along; button taps arrive
// through the menu items' callbacks instead.
void LastScreen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Began", touchPoint);
}

void LastScreen::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Move", touchPoint);
}

void LastScreen::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Ended", touchPoint);
}
