/*
 * Lets the player pick one of two routes and carries the choice onward in globals rather than in
 * arguments. init lays out a picture and a tagged button per route, and onLevel turns the tag into
 * WhichPopcorn and LevelNumber, locks input and lets a delayed action call Next_Wait. The route
 * buttons are not part of menu, so the lock has to cover them separately. The back key checks the
 * menu's enabled flag, which ties it to the same lock.
 */
#include "game/screens/LevelSelect.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/frame/SceneFrame.h"
#include "game/popups/MyAds.h"
#include "game/popups/RingAlert_MoreGame.h"
#include "game/screens/MenuCommon.h"

using namespace engine;

engine::Scene* LevelSelect::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

LevelSelect* LevelSelect::create() {
    return engine::createAutoreleased<LevelSelect>();
}

bool LevelSelect::init() {
    if (!engine::Layer::init()) return false;
    visibleSize = Director::instance().getVisibleSize();

    if (isAdActive) {
        AdmobHelper::showAd();
        AdmobHelper::loadAdmob();
        AdManage = false;
        MyAds::addTo(this);
    }

    const frame::Factors f = frame::layoutFactors();
    scaleX = f.scaleX;
    scaleY = f.scaleY;
    minScale = f.minScale;

    // These lists are not members of this class, so their contents would otherwise carry over from
    // earlier play; they are emptied on each entry to this screen.
    GenerateSprite.clear();
    GenerateSprite1.clear();

    background = frame::addBackground(this, "BG_LevelSelection.png", f, 384, 512);

    // k names the files and becomes the button's tag: k = 1 loads "BT_Level_1.png" for the picture
    // and "BT_Level_1_2.png" for the button, both stored at index 0. onLevel relies on that tag to
    // know the route.
    for (int k = 1; k <= 2; ++k) {
        Sprite* picture = Sprite::create("BT_Level_" + std::to_string(k) + ".png");
        picture->setScale(scaleX, scaleY);
        addChild(picture);
        levelPictures[k - 1] = picture;

        ui::Button* button = ui::Button::create("BT_Level_" + std::to_string(k) + "_2.png", "", "");
        button->setZoomScale(0);
        button->setTag(k);
        button->addClickEventListener([this](Ref* sender) { onLevel(sender); });
        button->setOpacity(254);
        button->setScale(scaleX, scaleY);
        addChild(button);
        levelButtons[k - 1] = button;
    }

    // The button positions are kept in variables because the hops below need the same point as
    // their landing place; a different target would move the button on its first jump.
    const Vec2 button1 = frame::screenPoint(f, 198, 338);
    const Vec2 button2 = frame::screenPoint(f, 557, 285);
    levelPictures[0]->setPosition(frame::screenPoint(f, 200, 641));
    levelPictures[1]->setPosition(frame::screenPoint(f, 587, 547));
    levelButtons[0]->setPosition(button1);
    levelButtons[1]->setPosition(button2);

    // Each button rocks and hops in turn, keeping the 5° tilt through its pause.
    levelButtons[0]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(2), RotateTo::create(0.5, -5), RotateTo::create(0.5, 5),
                         JumpTo::create(0.7, button1, 20, 1), DelayTime::create(0.5))));
    levelButtons[1]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(3), RotateTo::create(0.5, -5), RotateTo::create(0.5, 5),
                         JumpTo::create(0.7, button2, 20, 1), DelayTime::create(1))));

    touchListener = frame::addTouchListener(this);

    addMenuItem();

    schedule([this](float dt) { checkSchedule(dt); }, "checkSchedule");

    // onKeyReleased reads menu without a null check, so the key listener is added only after
    // addMenuItem has created it.
    frame::addKeyListener(this);
    return true;
}

// Positions use the separate x and y factors while the size uses minScale, so the icons stay
// undistorted on any screen shape. Order 30 puts the menu above the pictures and route buttons.
void LevelSelect::addMenuItem() {
    homeButton = MenuItemImage::create("BT_Home.png", "BT_Home.png", [this](Ref* s) { onHome(s); });
    homeButton->setPosition(scaleX * 68, scaleY * 970);
    homeButton->setScale(minScale);
    moreAppsButton = MenuItemImage::create("BT_Level_MoreApps.png", "BT_Level_MoreApps.png",
                                           [this](Ref* s) { onMoreGame(s); });
    moreAppsButton->setPosition(scaleX * 710, scaleY * 970);
    moreAppsButton->setScale(minScale);
    menu = Menu::create({homeButton, moreAppsButton});
    menu->setPosition(0, 0);
    addChild(menu, 30);
}

// Level and popcorn numbers run crosswise: button 1 sets LevelNumber 1 but WhichPopcorn 2, and
// button 2 sets 2 and 1. The sound file follows WhichPopcorn, not the level. Any other tag returns
// before a global changes, which also keeps k - 1 a valid index for levelPictures.
void LevelSelect::onLevel(Ref* sender) {
    auto* pressed = static_cast<ui::Button*>(sender);
    const int k = pressed->getTag();
    if (k != 1 && k != 2) return;
    LevelNumber = k;
    AudioEngine& audio = AudioEngine::getInstance();
    if (k == 1) {
        WhichPopcorn = 2;
        audio.playEffect("level_2.mp3");
    } else {
        WhichPopcorn = 1;
        audio.playEffect("level_1.mp3");
    }
    frame::playButtonSound();
    TouchStatus(false);
    // The 2 s wait leaves time for the sound and the particles before the scene changes.
    runAction(Sequence::create(DelayTime::create(2), CallFunc::create([this] { Next_Wait(1); })));
    // TouchStatus is given only the touch listener and the menu, so the route buttons are switched
    // off here; otherwise a second tap could change the route and queue another Next_Wait.
    for (ui::Button* button : levelButtons) button->setTouchEnabled(false);
    menus::addSuccessParticle(levelPictures[k - 1], 0);
    audio.playEffect("particle.mp3");
}

// The argument is ignored: both routes enter the same next step, and the choice travels in
// WhichPopcorn and LevelNumber.
void LevelSelect::Next_Wait(int) {
    ScreenManager::onPopconePutBowl();
}

// Effects are stopped before the click is played; the other way round the click would be silenced
// too.
void LevelSelect::onHome(Ref*) {
    AudioEngine::getInstance().stopAllEffects();
    frame::playButtonSound();
    TouchStatus(false);
    ScreenManager::onSplash();
}

// The popup opens at once, without waiting for the pulse, and switches this screen's input through
// the callback.
void LevelSelect::onMoreGame(Ref*) {
    frame::pressPulse(moreAppsButton, 1.05f, 0.2f, minScale);
    frame::playButtonSound();
    RingAlert_MoreGame::showMoreGames(this, [this](bool on) { TouchStatus(on); });
}

// Any key gets here, since the key code is not examined. With the menu disabled, as during the
// wait after a choice, the key does nothing, so it cannot compete with the pending scene change.
void LevelSelect::onKeyReleased(KeyCode, Event*) {
    if (!menu->isEnabled()) return;
    frame::playButtonSound();
    TouchStatus(false);
    ScreenManager::onSplash();
}

void LevelSelect::TouchStatus(bool on) {
    frame::TouchStatus(touchListener, menu, on);
}

// Runs every frame and turns input back on whenever takeRingIndex reports true.
void LevelSelect::checkSchedule(float) {
    if (frame::takeRingIndex()) TouchStatus(true);
}

void LevelSelect::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Began", touchPoint);
}

void LevelSelect::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Move", touchPoint);
}

void LevelSelect::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Ended", touchPoint);
}
