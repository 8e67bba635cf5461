/*
 * Sets up a play scene and runs what the scenes share: menu, input gate, pop-up handshake, hint
 * hand and step effects. `init` builds everything in a fixed order and leaves `ToolEntry` to the
 * first frame, after which the scene's scripts drive it through actions made with `call`. Input
 * passes through one gate: `TouchStatus` records what the steps want, `holdInputForPopup` closes
 * it, and `checkSchedule` reopens it when a close signal arrives. Home and Next set `leaving`,
 * which silences scripts that are still running.
 */
#include "game/frame/PlayScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/UserError.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/frame/PopupOpeners.h"

using namespace engine;

bool PlayScene::init() {
    if (!Layer::init()) return false;
    visibleSize = Director::instance().getVisibleSize();
    const bool bowlForm = form.kind == play::FrameKind::BowlAndBox;

    // Comes first because `TouchStatus` later switches this listener.
    touchListener = frame::addTouchListener(this);
    if (isAdActive) adStep();

    factors = frame::layoutFactors();
    scaleX = factors.scaleX;
    scaleY = factors.scaleY;
    minScale = factors.minScale;
    // Makes one design height land where plain `scaleY` would put it. With scaleY 1.5 and minScale
    // 1.25 the offset is 0.25 × 339 = 84.75, and design y 339 maps to 84.75 + 423.75 = 508.5 = 339
    // × 1.5. `designPoint` depends on this, so nothing may be placed before it.
    yOffset = (scaleY - minScale) * (bowlForm ? 400.0f : 339.0f);

    sceneBg = frame::addBackground(this, "scene_bg.png", factors, 384, 512);
    sceneBg1 = frame::addBackground(this, "scene_bg1.png", factors, 384, bowlForm ? 340 : 339);

    if (bowlForm) {
        addMenuItem();
        TouchStatus(false);
        // Deferred by an action so that the first entry finds the props, which `addSprites`
        // creates only further down.
        runAction(Sequence::create(CallFunc::create([this] { ToolEntry(); })));
        schedule([this](float dt) { checkSchedule(dt); }, "checkSchedule");
        frame::addKeyListener(this);
        pointerHand = Sprite::create("Indication_Hand.png");
        pointerHand->setScale(0.7f * scaleX, 0.7f * scaleY);
        addChild(pointerHand, 16);
        pointerHand->setVisible(false);
        // The lock is still on when `ToolEntry` runs on the first frame; input comes on by itself
        // after the second is over.
        TouchOff(1.0f);
        addSprites();
        return true;
    }

    addHintSprites();
    // Without this call, as in the bowl and box form, the mask functions simply do nothing.
    mask.create(this, form.maskPicture, designPoint(form.maskAt.x, form.maskAt.y), form.maskScale * minScale);
    addMenuItem();
    addSprites();
    SoundChecking();
    TouchStatus(false);
    runAction(Sequence::create(CallFunc::create([this] { ToolEntry(); })));
    schedule([this](float dt) { checkSchedule(dt); }, "checkSchedule");
    frame::addKeyListener(this);
    return true;
}

void PlayScene::setUpFailed(const char* type) {
    ENGINE_ERROR("play scene set-up failed (%s): the screen stays empty", type);
}

// Called only while `isAdActive` is set, so `banner` otherwise stays null.
void PlayScene::adStep() {
    if (form.kind == play::FrameKind::BowlAndBox) {
        AdmobHelper::hideAd();
        AdManage = true;
    } else {
        AdmobHelper::showAd();
        if (form.kind == play::FrameKind::Cooking) AdmobHelper::loadChartBoost();
        AdManage = false;
    }
    banner = frame::addBanner(this);
}

// Not used by the bowl and box form, where `tapHint` stays null.
void PlayScene::addHintSprites() {
    pointerHand = Sprite::create("Indication_Hand.png");
    pointerHand->setScale(0.7f * minScale);
    addChild(pointerHand, 16);
    pointerHand->setVisible(false);

    tapHint = Sprite::create("Indication_Hand_Anim_1.png");
    if (form.tapHintInScreenSpace) {
        tapHint->setPosition(frame::screenPoint(factors, form.tapHintAt.x, form.tapHintAt.y));
        tapHint->setScale(scaleX, scaleY);
    } else {
        tapHint->setPosition(designPoint(form.tapHintAt.x, form.tapHintAt.y));
        tapHint->setScale(form.tapHintScale * minScale);
    }
    addChild(tapHint, 16);
    tapHint->setVisible(false);
    // The two pictures alternate without end even while the hint is hidden, so showing it takes no
    // more than `setVisible(true)`.
    tapHint->runAction(RepeatForever::create(
        Animate::create({"Indication_Hand_Anim_1.png", "Indication_Hand_Anim_2.png"}, 0.2)));
}

