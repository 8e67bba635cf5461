/*
 * Draws a dialog over a dimmed screen and turns taps into links, screen changes or a close. The
 * global AlertIndexEx picks the dialog: an opener sets it, init copies it into `mode` and builds
 * the matching box, and onTouchesBegan passes taps to the handler of that form. The global is
 * compared with the copy at each tap, so clearing it makes the layer ignore taps while a delayed
 * close is pending. The social dialog ends through closeRingAlertDelay(1) after its animation; the
 * cancelling taps of the exit dialog end through someDelayToSet a quarter of a second later.
 */
#include "game/popups/RingAlertExtra.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/storage/GameConfig.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/frame/PopupOpeners.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/WebChain.h"

using namespace engine;

namespace {

void playButton() {
    AudioEngine::getInstance().playEffect("button.mp3");
}

// The social links, in the order of the four link buttons.
const char* const kSocialLinks[4] = {"socialPageLink", "microBlogLink", "videoChannelLink",
                                     "privacyPolicyLink"};

}  // namespace

RingAlertExtra* RingAlertExtra::create() {
    return engine::createAutoreleased<RingAlertExtra>();
}

RingAlertExtra* RingAlertExtra::open(Node* screen, int selector, int z) {
    // The selector must be set before create(), because init reads it to decide which box to
    // build.
    AlertIndexEx = selector;
    RingAlertExtra* dialog = create();
    if (dialog && screen) screen->addChild(dialog, z);
    return dialog;
}

void frame::openExitDialog(Node* screen) {
    RingAlertExtra::openExitDialog(screen);
}

RingAlertExtra* RingAlertExtra::openExitDialog(Node* screen) {
    return open(screen, 51, 101);
}

RingAlertExtra* RingAlertExtra::openSocialDialog(Node* screen) {
    return open(screen, 3, 105);
}

bool RingAlertExtra::init() {
    if (!Layer::init()) return false;
    // The listener pointer is kept so that input can be switched off while a button or closing
    // animation runs.
    touchListener = frame::addTouchListener(this);

    const frame::Factors f = frame::layoutFactors();
    scaleX = f.scaleX;
    scaleY = f.scaleY;
    minScale = f.minScale;

    dimSprite = Sprite::create("black_screen.png");
    dimSprite->setPosition(384 * scaleX, 512 * scaleY);
    dimSprite->setScale(scaleX, scaleY);
    dimSprite->setOpacity(180);
    addChild(dimSprite);

    // The copy stays fixed for the life of the layer, while AlertIndexEx changes when a close
    // begins; onTouchesBegan relies on the two differing then.
    mode = AlertIndexEx;
    if (mode == 3)
        buildSocialDialog();
    else if (mode == 51)
        buildExitDialog();
    else
        ENGINE_LOG("RingAlertExtra opened without a dialog selector (%d)", mode);
    return true;
}

// Adds the button as a child of dialogBox, so (x, y) are in the box's own coordinates and the
// button scales with it. dialogBox must exist before this is called.
Sprite* RingAlertExtra::addButton(const char* file, float x, float y) {
    Sprite* button = Sprite::create(file);
    button->setPosition(x, y);
    dialogBox->addChild(button);
    return button;
}

