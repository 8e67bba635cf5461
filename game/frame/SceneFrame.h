#pragma once
// The scene frame: the operations every screen, play scene and pop-up shares (layout
// factors, listener binding, the input gate, the pop-up close handshake, the press pulse,
// the fold-out top menu, the sound toggle). Each screen keeps its own members and calls
// these. The frame depends on nothing above it: each pop-up has its opener beside it
// (game/popups), and the more-games action is the catalogue's
// (RingAlert_MoreGame::showMoreGames).
#include <functional>
#include <string>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/ui/Menu.h"

namespace frame {

// Layout factors from the visible size: scaleX = width / 768, scaleY = height / 1024,
// minScale the smaller of the two.
struct Factors {
    float scaleX = 1, scaleY = 1, minScale = 1;
    engine::Size visibleSize;
};
Factors layoutFactors();
// (x·scaleX, y·scaleY): where backgrounds and top-menu buttons sit.
inline engine::Vec2 screenPoint(const Factors& f, float x, float y) {
    return {x * f.scaleX, y * f.scaleY};
}

// A background sprite at (x·scaleX, y·scaleY) scaled (scaleX, scaleY).
engine::Sprite* addBackground(engine::Node* layer, const std::string& file, const Factors& f, float x,
                              float y, int z = 0);

// Plays "button.mp3".
void playButtonSound();
// Scale to k·minScale over t seconds and back to minScale over t seconds, then `then`.
void pressPulse(engine::Node* button, float k, float t, float minScale, std::function<void()> then = {});

void registerListener(engine::EventListener* listener, engine::Node* layer);

// Registers an all-at-once touch listener for `layer` at scene-graph priority, bound to
// whichever of the layer's public onTouchesBegan, onTouchesMoved and onTouchesEnded exist
// (screens have all three; a pop-up may leave a phase out).
template <class Screen>
engine::EventListenerTouchAllAtOnce* addTouchListener(Screen* layer) {
    using Touches = std::vector<engine::Touch*>;
    constexpr bool began = requires(const Touches& t) {
        layer->onTouchesBegan(t, nullptr);
    };
    constexpr bool moved = requires(const Touches& t) {
        layer->onTouchesMoved(t, nullptr);
    };
    constexpr bool ended = requires(const Touches& t) {
        layer->onTouchesEnded(t, nullptr);
    };
    static_assert(began || moved || ended, "the layer has no public touch handler");
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    if constexpr (began)
        listener->onTouchesBegan = [layer](const Touches& t, engine::Event* e) {
            layer->onTouchesBegan(t, e);
        };
    if constexpr (moved)
        listener->onTouchesMoved = [layer](const Touches& t, engine::Event* e) {
            layer->onTouchesMoved(t, e);
        };
    if constexpr (ended)
        listener->onTouchesEnded = [layer](const Touches& t, engine::Event* e) {
            layer->onTouchesEnded(t, e);
        };
    registerListener(listener, layer);
    return listener;
}
// Registers a key listener for `layer` whose key-released callback is the layer's
// onKeyReleased.
template <class Screen>
engine::EventListenerKeyboard* addKeyListener(Screen* layer) {
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [layer](engine::KeyCode key, engine::Event* e) {
        layer->onKeyReleased(key, e);
    };
    registerListener(listener, layer);
    return listener;
}
// The touch trace of screens whose handlers only log: stores the first touch's GL location
// in `point` and logs "<phase>: X= %f  and  Y=%f". Nothing happens for an empty list.
void traceTouch(const std::vector<engine::Touch*>& touches, const char* phase, engine::Vec2& point);

// The input gate: the layer's touch listener and its menu on or off together.
void TouchStatus(engine::EventListener* listener, engine::Menu* menu, bool on);
// The close handshake, the opener's side: true (and RingIndex back to 0) when a pop-up has
// just closed.
bool takeRingIndex();
// The close handshake, the pop-up's side: its `selector` back to 0 and RingIndex = 20; the
// main loop resumed when `resume`; `popup`, when given, removed with its callbacks.
void closePopup(engine::Node* popup, int& selector, bool resume = true);

// The fold-out top menu (menu, home, sound, more-games and next buttons).
struct TopMenu {
    engine::Menu* topMenu = nullptr;
    engine::MenuItemImage* menuButton = nullptr;
    engine::MenuItemImage* soundButton = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* moreAppsButton = nullptr;
    engine::MenuItemImage* nextButton = nullptr;  // null when the screen has none
    bool isMenuOpen = false;
    float rowY = 950;  // design y of the row
};
struct TopMenuSpec {
    float rowY = 950;
    float moreAppsX = 710;
    bool withNext = true;
    int z = 12;
    std::function<void(engine::Ref*)> onMenu, onSound, onHome, onMoreGame, onNextLevel;
};
// Builds the menu (items in the order sound, home, more-games, menu, next), adds it to the
// layer and folds the home and sound buttons in.
TopMenu addMenuItem(engine::Node* layer, const Factors& f, const TopMenuSpec& spec);
// Folds home and sound out (or back in), with the menu button's pulse ending in enableMenu.
void onMenu(TopMenu& menu, const Factors& f);
void enableMenu(TopMenu& menu);
// Applies "isSound" to the music and the sound button's picture at scene start.
void SoundChecking(engine::MenuItemImage* soundButton);
// The sound toggle (after the caller's pulse and sound).
void toggleSound(engine::MenuItemImage* soundButton);
// Gives the sound button the picture for the state (selected image first, then normal).
void setSoundPicture(engine::MenuItemImage* soundButton, bool soundOn);

// The setting that holds the maker's developer page in the store.
std::string storeDeveloperLink();

}  // namespace frame
