#pragma once
// The level screen: coloured popcorn (level button 1) or plain popcorn (level button 2).
// A choice stores the route in WhichPopcorn and LevelNumber and, 2 s later, goes on to the
// first play step. Home and the back key return to the title screen.
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"

class LevelSelect : public engine::Layer {
  public:
    // Input handlers (bound by the frame's listeners).
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    static engine::Scene* createScene();
    static LevelSelect* create();
    bool init() override;
    const char* getDescription() const override { return "LevelSelect"; }

    void onLevel(engine::Ref* sender);
    void Next_Wait(int n);
    void addMenuItem();
    void onHome(engine::Ref* sender);
    void onMoreGame(engine::Ref* sender);
    void TouchStatus(bool on);
    void checkSchedule(float dt);

    // The two routes' pictures and buttons, index 0 for level 1.
    engine::Sprite* levelPicture(int k) const { return levelPictures[k - 1]; }
    engine::ui::Button* levelButton(int k) const { return levelButtons[k - 1]; }
    engine::MenuItemImage* getHomeButton() const { return homeButton; }
    engine::MenuItemImage* getMoreAppsButton() const { return moreAppsButton; }
    engine::Menu* getMenu() const { return menu; }

  private:
    float scaleX = 1, scaleY = 1, minScale = 1;
    engine::Size visibleSize;

    engine::Sprite* background = nullptr;
    engine::Sprite* levelPictures[2] = {};
    engine::ui::Button* levelButtons[2] = {};
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* moreAppsButton = nullptr;
    engine::Menu* menu = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::Vec2 touchPoint;
};
