#pragma once
// The base of the six cooking scenes: the play frame plus the tool-step protocol, which the
// scene owns as a component (play::ToolSteps) and drives through the protocol's hooks. The
// helpers below keep the names the scene scripts use.
#include <vector>

#include "game/frame/PlayScene.h"
#include "game/scenes/cooking/ToolSteps.h"

class CookingScene : public PlayScene, protected play::ToolStepHooks {
  public:
    explicit CookingScene(const play::FrameForm& form) : PlayScene(form), steps(*this, *this) {}

    // The protocol's touch handling: controls tapped, tools picked up, dragged and released.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // The next step (also the frame's first entry).
    void ToolEntry() override { steps.ToolEntry(); }
    void HandIndication() { steps.HandIndication(); }
    void ToolTapCommon() { steps.ToolTapCommon(); }

    // What tests and the scene dump read.
    int getToolStep() const { return toolStep; }
    bool isDraggingTool() const { return steps.isDragging(); }
    engine::Sprite* getDropZone() const { return steps.dropZone(); }

  protected:
    void addTool(engine::Sprite* tool, engine::Vec2 restPoint) { steps.addTool(tool, restPoint); }
    void addControl(engine::Sprite* control) { steps.addControl(control); }
    engine::Sprite* addDropZone(engine::Vec2 at, float scale) { return steps.addDropZone(at, scale); }
    void offerControl(engine::Sprite* control) { steps.offerControl(control); }
    void offerTool(engine::Sprite* tool, engine::Vec2 hint) { steps.offerTool(tool, hint); }
    engine::Sprite* heldToolSprite() const { return steps.heldTool(); }

    static constexpr int touchableTag = play::ToolSteps::touchableTag;
    static constexpr int usedTag = play::ToolSteps::usedTag;

    play::ToolSteps steps;
    // The current step, as the scripts read it (the component counts it).
    const int& toolStep = steps.step();
};