void PlayScene::addMenuItem() {
    frame::TopMenuSpec spec;
    spec.onMenu = [this](Ref* s) { onMenu(s); };
    spec.onSound = [this](Ref* s) { onSound(s); };
    spec.onHome = [this](Ref* s) { onHome(s); };
    spec.onMoreGame = [this](Ref* s) { onMoreGame(s); };
    spec.onNextLevel = [this](Ref* s) { onNextLevel(s); };
    menu = frame::addMenuItem(this, factors, spec);
}

void PlayScene::onMenu(Ref*) {
    frame::onMenu(menu, factors);
}

void PlayScene::enableMenu() {
    frame::enableMenu(menu);
}

void PlayScene::onSound(Ref*) {
    frame::pressPulse(menu.soundButton, 0.9f, 0.2f, minScale);
    frame::playButtonSound();
    frame::toggleSound(menu.soundButton);
}

void PlayScene::SoundChecking() {
    frame::SoundChecking(menu.soundButton);
}

void PlayScene::onHome(Ref*) {
    // Set before anything else, so that calls already queued through `call` find it when their
    // turn comes.
    leaving = true;
    AudioEngine::getInstance().stopAllEffects();
    // Played after `stopAllEffects`, which would otherwise cut the click off.
    frame::playButtonSound();
    menu.topMenu->setEnabled(false);
    ScreenManager::onLevelSelect();
}

void PlayScene::onMoreGame(Ref*) {
    if (form.kind == play::FrameKind::BowlAndBox) {
        frame::playButtonSound();
        frame::pressPulse(menu.moreAppsButton, 0.9f, 0.2f, minScale);
    } else {
        frame::pressPulse(menu.moreAppsButton, 1.05f, 0.2f, minScale);
        frame::playButtonSound();
    }
    // `false` closes the gate for the pop-up. `true` goes through `TouchStatus`, which only notes
    // the request while `popupOpen` is set; the gate then opens in `checkSchedule`.
    frame::showMoreGames(this, [this](bool on) {
        if (on)
            TouchStatus(true);
        else
            holdInputForPopup();
    });
}

void PlayScene::onNextLevel(Ref*) {
    leaving = true;
    AudioEngine::getInstance().stopAllEffects();
    frame::playButtonSound();
    TouchStatus(false);
    // The callback is a bare lambda on purpose: `leaving` is already true, so one wrapped in
    // `call` would never reach `goNext`.
    frame::pressPulse(menu.nextButton, 0.95f, 0.2f, minScale, [this] { Next_Wait(1); });
}

void PlayScene::Next_Wait(int n) {
    if (n != 1) return;
    TouchStatus(false);
    goNext();
}

void PlayScene::onKeyReleased(KeyCode, Event*) {
    // A disabled menu also blocks the key, so it does nothing during steps with input off or after
    // Home or Next.
    if (popupOpen || !menu.topMenu || !menu.topMenu->isEnabled()) return;
    frame::playButtonSound();
    holdInputForPopup();
    frame::openExitDialog(this);
}

// The request is stored even when it cannot take effect. If a step asks for input during a pop-up,
// the gate stays shut, `inputAsked` becomes true, and closing the pop-up turns input on.
void PlayScene::TouchStatus(bool on) {
    inputAsked = on;
    frame::TouchStatus(touchListener, menu.topMenu, on && !popupOpen);
}

void PlayScene::holdInputForPopup() {
    popupOpen = true;
    // Bypasses the member `TouchStatus`, which would overwrite `inputAsked` with false and leave
    // input off after the pop-up closes.
    frame::TouchStatus(touchListener, menu.topMenu, false);
}

void PlayScene::checkSchedule(float) {
    if (!frame::takeRingIndex()) return;
    // A pop-up of this scene only ever opens while the steps ask for input (the menu is
    // enabled then), so this is input on unless a step turned it off while it was open. A
    // close signal with no pop-up of this scene open turns input on, as it always has.
    const bool on = popupOpen ? inputAsked : true;
    // Cleared after `on` is worked out and before `TouchStatus`, which would keep the gate shut
    // while the flag is set.
    popupOpen = false;
    TouchStatus(on);
}

void PlayScene::TouchOff(float t) {
    TouchStatus(false);
    // This delay changes nothing on screen; its presence on `sceneBg` is what `isTouchLocked`
    // reads. The layer runs its own delay of the same length to turn input back on.
    sceneBg->runAction(DelayTime::create(t));
    runOnLayer({DelayTime::create(t), call([this] { TouchStatus(true); })});
}

