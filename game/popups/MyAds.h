#pragma once
// The in-house banner: a strip at the top or bottom of the screen that shows the maker's
// three sibling apps in turn, 6 s each, while the screen allows banners and the host's own
// banner is down. A tap on the strip opens the store page of the app shown.
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "game/app/Globals.h"

class MyAds : public engine::Layer {
  public:
    static MyAds* create();
    // The banner opener of every screen: a new banner added to `screen` at z 105 with tag
    // 500 (null when it could not be made).
    static MyAds* addTo(engine::Node* screen);
    static constexpr int kZ = 105;
    static constexpr int kTag = 500;
    bool init() override;
    const char* getDescription() const override { return "MyAds"; }

    // The 0.1 s check: banner shown or hidden, host banner asked for or hidden, rotation.
    void checkSchedule(float dt);

    engine::Sprite* getBlock() const { return block; }
    engine::Sprite* getBanner(int n) const { return n >= 1 && n <= 3 ? banners[n - 1] : nullptr; }
    engine::Sprite* getTouchArea() const { return touchArea; }
    engine::Sprite* getGetItBadge() const { return getItBadge; }

    // Touch handlers (bound by the frame's listener binding).
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);

  private:
    void setBannerOpacity(uint8_t opacity);

    float scaleX = 1, scaleY = 1, minScale = 1;
    engine::Sprite* block = nullptr;
    engine::Sprite* banners[3] = {};
    engine::Sprite* touchArea = nullptr;
    engine::Sprite* getItBadge = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
};
