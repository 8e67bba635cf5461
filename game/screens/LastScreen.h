#pragma once
// The final photo screen: the picture the decoration scene saved, in a white frame that
// spins in, with more games, Home, Share and Rate. 0.8 s after entry it opens the cached
// web poster when one is cached, otherwise it asks the host for an interstitial. Share
// re-renders the screen without its buttons into "RenderedImage.jpg" and hands it to the
// host. The back key is ignored.
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"

class LastScreen : public engine::Layer {
  public:
    // Input handlers (bound by the frame's listeners).
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    static engine::Scene* createScene();
    static LastScreen* create();
    bool init() override;
    const char* getDescription() const override { return "LastScreen"; }

    void addMenuItem();
    void onMoreGame(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onShare(engine::Ref* sender);
    void onRate(engine::Ref* sender);
    void CallIntertial();
    void DelayTask(int n);
    void GenerateImage();
    void enableShare();
    void TouchStatus(bool on);
    void checkSchedule(float dt);

    engine::Sprite* getPhotoFrame() const { return photoFrame; }
    engine::Sprite* getPhoto() const { return photo; }
    engine::Menu* getMenu() const { return menu; }
    engine::MenuItemImage* getMoreAppsButton() const { return moreAppsButton; }
    engine::MenuItemImage* getHomeButton() const { return homeButton; }
    engine::MenuItemImage* getShareButton() const { return shareButton; }
    engine::MenuItemImage* getRateButton() const { return rateButton; }
    // The photo's texture came from "RenderedImage.jpg" (false: the frame picture stayed).
    bool hasPhoto() const { return photoLoaded; }

    static constexpr const char* kPhotoFile = "RenderedImage.jpg";

  private:
    // A tap on one of the three guarded buttons: ignored while its pulse runs.
    void pulseThen(engine::MenuItemImage* button, int task);

    float scaleX = 1, scaleY = 1, minScale = 1;
    engine::Size visibleSize;

    engine::Sprite* background = nullptr;
    engine::Sprite* photoFrame = nullptr;
    engine::Sprite* photo = nullptr;
    engine::Sprite* titleStamp = nullptr;
    engine::MenuItemImage* moreAppsButton = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* shareButton = nullptr;
    engine::MenuItemImage* rateButton = nullptr;
    engine::Menu* menu = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::Vec2 touchPoint;
    bool photoLoaded = false;
};