// Counts whatever runs on `sceneBg`, so any other action put on that sprite would lock touches
// too.
bool PlayScene::isTouchLocked() const {
    return sceneBg && sceneBg->getNumberOfRunningActions() > 0;
}

void PlayScene::runOnLayer(const std::vector<FiniteTimeAction*>& steps) {
    runAction(Sequence::create(steps));
}

// `leaving` is tested when the action runs, not when it is made, so a script queued before Home is
// pressed is still stopped.
FiniteTimeAction* PlayScene::call(std::function<void()> f) {
    return CallFunc::create([this, f = std::move(f)] {
        if (!leaving) f();
    });
}

Sprite* PlayScene::addProp(Node* parent, const std::string& file, Vec2 at, float scale, int z) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite;
}

// Follow with `drawTextureRendering`: the snapshot starts without a hole and covers the whole view
// until one is cut.
void PlayScene::GeneratingRenderTexture(Node* bowl) {
    mask.snapshot({sceneBg, sceneBg1, bowl});
}

void PlayScene::drawTextureRendering() {
    mask.cutHole();
}

void PlayScene::maskOverlayOff() {
    mask.off({1500 * scaleX, 6333 * scaleY});
}

// --- Hint hand ---

void PlayScene::ArrowMove(Sprite* hand, Vec2 point, float rotation, int type) {
    if (!hand) return;
    hand->setVisible(true);
    // Ends an earlier bob or stroke, which would otherwise keep moving the hand alongside the new
    // one.
    hand->stopAllActions();
    hand->setPosition(point);
    hand->setRotation(rotation);
    if (!ENGINE_CHECK_USE(type == 2, "ArrowMove has one type, 2 (the bob)")) return;
    // For y 300 the hand goes to 290, 300 and 310, then straight back to 290, one round taking 0.6
    // s.
    hand->runAction(RepeatForever::create(Sequence::create(MoveTo::create(0.2, {point.x, point.y - 10}),
                                                           MoveTo::create(0.2, point),
                                                           MoveTo::create(0.2, {point.x, point.y + 10}))));
}

// Any other type leaves the hand as it was, whereas `ArrowMove` still shows and places it.
void PlayScene::ArrowMove1(Sprite* hand, Vec2 from, Vec2 to, float rotation, int type, float moveSeconds) {
    if (!hand || !ENGINE_CHECK_USE(type == 1, "ArrowMove1 has one type, 1 (the stroke)")) return;
    hand->setVisible(true);
    hand->stopAllActions();
    hand->setPosition(from);
    hand->setRotation(rotation);
    // The first move starts and ends at `from`, so it acts as a pause before the stroke. With
    // `moveSeconds` 1 a round lasts 3 s: 1 s resting, 1 s moving, 1 s hidden. The jump back takes
    // no time and happens after `Hide`, so it is not seen.
    hand->runAction(RepeatForever::create(Sequence::create(Show::create(), MoveTo::create(moveSeconds, from),
                                                           MoveTo::create(moveSeconds, to), Hide::create(),
                                                           MoveTo::create(0, from), DelayTime::create(1.0))));
}

// --- Step effects ---

void PlayScene::DelaySound(int n) {
    if (!leaving) play::playStepSound(form.sounds, n);
}

// Codes other than the two star ones are ignored, so a scene may pass its own numbers without
// effect.
void PlayScene::DelayParticle(int n, Node* parent, Vec2 position) {
    if (leaving || (n != play::StarsAndVoice && n != play::StarsOnly)) return;
    play::addStarBurst(parent, position);
    if (n == play::StarsAndVoice) onFeedBackSound();
}

// Checks `leaving` itself because scripts also call it directly, not only through `DelayParticle`.
void PlayScene::onFeedBackSound() {
    if (!leaving) play::playPraiseVoice();
}

void PlayScene::DelayTask(int n) {
    if (n != FrameCue::Finish) return;
    // The finish: Next is enabled (still hidden), shows 1 s later with stars and a voice,
    // and input comes back on.
    MenuItemImage* next = menu.nextButton;
    if (!next) return;
    next->setEnabled(true);
    const Size size = next->getContentSize();
    // `StarsOnly` is used because the voice follows as a separate call; `StarsAndVoice` would
    // start it twice. The point is in the button's own space: a 120 × 60 button gets its stars at
    // (60, 30). `Show` is not wrapped in `call`, so the button appears even if the scene is
    // leaving, while stars, input and voice are skipped.
    next->runAction(
        Sequence::create(DelayTime::create(1.0), Show::create(), call([this, next, size] {
                             DelayParticle(play::StarsOnly, next, {size.width / 2, size.height / 2});
                         }),
                         call([this] { TouchStatus(true); }), call([this] { onFeedBackSound(); })));
}
