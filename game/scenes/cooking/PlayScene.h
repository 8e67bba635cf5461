#pragma once
// The base of the ten play scenes: the play-scene frame (set-up in its fixed order, the
// fold-out top menu, sound toggle, more-games, Home, Next, the back key, the input gate and
// the pop-up close handshake), the tool-step protocol (hints, pick-up, drag, drop onto the
// hidden drop zone, return home), the step effects (step sounds, star bursts, praise voices,
// the finish sequence) and the mask overlay.
//
// A scene derives from PlayScene, passes its form to the constructor and fills in the hooks:
// addSprites (its props), ToolEntry / showHint (its steps), the control and tool hooks,
// DelayTask (its script cases, named by its Cue enum; FrameCue::Finish is the finish here)
// and goNext (its step switch). See docs/play-scenes.md.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "game/scenes/cooking/MaskOverlay.h"
#include "game/scenes/cooking/SceneFrame.h"
#include "game/scenes/cooking/StepEffects.h"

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

    // Builds an engine scene holding one new `Scene` layer (nothing when its set-up fails).
    template <class Scene>
    static engine::Scene* createSceneOf() {
        engine::Scene* scene = engine::Scene::create();
        if (Scene* layer = engine::createAutoreleased<Scene>()) scene->addChild(layer);
        return scene;
    }

    // The set-up, in the frame's order (see FrameKind); scenes add to it through addSprites.
    bool init() final;

    // Input, bound by the frame's listeners. The touch handlers run the tool-step protocol;
    // scenes that drag differently override them.
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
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
    virtual void TouchStatus(bool on);
    void checkSchedule(float dt);
    // The touch lock: input off and every touch ignored for t seconds (sceneBg runs a delay
    // of t, the layer turns input on after t).
    void TouchOff(float t);
    bool isTouchLocked() const;

    // Tool-step protocol.
    // toolStep += 1, then the scene's entry for the new step (enterStep).
    virtual void ToolEntry();
    // Input on after 0.3 s, then the scene's hint for the current step (showHint).
    void HandIndication();
    // Shows `hand` bobbing at `point` (type 2, the only one used).
    void ArrowMove(engine::Sprite* hand, engine::Vec2 point, float rotation, int type);
    // Shows `hand` repeating a drag from `from` to `to` (type 1, the only one used); each
    // move takes `moveSeconds`.
    void ArrowMove1(engine::Sprite* hand, engine::Vec2 from, engine::Vec2 to, float rotation, int type,
                    float moveSeconds = 1.0f);
    // Pick-up feedback: "button.mp3", dragging on, and the hand at the drop hint when the
    // step has one.
    void ToolTapCommon();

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
    int getToolStep() const { return toolStep; }
    bool isDraggingTool() const { return isDragging == 1; }
    engine::Vec2 getTouchPoint() const { return touchPoint; }
    const frame::TopMenu& getTopMenu() const { return menu; }
    engine::Sprite* getPointerHand() const { return pointerHand; }
    engine::Sprite* getTapHint() const { return tapHint; }
    engine::Sprite* getDropZone() const { return dropZone; }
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

  protected:
    // --- Hooks of a scene ---
    // Builds the scene's props (and registers its tools, controls and drop zone).
    virtual void addSprites() = 0;
    // The entry of `step` (tool moves in, voice prompt, or HandIndication at once).
    virtual void enterStep(int step) {}
    // The hint of `step`: typically offerControl or offerTool.
    virtual void showHint(int step) {}
    // An accepted tap on a control, after the common part ("button.mp3", tag 9, tap hint
    // hidden, input off); `first` when its opacity was 255 (it is 254 now).
    virtual void onControlTap(engine::Sprite* control, bool first) {}
    // A tool picked up (after ToolTapCommon): its held picture, if any.
    virtual void onToolPicked(engine::Sprite* tool) {}
    // Where the hand points while a tool is held in `step`; false for none.
    virtual bool dropHint(int step, engine::Vec2& point) const { return false; }
    // A tool dropped onto the drop zone (after the common part): place it at its pour point
    // and run its pour script, which ends in the next ToolEntry.
    virtual void onToolDropped(engine::Sprite* tool) {}
    // A released tool is back at its rest point, before HandIndication (its resting picture).
    virtual void onToolReturned(engine::Sprite* tool) {}
    // The scene's step switch (Next_Wait(1)).
    virtual void goNext() = 0;

    // --- Helpers for scenes ---
    // Registers a tool that can be picked up (in the order the touch test tries them) and
    // the point a released tool returns to.
    void addTool(engine::Sprite* tool, engine::Vec2 restPoint);
    // Registers a two-state control (tapped where it is drawn, in its parent's space).
    void addControl(engine::Sprite* control);
    // The hidden drop zone: "detectDiff.png" at `at`, scaled `scale`, z 0.
    engine::Sprite* addDropZone(engine::Vec2 at, float scale);
    // The tap hint on a control: shown, and the control takes the touchable tag.
    void offerControl(engine::Sprite* control);
    // The pointing hand at `hint`, and the tool takes the touchable tag.
    void offerTool(engine::Sprite* tool, engine::Vec2 hint);
    // A sprite of `file` at `at` on `parent` with scale, z and tag (Node::kInvalidTag: none).
    engine::Sprite* addProp(engine::Node* parent, const std::string& file, engine::Vec2 at, float scale,
                            int z);
    // The tool held now (null when none).
    engine::Sprite* heldToolSprite() const { return heldTool; }
    // The scene has started to leave (Home or Next): scripts that are still running during
    // the fade no longer play sounds.
    bool isLeaving() const { return leaving; }

    static constexpr int touchableTag = 10;
    static constexpr int usedTag = 9;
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

    int toolStep = 0;
    int isDragging = 0;
    engine::Vec2 touchPoint;
    engine::Sprite* dropZone = nullptr;

  private:
    void addHintSprites();
    void adStep();
    void addMenuItem();
    void updateTouchPoint(const std::vector<engine::Touch*>& touches);
    void pickUp(engine::Sprite* tool, int touchId);

    struct Tool {
        engine::Sprite* sprite;
        engine::Vec2 rest;
    };
    std::vector<Tool> tools;
    std::vector<engine::Sprite*> controls;
    engine::Sprite* heldTool = nullptr;
    int dragTouchId = -1;  // the finger that holds it
    bool leaving = false;
};
