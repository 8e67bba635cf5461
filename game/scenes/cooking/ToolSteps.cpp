#include "game/scenes/cooking/ToolSteps.h"

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/UserError.h"
#include "game/frame/PlayScene.h"

using namespace engine;

namespace play {

namespace {
constexpr float kHintDelay = 0.3f;
constexpr float kReturnSeconds = 0.5f;
constexpr float kHandRotation = 210;
constexpr uint8_t kUntouchedOpacity = 255;
constexpr uint8_t kSwitchedOpacity = 254;

bool isUnder(const Node* node, const Node* layer) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == layer) return true;
    return false;
}
}  // namespace

// --- Steps and hints ---

void ToolSteps::ToolEntry() {
    ++toolStep;
    hooks.enterStep(toolStep);
}

void ToolSteps::HandIndication() {
    scene.runOnLayer({DelayTime::create(kHintDelay), scene.call([this] { scene.TouchStatus(true); })});
    hooks.showHint(toolStep);
}

void ToolSteps::offerControl(Sprite* control) {
    if (Sprite* tapHint = scene.getTapHint()) tapHint->setVisible(true);
    control->setTag(touchableTag);
}

void ToolSteps::offerTool(Sprite* tool, Vec2 hint) {
    scene.ArrowMove(scene.getPointerHand(), hint, kHandRotation, 2);
    tool->setTag(touchableTag);
}

// --- Tools and controls ---

void ToolSteps::addTool(Sprite* tool, Vec2 restPoint) {
    // The touch test compares the layer's touch point with the tool's box in its parent.
    if (!ENGINE_CHECK_USE(tool && tool->getParent() == &scene, "a tool must be a child of its scene's layer"))
        return;
    tools.push_back({tool, restPoint});
}

void ToolSteps::addControl(Sprite* control) {
    if (!ENGINE_CHECK_USE(control && isUnder(control, &scene), "a control must be on its scene's layer"))
        return;
    controls.emplace_back(control);
}

Sprite* ToolSteps::addDropZone(Vec2 at, float scale) {
    zone = scene.addProp(&scene, "detectDiff.png", at, scale, 0);
    zone->setVisible(false);
    return zone.get();
}

void ToolSteps::ToolTapCommon() {
    frame::playButtonSound();
    Vec2 hint;
    if (hooks.dropHint(toolStep, hint)) scene.ArrowMove(scene.getPointerHand(), hint, kHandRotation, 2);
}

void ToolSteps::pickUp(Sprite* tool, const Touch& touch, Vec2 rest) {
    drag.begin(touch, tool, rest);
    ToolTapCommon();
    hooks.onToolPicked(tool);
}

bool ToolSteps::tapControl(Vec2 world) {
    for (const RefPtr<Sprite>& ref : controls) {
        Sprite* control = ref.get();
        if (control->getTag() != touchableTag || !control->getParent()) continue;
        if (!control->getBoundingBox().containsPoint(control->getParent()->convertToNodeSpace(world)))
            continue;
        frame::playButtonSound();
        control->setTag(usedTag);
        if (Sprite* tapHint = scene.getTapHint()) tapHint->setVisible(false);
        scene.TouchStatus(false);
        const bool first = control->getOpacity() == kUntouchedOpacity;
        if (first) control->setOpacity(kSwitchedOpacity);
        hooks.onControlTap(control, first);
        return true;
    }
    return false;
}

// --- Touches ---

void ToolSteps::touchesBegan(const std::vector<Touch*>& touches, Vec2 point) {
    if (touches.empty()) return;
    tapControl(scene.convertToWorldSpace(point));
    for (const Tool& tool : tools) {
        if (tool.sprite->getTag() == touchableTag && tool.sprite->getBoundingBox().containsPoint(point)) {
            pickUp(tool.sprite.get(), *touches.front(), tool.rest);
            break;
        }
    }
}

void ToolSteps::touchesMoved(const std::vector<Touch*>& touches, Vec2 point) {
    // Only the finger that picked the tool up moves it.
    if (!drag.heldBy(touches)) return;
    Sprite* tool = heldTool();
    if (!tool) return;
    tool->setPosition(point);
    if (!zone || !tool->getBoundingBox().intersectsRect(zone->getBoundingBox())) return;
    scene.getPointerHand()->setVisible(false);
    scene.TouchStatus(false);
    drag.end();
    tool->setTag(usedTag);
    hooks.onToolDropped(tool);
}

void ToolSteps::touchesEnded(const std::vector<Touch*>& touches) {
    // Only the finger that picked the tool up releases it.
    if (!drag.heldBy(touches)) return;
    Sprite* tool = heldTool();
    const Vec2 rest = drag.origin();
    drag.end();
    scene.TouchStatus(false);
    scene.getPointerHand()->setVisible(false);
    if (!tool) return;
    tool->runAction(Sequence::create(MoveTo::create(kReturnSeconds, rest),
                                     scene.call([this, tool] { hooks.onToolReturned(tool); }),
                                     scene.call([this] { HandIndication(); })));
}

}  // namespace play
