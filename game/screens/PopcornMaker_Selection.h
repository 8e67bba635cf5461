#pragma once
// The maker choice: a horizontal list of the three popcorn makers (1 pan on a gas stove,
// 2 popcorn machine, 3 electric popper bowl). The list slides to its right end and back
// while input is off; a pick records the maker and, 2 s later, the maker rule opens its
// cooking scene on the route chosen on the level screen.
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/frame/SceneFrame.h"

class PopcornMaker_Selection : public engine::Layer {
  public:
    // Input handlers (bound by the frame's listeners).
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    static engine::Scene* createScene();
    static PopcornMaker_Selection* create();
    bool init() override;
    const char* getDescription() const override { return "PopcornMaker_Selection"; }

    void touchbtn1(engine::Ref* sender);
    void Next_Wait();
    void CallIntertial();
    void DelayTask(int n);
    void addMenuItem();
    void onMenu(engine::Ref* sender);
    void enableMenu();
    void onSound(engine::Ref* sender);
    void SoundChecking();
    void onHome(engine::Ref* sender);
    void onMoreGame(engine::Ref* sender);
    void TouchStatus(bool on);
    void checkSchedule(float dt);

    engine::ui::ScrollView* getMakerList() const { return makerList; }
    engine::ui::Button* makerButton(int k) const { return makerButtons[k - 1]; }
    const frame::TopMenu& getTopMenu() const { return menu; }

  private:
    float scaleX = 1, scaleY = 1, minScale = 1;
    engine::Size visibleSize;
    frame::Factors factors;

    engine::Sprite* sceneBg = nullptr;
    engine::Sprite* sceneBg1 = nullptr;
    frame::TopMenu menu;  // topMenu, menuButton, soundButton, homeButton, moreAppsButton, isMenuOpen
    engine::ui::ScrollView* makerList = nullptr;
    engine::ui::Button* makerButtons[3] = {};
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::Vec2 touchPoint;
};