void RingAlertExtra::buildSocialDialog() {
    AudioEngine::getInstance().playEffect("popup_open.mp3");
    dialogBox = Sprite::create("social_media_alert.png");
    dialogBox->setPosition(384 * scaleX, 512 * scaleY);
    // The box starts at scale 0 and grows only after the 0.2 s delay of the action at the end of
    // this method.
    dialogBox->setScale(0);
    addChild(dialogBox);
    socialButtons[0] = addButton("BT_facebook.png", 120, 180);
    socialButtons[1] = addButton("BT_twitter.png", 240, 180);
    socialButtons[2] = addButton("BT_youtube.png", 360, 180);
    socialButtons[3] = addButton("privacy.png", 240, 90);
    Sprite* glow = Sprite::create("privacy1.png");
    Size size = socialButtons[3]->getContentSize();
    // The glow is a child of the privacy button, so half the button's size centres it. It is
    // hidden for 0.2 s and shown for 0.2 s, a blink every 0.4 s.
    glow->setPosition(size.width / 2, size.height / 2);
    glow->setVisible(false);
    socialButtons[3]->addChild(glow);
    glow->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.2), Show::create(), DelayTime::create(0.2), Hide::create())));
    closeButton = addButton("BT_Close.png", 441, 478);
    // The pop-in takes 0.2 + 0.5 + 0.3 + 0.3 = 1.3 s. socialTap ignores taps while the box has a
    // running action, so nothing can be pressed before it settles at minScale.
    dialogBox->runAction(
        Sequence::create(DelayTime::create(0.2), ScaleTo::create(0.5, minScale, 0.95f * minScale),
                         ScaleTo::create(0.3, 0.95f * minScale, minScale), ScaleTo::create(0.3, minScale)));
}

void RingAlertExtra::buildExitDialog() {
    ENGINE_LOG("ex-init1");
    // Scene 0 gets the yes/no form, any other scene the form with close, not-now and rate buttons.
    // The buttons of the form not built stay null, which hits() accepts.
    bool quitForm = indexScene == 0;
    dialogBox = Sprite::create(quitForm ? "Alert_Exit2.png" : "Alert_Exit.png");
    dialogBox->setPosition(384 * scaleX, 512 * scaleY);
    dialogBox->setScale(minScale);
    addChild(dialogBox);
    ENGINE_LOG("ex-init2");
    if (quitForm) {
        yesButton = addButton("BT_yes.png", 145, 115);
        noButton = addButton("BT_no.png", 335, 115);
    } else {
        closeButton = addButton("BT_Close.png", 441, 478);
        notNowButton = addButton("BT_not_now.png", 145, 115);
        rateButton = addButton("BT_rate-us.png", 335, 115);
    }
    dialogBox->runAction(Sequence::create(ScaleTo::create(0.2, 1.1f * minScale),
                                          ScaleTo::create(0.2, minScale), DelayTime::create(0.5)));
}

// getBoundingBox is in the parent's space, so the point must already be converted to dialogBox
// coordinates. A null button never hits.
bool RingAlertExtra::hits(Sprite* button, const Vec2& inBox) const {
    return button && button->getBoundingBox().containsPoint(inBox);
}

void RingAlertExtra::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !dialogBox) return;
    Vec2 world = touches.front()->getLocation();
    // Converting through the box takes its current position and scale into account, so the hit
    // tests need no layout factors.
    Vec2 inBox = dialogBox->convertToNodeSpace(world);
    // A dialog whose selector has been cleared (a close is under way) is inert.
    if (AlertIndexEx != mode) return;
    // The exit form is told apart by indexScene again, the same test that buildExitDialog used to
    // choose its buttons.
    if (mode == 3)
        socialTap(inBox);
    else if (mode == 51 && indexScene != 0)
        inGameExitTap(inBox);
    else if (mode == 51)
        quitExitTap(inBox);
}

