#pragma once
// The title screen: a loading layer with a filling bar, then the title, Play and four small
// buttons animate in and Play becomes active 3.5 s after the bar is full. Visits alternate
// between the online web poster and an interstitial request; the more-games catalogue is
// preloaded out of sight, and a new game of the maker is advertised with a downloaded icon.
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ProgressTimer.h"

class Splash : public engine::Layer {
  public:
    // Input handlers (bound by the frame's listeners).
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;
    const char* getDescription() const override { return "Splash"; }

    void addMenuItem();
    void SoundChecking();
    void Generatebird();
    void ForMoreAlert();
    void requestNewGameIconWeb();

    void updateLines(float dt);
    void StartAction(int n);
    void DelaySound(int n);
    void DelayTask(int n);
    void PlayEnable(float dt);
    void Next_Wait(float dt);
    void checkSchedule(float dt);
    void TouchStatus(bool on);

    void onSound(engine::Ref* sender);
    void onMoreGame(engine::Ref* sender);
    void onRateUs(engine::Ref* sender);
    void onSocial(engine::Ref* sender);

    // The new-game icon's web chain: the single-game document (game/popups/WebChain.h),
    // its reading, the image request and the image completion. Completions are bound to
    // this layer and dropped once it is gone.
    void onSingleGameDocument(const std::vector<uint8_t>& document);
    void getProfilePictureFromServer(const char* url);
    void onNewGameIconResponse(engine::Texture* texture);

  private:
    void buildContent();
    void startIntro();
    void touchTargets(const engine::Vec2& point);

    float scaleX = 1, scaleY = 1, minScale = 1;
    engine::Size visibleSize;

    bool playEnabled = false;
    bool titleVoiceBusy = true;
    engine::Vec2 popTarget[5];
    engine::Vec2 popStart[5];
    engine::Sprite* background = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* titleParts[4] = {};
    engine::Sprite* playButton = nullptr;
    engine::Sprite* juice[2] = {};
    engine::Sprite* popcorn[2] = {};
    engine::Sprite* pops[5] = {};
    engine::Menu* splashMenu = nullptr;
    engine::MenuItemImage* soundButton = nullptr;
    engine::MenuItemImage* moreAppsButton = nullptr;
    engine::MenuItemImage* rateButton = nullptr;
    engine::MenuItemImage* infoButton = nullptr;
    engine::Node* playParticle = nullptr;
    engine::Vec2 touchPoint;
    int loadTicks = 0;
    engine::Layer* loadingLayer = nullptr;
    engine::ProgressTimer* loadingBar = nullptr;
    engine::Vec2 newGameIconPos;
    engine::Sprite* newGameFrame = nullptr;
    engine::Sprite* newGameIcon = nullptr;
    engine::Sprite* newGameRays = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
};
