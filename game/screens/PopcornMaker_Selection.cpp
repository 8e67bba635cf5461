/*
 * Shows the maker list, scrolls it to one end and back with input off, then takes one pick and
 * turns it into a scene change. Input passes through TouchStatus, which switches the touch
 * listener, the top menu and the list together, so those three must exist before its first call. A
 * pick travels as a button tag into the global LevelNumber, and a delayed step combines that with
 * the global WhichPopcorn to choose the scene. A per-frame poll switches input on again when the
 * frame helpers signal it.
 */
#include "game/screens/PopcornMaker_Selection.h"

#include <limits>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/popups/MyAds.h"
#include "game/popups/RingAlert_MoreGame.h"
#include "game/screens/MenuCommon.h"

using namespace engine;

engine::Scene* PopcornMaker_Selection::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If no layer could be made, the scene is still returned, only empty.
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

PopcornMaker_Selection* PopcornMaker_Selection::create() {
    return engine::createAutoreleased<PopcornMaker_Selection>();
}

bool PopcornMaker_Selection::init() {
    if (!engine::Layer::init()) return false;
    visibleSize = Director::instance().getVisibleSize();
    indexScene = 1;

    touchListener = frame::addTouchListener(this);

    if (isAdActive) {
        AdmobHelper::showAd();
        AdmobHelper::loadAdmob();
        AdManage = false;
        MyAds::addTo(this);
    }

    // Positions below are written for a 768 by 1024 layout, whose centre is (384, 512), and
    // multiplied by these factors.
    factors = frame::layoutFactors();
    scaleX = factors.scaleX;
    scaleY = factors.scaleY;
    minScale = factors.minScale;

    sceneBg = frame::addBackground(this, "scene_bg.png", factors, 384, 512);
    sceneBg1 = frame::addBackground(this, "scene_bg1.png", factors, 384, 339);

    runAction(Sequence::create(DelayTime::create(1.0), CallFunc::create([this] { DelayTask(1); })));

    makerList = ui::ScrollView::create();
    makerList->setDirection(ui::ScrollView::Direction::Horizontal);
    makerList->setPosition(0, 150 * scaleY);
    makerList->setContentSize({768 * scaleX, 900 * scaleY});
    // The inner width is 2.3 times the visible 768, which leaves 998.4 units to scroll. At the
    // left end the first maker (x 384) is centred; at the right end the third (x 1352) appears at
    // 1352 - 998.4 = 353.6.
    makerList->setInnerContainerSize({1766.4f * scaleX, 1024 * scaleY});
    makerList->setScrollBarEnabled(false);
    addChild(makerList);

    for (int k = 1; k <= 3; ++k) {
        ui::Button* button = ui::Button::create("popcorn_maker" + std::to_string(k) + ".png", "", "");
        button->addClickEventListener([this](Ref* sender) { touchbtn1(sender); });
        button->setScale(minScale);
        makerList->addChild(button);
        // The tag counts from 1 and becomes LevelNumber on a pick, while makerButtons counts from
        // 0.
        button->setTag(k);
        button->setZoomScale(0.001f);
        makerButtons[k - 1] = button;
    }
    makerButtons[0]->setPosition(384 * scaleX, 410 * scaleY);
    makerButtons[1]->setPosition(868 * scaleX, 410 * scaleY);
    makerButtons[2]->setPosition(1352 * scaleX, 410 * scaleY);

    addMenuItem();
    SoundChecking();

    schedule([this](float dt) { checkSchedule(dt); }, "checkSchedule");

    // Input stays off for 2.5 s: 1.5 s for the scroll to the right, then 1.0 s for the scroll back
    // that CallIntertial starts.
    TouchStatus(false);

    makerList->scrollToRight(1.5f, false);

    scheduleOnce([this](float) { CallIntertial(); }, "CallIntertial", 1.5f);

    frame::addKeyListener(this);
    return true;
}

void PopcornMaker_Selection::addMenuItem() {
    frame::TopMenuSpec spec;
    spec.rowY = 960;
    spec.moreAppsX = 700;
    spec.withNext = false;
    spec.z = 16;
    spec.onMenu = [this](Ref* s) { onMenu(s); };
    spec.onSound = [this](Ref* s) { onSound(s); };
    spec.onHome = [this](Ref* s) { onHome(s); };
    spec.onMoreGame = [this](Ref* s) { onMoreGame(s); };
    menu = frame::addMenuItem(this, factors, spec);
}

