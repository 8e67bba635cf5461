#pragma once
// The exit dialog (AlertIndexEx 51; quit form on the title screen, in-game form elsewhere)
// and the social-links dialog (AlertIndexEx 3). The opener has turned its own input off;
// every close ends with RingIndex = 20 and AlertIndexEx = 0.
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class RingAlertExtra : public engine::Layer {
  public:
    static RingAlertExtra* create();
    // Openers (the caller has turned its own input off): AlertIndexEx = 51 and the exit
    // dialog added at z 101; AlertIndexEx = 3 and the social dialog added at z 105. No tag.
    static RingAlertExtra* openExitDialog(engine::Node* screen);
    static RingAlertExtra* openSocialDialog(engine::Node* screen);
    bool init() override;
    const char* getDescription() const override { return "RingAlertExtra"; }

    // 1 closes the dialog; 8 to 11 open the social page, micro-blog, video channel and
    // privacy-policy links (the dialog stays).
    void closeRingAlertDelay(int code);
    // The exit dialog's end: RingIndex = 20, AlertIndexEx = 0, the layer goes.
    void someDelayToSet();
    void TouchStatus(bool on);

    // For tests and openers: the mode chosen at set-up (3, 51 or 0 for none).
    int getMode() const { return mode; }
    engine::Sprite* getDialogBox() const { return dialogBox; }

    // Touch handler (bound by the frame's listener binding).
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);

  private:
    static RingAlertExtra* open(engine::Node* screen, int selector, int z);
    void buildSocialDialog();
    void buildExitDialog();
    engine::Sprite* addButton(const char* file, float x, float y);
    bool hits(engine::Sprite* button, const engine::Vec2& inBox) const;
    void socialTap(const engine::Vec2& inBox);
    void inGameExitTap(const engine::Vec2& inBox);
    void quitExitTap(const engine::Vec2& inBox);

    float scaleX = 1, scaleY = 1, minScale = 1;
    int mode = 0;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::Sprite* dimSprite = nullptr;
    engine::Sprite* dialogBox = nullptr;
    engine::Sprite* socialButtons[4] = {};
    engine::Sprite* closeButton = nullptr;
    engine::Sprite* yesButton = nullptr;
    engine::Sprite* noButton = nullptr;
    engine::Sprite* notNowButton = nullptr;
    engine::Sprite* rateButton = nullptr;
};
