#pragma once
// The frame base of the ten play scenes: set-up in its fixed order, the fold-out top menu,
// sound toggle, more-games, Home, Next, the back key, the input gate and the pop-up close
// handshake, the hint hand, the step effects (step sounds, star bursts, praise voices, the
// finish sequence) and the mask overlay.
//
// A scene derives from PlayScene (the cooking scenes through CookingScene, which adds the
// tool-step protocol), passes its form to the constructor and fills in the hooks: addSprites
// (its props), its touch handlers, ToolEntry (its first entry), DelayTask (its script cases,
// named by its Cue enum; FrameCue::Finish is the finish here) and goNext (its step switch).
// See docs/play-scenes.md.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "game/frame/MaskOverlay.h"
#include "game/frame/SceneFrame.h"
#include "game/frame/StepEffects.h"

class MyAds;

namespace play {

// Which frame a scene is built on.
enum class FrameKind {
    // Cooking scenes: show the ads, yOffset × 339, tap hint, mask overlay, SoundChecking,
    // the first ToolEntry on the first frame.
    Cooking,
    // Bowl and box scenes: hide the host's ads, yOffset × 400, scene_bg1 at y 340, no tap
    // hint, no mask overlay, no SoundChecking, pointerHand scaled (0.7·scaleX, 0.7·scaleY),
    // a 1 s touch lock, addSprites last; more-games in its sound-first form.
    BowlAndBox,
    // The decoration scene: the cooking frame without the Chartboost call.
    Decoration,
};

struct FrameForm {
    FrameKind kind = FrameKind::Cooking;
    // Tap hint: design point (x, y) placed as P(x, y) and scaled scale·minScale, or, when
    // `tapHintInScreenSpace`, at (x·scaleX, y·scaleY) scaled (scaleX, scaleY).
    engine::Vec2 tapHintAt{270, 290};
    float tapHintScale = 1;
    bool tapHintInScreenSpace = false;
    // Mask sprite: picture, design point P(x, y) and factor of minScale.
    std::string maskPicture = "black_image.png";
    engine::Vec2 maskAt{404, 837};
    float maskScale = 0.8f;
    // The scene's DelaySound table.
    std::span<const SoundCue> sounds = kCookingSounds;
};

}  // namespace play

class PlayScene : public engine::Layer {
  public:
    explicit PlayScene(const play::FrameForm& form) : form(form) {}

    // Builds an engine scene holding one new `Scene` layer (nothing, and a log line, when its
    // set-up fails: the game goes on with an empty screen rather than stopping).
    template <class Scene>
    static engine::Scene* createSceneOf() {
        engine::Scene* scene = engine::Scene::create();
        if (Scene* layer = engine::createAutoreleased<Scene>())
            scene->addChild(layer);
        else
            setUpFailed(typeid(Scene).name());
        return scene;
    }

    // The set-up, in the frame's order (see FrameKind); scenes add to it through addSprites.
    bool init() final;

    // Input, bound by the frame's listeners; each scene handles its own touches.
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // Frame operations.
    void onMenu(engine::Ref* sender);
    void enableMenu();
    void onSound(engine::Ref* sender);
    void SoundChecking();
    void onHome(engine::Ref* sender);
    void onMoreGame(engine::Ref* sender);
    virtual void onNextLevel(engine::Ref* sender);
    // 1: input off and the scene's step switch (goNext); anything else does nothing.
    virtual void Next_Wait(int n);
    // The input gate as the scene's steps ask it. While a pop-up the scene opened is open,
    // the request is only remembered: the pop-up stays modal whatever a step callback asks.
    void TouchStatus(bool on);
    // The pop-up close handshake: once a pop-up has closed, input is as the steps last asked.
    void checkSchedule(float dt);
    // A pop-up that the scene opened (exit dialog, more-games) is open.
    bool isPopupOpen() const { return popupOpen; }
    // The touch lock: input off and every touch ignored for t seconds (sceneBg runs a delay
    // of t, the layer turns input on after t).
    void TouchOff(float t);
    bool isTouchLocked() const;