// Second half of the opening scroll. It also raises the stored entry count by one, and hands input
// to the player only once the list is back at its left end.
void PopcornMaker_Selection::CallIntertial() {
    SettingsStore& settings = SettingsStore::getInstance();
    // The stored count is local input: at the largest int it stays there.
    const int entries = settings.getInt("isScrollTime_Level");
    settings.setInt("isScrollTime_Level", entries < std::numeric_limits<int>::max() ? entries + 1 : entries);
    makerList->scrollToLeft(1.0f, false);
    runAction(Sequence::create(DelayTime::create(1.0), CallFunc::create([this] { TouchStatus(true); })));
}

void PopcornMaker_Selection::DelayTask(int n) {
    if (n == 1) AudioEngine::getInstance().playEffect("choose your popcorn maker.mp3");
}

// Fixes the choice at once but leaves 2 s for the burst and its sound before Next_Wait changes the
// scene.
void PopcornMaker_Selection::touchbtn1(Ref* sender) {
    auto* pressed = static_cast<ui::Button*>(sender);
    LevelNumber = pressed->getTag();
    menus::addSuccessParticle(pressed, 1);
    TouchStatus(false);
    // The buttons are switched off one by one as well, because a later TouchStatus(true) from
    // checkSchedule enables the list again but not these, so a second pick cannot replace the
    // first.
    for (ui::Button* button : makerButtons) button->setTouchEnabled(false);
    AudioEngine::getInstance().playEffect("particle.mp3");
    runAction(Sequence::create(DelayTime::create(2.0), CallFunc::create([this] { Next_Wait(); })));
}

// Relies on LevelNumber still holding the tag set by touchbtn1; the range check comes first
// because the value is used as an array index.
void PopcornMaker_Selection::Next_Wait() {
    // The maker rule: ScreenManager::onPopcornMakerN on the plain route,
    // onColor_PopcornMakerN on the coloured one; another route opens nothing.
    if (LevelNumber < 1 || LevelNumber > 3) return;
    using Open = void (*)();
    static const Open kPlain[] = {&ScreenManager::onPopcornMaker1, &ScreenManager::onPopcornMaker2,
                                  &ScreenManager::onPopcornMaker3};
    static const Open kColoured[] = {&ScreenManager::onColor_PopcornMaker1,
                                     &ScreenManager::onColor_PopcornMaker2,
                                     &ScreenManager::onColor_PopcornMaker3};
    // With WhichPopcorn 2 and LevelNumber 2 this takes kColoured[1], which is
    // onColor_PopcornMaker2.
    const Open* route = WhichPopcorn == 1 ? kPlain : WhichPopcorn == 2 ? kColoured : nullptr;
    if (route) route[LevelNumber - 1]();
    MachineNo = LevelNumber;
}

void PopcornMaker_Selection::onMenu(Ref*) {
    frame::onMenu(menu, factors);
}

void PopcornMaker_Selection::enableMenu() {
    frame::enableMenu(menu);
}

void PopcornMaker_Selection::onSound(Ref*) {
    frame::pressPulse(menu.soundButton, 0.9f, 0.2f, minScale);
    frame::playButtonSound();
    frame::toggleSound(menu.soundButton);
}

void PopcornMaker_Selection::SoundChecking() {
    frame::SoundChecking(menu.soundButton);
}

void PopcornMaker_Selection::onHome(Ref*) {
    frame::playButtonSound();
    // Disabled before the scene change is requested, so a second tap on the menu does not request
    // it again.
    menu.topMenu->setEnabled(false);
    ScreenManager::onLevelSelect();
}

void PopcornMaker_Selection::onMoreGame(Ref*) {
    frame::playButtonSound();
    frame::pressPulse(menu.moreAppsButton, 0.9f, 0.2f, minScale);
    // The callback lets the popup code switch this screen's input through the same TouchStatus.
    RingAlert_MoreGame::showMoreGames(this, [this](bool on) { TouchStatus(on); });
}

void PopcornMaker_Selection::onKeyReleased(KeyCode, Event*) {
    frame::playButtonSound();
    // The menu's enabled state doubles as the guard here: once it is off, a key release no longer
    // leads to the splash screen.
    if (!menu.topMenu->isEnabled()) return;
    menu.topMenu->setEnabled(false);
    ScreenManager::onSplash();
}

// The list needs its own two calls because the frame helper is given only the listener and the
// menu.
void PopcornMaker_Selection::TouchStatus(bool on) {
    frame::TouchStatus(touchListener, menu.topMenu, on);
    makerList->setEnabled(on);
    makerList->setTouchEnabled(on);
}

void PopcornMaker_Selection::checkSchedule(float) {
    if (frame::takeRingIndex()) TouchStatus(true);
}

void PopcornMaker_Selection::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Began", touchPoint);
}

void PopcornMaker_Selection::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Move", touchPoint);
}

void PopcornMaker_Selection::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    frame::traceTouch(touches, "Ended", touchPoint);
}
