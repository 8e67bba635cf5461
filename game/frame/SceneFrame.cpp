/*
 * Gives screens and pop-ups their common layout, menu, sound and closing steps as free functions
 * that keep no state of their own. Positions and scales come from a Factors value computed by
 * layoutFactors, and the top menu lives in a TopMenu that the caller owns. Pop-ups and their
 * openers meet through the global RingIndex: closePopup sets it and takeRingIndex consumes it. The
 * sound functions share the stored "isSound" setting.
 */
#include "game/frame/SceneFrame.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/Globals.h"

using namespace engine;

namespace frame {

// The design size is 768 by 1024. A visible size of 1080 by 1920 gives scaleX 1.40625, scaleY
// 1.875 and minScale 1.40625, so art scaled by minScale keeps its proportions.
Factors layoutFactors() {
    Factors f;
    f.visibleSize = Director::instance().getVisibleSize();
    f.scaleX = f.visibleSize.width / 768.0f;
    f.scaleY = f.visibleSize.height / 1024.0f;
    f.minScale = f.scaleX <= f.scaleY ? f.scaleX : f.scaleY;
    return f;
}

Sprite* addBackground(Node* layer, const std::string& file, const Factors& f, float x, float y, int z) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(screenPoint(f, x, y));
    // Separate factors stretch the picture with the screen, so its proportions change when scaleX
    // and scaleY differ.
    sprite->setScale(f.scaleX, f.scaleY);
    layer->addChild(sprite, z);
    return sprite;
}

void playButtonSound() {
    AudioEngine::getInstance().playEffect("button.mp3");
}

void pressPulse(Node* button, float k, float t, float minScale, std::function<void()> then) {
    // Without a button nothing runs, `then` included.
    if (!button) return;
    // Both targets are absolute: the button ends at minScale whatever its scale was before.
    std::vector<FiniteTimeAction*> steps = {ScaleTo::create(t, k * minScale), ScaleTo::create(t, minScale)};
    if (then) steps.push_back(CallFunc::create(std::move(then)));
    button->runAction(Sequence::create(steps));
}

void registerListener(EventListener* listener, Node* layer) {
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
}

void traceTouch(const std::vector<Touch*>& touches, const char* phase, Vec2& point) {
    if (touches.empty()) return;
    point = touches.front()->getLocation();
    ENGINE_LOG("%s: X= %f  and  Y=%f", phase, double(point.x), double(point.y));
}

void TouchStatus(EventListener* listener, Menu* menu, bool on) {
    if (listener) listener->setEnabled(on);
    if (menu) menu->setEnabled(on);
}

// Reading clears the mark, so one close is reported once; a second call returns false until
// another pop-up closes.
bool takeRingIndex() {
    if (RingIndex != 20) return false;
    RingIndex = 0;
    return true;
}

void closePopup(Node* popup, int& selector, bool resume) {
    // Selector and RingIndex are written before the removal, which may destroy the pop-up. A
    // pop-up that passes itself must not touch its members afterwards.
    selector = 0;
    RingIndex = 20;
    if (resume) Director::instance().resume();
    if (popup) {
        popup->unscheduleAllCallbacks();
        popup->removeFromParentAndCleanup(true);
    }
}

TopMenu addMenuItem(Node* layer, const Factors& f, const TopMenuSpec& spec) {
    TopMenu m;
    m.rowY = spec.rowY;
    auto item = [&](const char* file, const std::function<void(Ref*)>& cb, float x, float y) {
        MenuItemImage* it = MenuItemImage::create(file, file, cb);
        it->setPosition(screenPoint(f, x, y));
        it->setScale(f.minScale);
        return it;
    };
    // Menu, sound and home share the spot at x 68; onMenu later slides home to 178 and sound to
    // 288.
    m.menuButton = item("BT_Menu.png", spec.onMenu, 68, spec.rowY);
    m.soundButton = item("BT_Sound.png", spec.onSound, 68, spec.rowY);
    m.homeButton = item("BT_Home.png", spec.onHome, 68, spec.rowY);
    m.moreAppsButton = item("BT_Level_MoreApps.png", spec.onMoreGame, spec.moreAppsX, spec.rowY);
    std::vector<MenuItem*> items = {m.soundButton, m.homeButton, m.moreAppsButton, m.menuButton};
    if (spec.withNext) {
        m.nextButton = item("BT_Level_Next.png", spec.onNextLevel, 710, 830);
        m.nextButton->runAction(RepeatForever::create(Sequence::create(
            ScaleTo::create(0.5, 0.95f * f.minScale), ScaleTo::create(0.5, 1.05f * f.minScale))));
        items.push_back(m.nextButton);
    }
    m.topMenu = Menu::createWithArray(items);
    m.topMenu->setPosition(0, 0);
    layer->addChild(m.topMenu, spec.z);
    m.homeButton->setVisible(false);
    m.soundButton->setVisible(false);
    // Outside debug the next button starts hidden and disabled, so the screen has to show and
    // enable it itself.
    if (m.nextButton && !isDebug) {
        m.nextButton->setEnabled(false);
        m.nextButton->setVisible(false);
    }
    return m;
}