    // The scene's entry, run once on the first frame (the cooking scenes: their first step).
    virtual void ToolEntry() {}
    // The hint hand. Shows `hand` bobbing at `point` (type 2, the only one used).
    void ArrowMove(engine::Sprite* hand, engine::Vec2 point, float rotation, int type);
    // Shows `hand` repeating a drag from `from` to `to` (type 1, the only one used); each
    // move takes `moveSeconds`.
    void ArrowMove1(engine::Sprite* hand, engine::Vec2 from, engine::Vec2 to, float rotation, int type,
                    float moveSeconds = 1.0f);
    // Step effects.
    void DelaySound(int n);
    void DelayParticle(int n, engine::Node* parent, engine::Vec2 position);
    void onFeedBackSound();
    // The scene's script dispatcher: each scene names its cues (an enum Cue); the frame's
    // own is the finish sequence.
    enum FrameCue : int { Finish = 15 };
    virtual void DelayTask(int n);

    // Mask overlay (cooking form): on (snapshot of the backgrounds and `bowl`, then the
    // hole), and off (cleared, hidden, parked at (1500·scaleX, 6333·scaleY)).
    void GeneratingRenderTexture(engine::Node* bowl);
    void drawTextureRendering();
    void maskOverlayOff();

    // What tests and the scene dump read.
    engine::Vec2 getTouchPoint() const { return touchPoint; }
    const frame::TopMenu& getTopMenu() const { return menu; }
    engine::Sprite* getPointerHand() const { return pointerHand; }
    engine::Sprite* getTapHint() const { return tapHint; }
    engine::Sprite* getSceneBg() const { return sceneBg; }
    engine::Sprite* getSceneBg1() const { return sceneBg1; }
    const play::MaskOverlay& getMask() const { return mask; }
    engine::EventListenerTouchAllAtOnce* getTouchListener() const { return touchListener; }
    bool isInputOn() const { return touchListener && touchListener->isEnabled(); }
    float getYOffset() const { return yOffset; }
    float getMinScale() const { return minScale; }
    // A design point P(x, y) = (x·scaleX, yOffset + y·minScale).
    engine::Vec2 designPoint(float x, float y) const { return {x * scaleX, yOffset + y * minScale}; }

    // Script helpers, also for the step modules a scene is built from (the colour steps).
    // Runs `steps` on the layer.
    void runOnLayer(const std::vector<engine::FiniteTimeAction*>& steps);
    // A call action that runs `f` unless the scene is leaving.
    engine::FiniteTimeAction* call(std::function<void()> f);
    // A sprite of `file` at `at` on `parent` with scale and z.
    engine::Sprite* addProp(engine::Node* parent, const std::string& file, engine::Vec2 at, float scale,
                            int z);

  protected:
    // --- Hooks of a scene ---
    // Builds the scene's props (and registers its tools, controls and drop zone).
    virtual void addSprites() = 0;
    // The scene's step switch (Next_Wait(1)).
    virtual void goNext() = 0;

    // --- Helpers for scenes ---
    // The scene has started to leave (Home or Next): scripts that are still running during
    // the fade no longer play sounds.
    bool isLeaving() const { return leaving; }

    static constexpr uint8_t untouchedOpacity = 255;
    static constexpr uint8_t switchedOpacity = 254;

    const play::FrameForm form;
    float scaleX = 1, scaleY = 1, minScale = 1;
    engine::Size visibleSize;
    frame::Factors factors;
    float yOffset = 0;
    engine::Sprite* sceneBg = nullptr;
    engine::Sprite* sceneBg1 = nullptr;
    engine::Sprite* pointerHand = nullptr;
    engine::Sprite* tapHint = nullptr;
    play::MaskOverlay mask;  // maskOverlay, maskSprite
    frame::TopMenu menu;     // topMenu, its five buttons, isMenuOpen
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    MyAds* banner = nullptr;  // the in-house banner the ad step added (null: none)

    engine::Vec2 touchPoint;  // the last touch in the layer's space

  private:
    static void setUpFailed(const char* type);
    void addHintSprites();
    void adStep();
    void addMenuItem();
    // Input off until the next close handshake, whatever the steps ask meanwhile.
    void holdInputForPopup();

    bool leaving = false;
    bool inputAsked = false;  // the steps' last TouchStatus
    bool popupOpen = false;
};