void RingAlertExtra::socialTap(const Vec2& inBox) {
    if (hits(closeButton, inBox) && closeButton->isVisible() && dialogBox->getNumberOfRunningActions() == 0) {
        playButton();
        // AlertIndexEx stays 3 until the closing animation ends, so it is the disabled listener
        // that keeps out a second tap.
        touchListener->setEnabled(false);
        closeButton->runAction(Sequence::create(ScaleTo::create(0.2, 0.92f), ScaleTo::create(0.2, 1.0f)));
        // The box waits 0.4 s for the button's pulse, wobbles for 1 s, hides, and closes after a
        // further 0.5 s, 1.9 s in all. Its running action also makes the link loop below skip
        // every button.
        dialogBox->runAction(
            Sequence::create(DelayTime::create(0.4), ScaleTo::create(0.5, 0.95f * minScale, minScale),
                             ScaleTo::create(0.5, minScale, 0.95f * minScale), Hide::create(),
                             FadeTo::create(0.5, 0), CallFunc::create([this] { closeRingAlertDelay(1); })));
    }
    for (int i = 0; i < 4; ++i) {
        if (!hits(socialButtons[i], inBox) || dialogBox->getNumberOfRunningActions() != 0) continue;
        playButton();
        TouchStatus(false);
        // The pulse lasts 0.5 s. Input is turned on again before the link opens, since the dialog
        // stays up. Button 2 gives code 10, which closeRingAlertDelay maps to kSocialLinks[2], the
        // video channel.
        socialButtons[i]->runAction(
            Sequence::create(ScaleTo::create(0.2, 0.9f), ScaleTo::create(0.2, 1.0f), DelayTime::create(0.1),
                             CallFunc::create([this] { TouchStatus(true); }),
                             CallFunc::create([this, i] { closeRingAlertDelay(8 + i); })));
        break;
    }
}

void RingAlertExtra::inGameExitTap(const Vec2& inBox) {
    if (hits(closeButton, inBox)) {
        playButton();
        webchain::resumeMainLoop();
        AlertIndexEx = 0;
        // The layer outlives the tap by 0.25 s; with AlertIndexEx already cleared, further taps in
        // that time do nothing.
        scheduleOnce([this](float) { someDelayToSet(); }, "someDelayToSet", 0.25f);
    } else if (hits(notNowButton, inBox)) {
        AlertIndexEx = 0;
        // Effects are stopped before the click is played; the other order would cut the click off.
        AudioEngine::getInstance().stopAllEffects();
        playButton();
        webchain::resumeMainLoop();
        // Moves the whole layer far off the screen at once, while it still waits for its delayed
        // removal.
        setPosition(50000, 50000);
        scheduleOnce([this](float) { someDelayToSet(); }, "someDelayToSet", 0.25f);
        ScreenManager::onLevelSelect();
    } else if (hits(rateButton, inBox)) {
        playButton();
        // AlertIndexEx is left at 51, so the dialog stays open and usable after the store page is
        // requested.
        AdmobHelper::showMoreApps(GameConfig::getInstance().get("storeAppLink"));
    }
}

void RingAlertExtra::quitExitTap(const Vec2& inBox) {
    if (hits(noButton, inBox)) {
        playButton();
        webchain::resumeMainLoop();
        AlertIndexEx = 0;
        scheduleOnce([this](float) { someDelayToSet(); }, "someDelayToSet", 0.25f);
    } else if (hits(yesButton, inBox)) {
        AlertIndexEx = 0;
        AudioEngine::getInstance().stopAllEffects();
        playButton();
        // isAvail is used up here: while set, the yes tap goes to AdmobHelper with "closeApp"
        // instead of ending the director directly.
        if (isAvail) {
            isAvail = false;
            AdmobHelper::setValueForCheckScreen("closeApp");
            AdmobHelper::loadAdmob();
        } else {
            Director::instance().end();
        }
    }
}

void RingAlertExtra::closeRingAlertDelay(int code) {
    if (code == 1) {
        frame::closePopup(this, AlertIndexEx);
        return;
    }
    // The range check keeps code - 8 within the four entries of kSocialLinks; codes other than 1
    // and 8 to 11 do nothing.
    if (code >= 8 && code <= 11)
        ApplicationServices::openURL(GameConfig::getInstance().get(kSocialLinks[code - 8]));
}

void RingAlertExtra::someDelayToSet() {
    // The main loop was resumed by the tap that scheduled this.
    frame::closePopup(this, AlertIndexEx, false);
}

void RingAlertExtra::TouchStatus(bool on) {
    if (touchListener) touchListener->setEnabled(on);
}