// The slide and the menu button's pulse run side by side, 0.2 s each, so the buttons are enabled
// again about when the slide ends. `m` is captured by address and must stay in place until then.
void onMenu(TopMenu& m, const Factors& f) {
    playButtonSound();
    Vec2 folded = screenPoint(f, 68, m.rowY);
    if (!m.isMenuOpen) {
        m.homeButton->runAction(
            Sequence::create(Show::create(), MoveTo::create(0.2, screenPoint(f, 178, m.rowY))));
        m.soundButton->runAction(
            Sequence::create(Show::create(), MoveTo::create(0.2, screenPoint(f, 288, m.rowY))));
        m.isMenuOpen = true;
    } else {
        m.homeButton->runAction(Sequence::create(MoveTo::create(0.2, folded), Hide::create()));
        m.soundButton->runAction(Sequence::create(MoveTo::create(0.2, folded), Hide::create()));
        m.isMenuOpen = false;
    }
    // All three are disabled until enableMenu, so a second tap cannot start the opposite slide
    // during this one; isMenuOpen has already flipped.
    m.homeButton->setEnabled(false);
    m.soundButton->setEnabled(false);
    m.menuButton->setEnabled(false);
    TopMenu* self = &m;
    // The weak reference is empty once the button is destroyed, and `self` is then not followed.
    WeakRef<Node> button(m.menuButton);
    pressPulse(m.menuButton, 1.05f, 0.1f, f.minScale, [self, button] {
        if (button) enableMenu(*self);
    });
}

void enableMenu(TopMenu& m) {
    // Home and sound are switched together, so the sound button's state stands for both.
    if (!m.soundButton->isEnabled()) {
        m.homeButton->setEnabled(true);
        m.soundButton->setEnabled(true);
    }
    m.menuButton->setEnabled(true);
}

void setSoundPicture(MenuItemImage* soundButton, bool soundOn) {
    if (!soundButton) return;
    const char* file = soundOn ? "BT_Sound.png" : "BT_Mute.png";
    soundButton->setSelectedImage(Sprite::create(file));
    soundButton->setNormalImage(Sprite::create(file));
}

void SoundChecking(MenuItemImage* soundButton) {
    AudioEngine& audio = AudioEngine::getInstance();
    if (SettingsStore::getInstance().getBool("isSound")) {
        // Music that is already playing is left to run on, not restarted. The picture stays as
        // addMenuItem made it, which is the sound-on one.
        if (!audio.isBackgroundMusicPlaying()) {
            audio.playBackgroundMusic("bg_popcorn.mp3", true);
            setSoundPicture(soundButton, true);
        }
    } else {
        audio.pauseBackgroundMusic();
        setSoundPicture(soundButton, false);
    }
}

void toggleSound(MenuItemImage* soundButton) {
    AudioEngine& audio = AudioEngine::getInstance();
    SettingsStore& settings = SettingsStore::getInstance();
    if (settings.getBool("isSound")) {
        audio.pauseBackgroundMusic();
        setSoundPicture(soundButton, false);
        settings.setBool("isSound", false);
    } else {
        audio.resumeBackgroundMusic();
        // Resuming has no effect on music that was never started, as when the scene began muted,
        // so the track is started here in that case.
        if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic("bg_popcorn.mp3", true);
        setSoundPicture(soundButton, true);
        settings.setBool("isSound", true);
    }
}

std::string storeDeveloperLink() {
    return GameConfig::getInstance().get("storeDeveloperLink");
}

}  // namespace frame
