#pragma once
// The tool-step protocol of the cooking scenes: numbered steps, each entered and then hinted;
// two-state controls that are tapped; tools that are picked up, dragged onto a hidden drop
// zone and poured, or released and sent back home. A cooking scene owns one (through
// CookingScene) and fills in the hooks; the frame (PlayScene) gives it the input gate, the
// hint hand and the script helpers.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "game/frame/DragSession.h"

class PlayScene;

namespace play {

// What a cooking scene does at each point of the protocol.
class ToolStepHooks {
  public:
    // The entry of `step` (tool moves in, voice prompt, or HandIndication at once).
    virtual void enterStep(int step) {}
    // The hint of `step`: typically offerControl or offerTool.
    virtual void showHint(int step) {}
    // An accepted tap on a control, after the common part ("button.mp3", tag 9, tap hint
    // hidden, input off); `first` when its opacity was 255 (it is 254 now).
    virtual void onControlTap(engine::Sprite* control, bool first) {}
    // A tool picked up (after the pick-up feedback): its held picture, if any.
    virtual void onToolPicked(engine::Sprite* tool) {}
    // Where the hand points while a tool is held in `step`; false for none.
    virtual bool dropHint(int step, engine::Vec2& point) const { return false; }
    // A tool dropped onto the drop zone (after the common part): place it at its pour point
    // and run its pour script, which ends in the next ToolEntry.
    virtual void onToolDropped(engine::Sprite* tool) {}
    // A released tool is back at its rest point, before HandIndication (its resting picture).
    virtual void onToolReturned(engine::Sprite* tool) {}

  protected:
    ~ToolStepHooks() = default;
};

class ToolSteps {
  public:
    static constexpr int touchableTag = 10;
    static constexpr int usedTag = 9;

    ToolSteps(PlayScene& scene, ToolStepHooks& hooks) : scene(scene), hooks(hooks) {}

    // step += 1, then the scene's entry for the new step.
    void ToolEntry();
    // Input on after 0.3 s, then the scene's hint for the current step.
    void HandIndication();
    // Pick-up feedback: "button.mp3", and the hand at the drop hint when the step has one.
    void ToolTapCommon();

    // Registers a tool that can be picked up (in the order the touch test tries them) and
    // the point a released tool returns to. The tool is a child of the scene's layer (the
    // touch test reads its box in the layer's space) and is kept alive while registered.
    void addTool(engine::Sprite* tool, engine::Vec2 restPoint);
    // Registers a two-state control (tapped where it is drawn, in its parent's space); it is
    // on the scene's layer and kept alive while registered.
    void addControl(engine::Sprite* control);
    // The hidden drop zone: "detectDiff.png" at `at`, scaled `scale`, z 0.
    engine::Sprite* addDropZone(engine::Vec2 at, float scale);
    // The tap hint on a control: shown, and the control takes the touchable tag.
    void offerControl(engine::Sprite* control);
    // The pointing hand at `hint`, and the tool takes the touchable tag.
    void offerTool(engine::Sprite* tool, engine::Vec2 hint);

    // Touches, with `point` the first touch in the layer's space.
    void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Vec2 point);
    void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Vec2 point);
    void touchesEnded(const std::vector<engine::Touch*>& touches);

    const int& step() const { return toolStep; }
    bool isDragging() const { return drag.isActive(); }
    // The tool held now (null when none).
    engine::Sprite* heldTool() const { return static_cast<engine::Sprite*>(drag.node()); }
    engine::Sprite* dropZone() const { return zone.get(); }

  private:
    void pickUp(engine::Sprite* tool, const engine::Touch& touch, engine::Vec2 rest);
    bool tapControl(engine::Vec2 world);

    struct Tool {
        engine::RefPtr<engine::Sprite> sprite;
        engine::Vec2 rest;
    };
    PlayScene& scene;
    ToolStepHooks& hooks;
    std::vector<Tool> tools;
    std::vector<engine::RefPtr<engine::Sprite>> controls;
    engine::RefPtr<engine::Sprite> zone;
    DragSession drag;  // the tool held and the finger that holds it
    int toolStep = 0;
};

}  // namespace play
