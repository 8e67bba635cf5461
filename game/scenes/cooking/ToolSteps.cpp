// The tool-step protocol and the step effects of PlayScene.
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "game/scenes/cooking/PlayScene.h"

using namespace engine;

namespace {
// Seconds between showing a hint and accepting input again.
constexpr float kHintDelay = 0.3f;
constexpr float kReturnSeconds = 0.5f;
constexpr float kHandRotation = 210;
}  // namespace

// --- Steps and hints ---

void PlayScene::ToolEntry() {
    // Counted up before the entry, so enterStep, and a HandIndication run from it, both see the
    // new number.
    ++toolStep;
    enterStep(toolStep);
}

// The hint appears at once while input returns only after kHintDelay, so a touch made in between
// does not reach the newly offered item.
void PlayScene::HandIndication() {
    runOnLayer({DelayTime::create(kHintDelay), call([this] { TouchStatus(true); })});
    showHint(toolStep);
}

void PlayScene::offerControl(Sprite* control) {
    if (tapHint) tapHint->setVisible(true);
    // onTouchesBegan skips a control without this tag, so a control must be offered again after
    // each accepted tap.
    control->setTag(touchableTag);
}

// Marks the tool as pickable. The tag stays on when the tool is released short of the zone, and
// only a drop replaces it.
void PlayScene::offerTool(Sprite* tool, Vec2 hint) {
    ArrowMove(pointerHand, hint, kHandRotation, 2);
    tool->setTag(touchableTag);
}

// Places the hand at the point. Type 2 also makes it bob: with y = 400 it goes to 390, 400 and
// 410, each move taking 0.2 s, then starts over. For other types it stands still.
void PlayScene::ArrowMove(Sprite* hand, Vec2 point, float rotation, int type) {
    if (!hand) return;
    hand->setVisible(true);
    // Ends the previous hint's endless loop, which would otherwise keep moving the hand towards
    // its old point.
    hand->stopAllActions();
    hand->setPosition(point);
    hand->setRotation(rotation);
    if (type != 2) return;
    hand->runAction(RepeatForever::create(Sequence::create(MoveTo::create(0.2, {point.x, point.y - 10}),
                                                           MoveTo::create(0.2, point),
                                                           MoveTo::create(0.2, {point.x, point.y + 10}))));
}

// Shows a drag from one point to the other. Types other than 1 leave the hand as it was.
void PlayScene::ArrowMove1(Sprite* hand, Vec2 from, Vec2 to, float rotation, int type, float moveSeconds) {
    if (!hand || type != 1) return;
    hand->setVisible(true);
    hand->stopAllActions();
    hand->setPosition(from);
    hand->setRotation(rotation);
    // The first move starts and ends at `from`, so it is a pause of moveSeconds before the glide.
    // The hand jumps back while hidden and waits 1 s before the next round.
    hand->runAction(RepeatForever::create(Sequence::create(Show::create(), MoveTo::create(moveSeconds, from),
                                                           MoveTo::create(moveSeconds, to), Hide::create(),
                                                           MoveTo::create(0, from), DelayTime::create(1.0))));
}

// --- Tools and controls ---

void PlayScene::addTool(Sprite* tool, Vec2 restPoint) {
    tools.push_back({tool, restPoint});
}

void PlayScene::addControl(Sprite* control) {
    controls.push_back(control);
}

Sprite* PlayScene::addDropZone(Vec2 at, float scale) {
    // The zone is never seen; only its bounding box matters, which onTouchesMoved compares with
    // the held tool's box.
    dropZone = addProp(this, "detectDiff.png", at, scale, 0);
    dropZone->setVisible(false);
    return dropZone;
}

void PlayScene::ToolTapCommon() {
    frame::playButtonSound();
    isDragging = 1;
    Vec2 hint;
    // A step without a drop hint leaves the hand where it was.
    if (dropHint(toolStep, hint)) ArrowMove(pointerHand, hint, kHandRotation, 2);
}

void PlayScene::pickUp(Sprite* tool, int touchId) {
    heldTool = tool;
    dragTouchId = touchId;
    ToolTapCommon();
    onToolPicked(tool);
}

void PlayScene::updateTouchPoint(const std::vector<Touch*>& touches) {
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void PlayScene::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    // Controls may sit inside other nodes, so the point goes through world space into each
    // control's parent space.
    const Vec2 world = convertToWorldSpace(touchPoint);
    for (Sprite* control : controls) {
        if (control->getTag() != touchableTag || !control->getParent()) continue;
        if (!control->getBoundingBox().containsPoint(control->getParent()->convertToNodeSpace(world)))
            continue;
        frame::playButtonSound();
        // Retagged before onControlTap, so the hook can offer the control again without this line
        // undoing it.
        control->setTag(usedTag);
        if (tapHint) tapHint->setVisible(false);
        TouchStatus(false);
        // The opacity doubles as the control's memory: it equals untouchedOpacity only until the
        // first accepted tap.
        const bool first = control->getOpacity() == untouchedOpacity;
        if (first) control->setOpacity(switchedOpacity);
        onControlTap(control, first);
        break;
    }
    for (const Tool& tool : tools) {
        if (tool.sprite->getTag() == touchableTag &&
            tool.sprite->getBoundingBox().containsPoint(touchPoint)) {
            pickUp(tool.sprite, touches.front()->getId());
            break;
        }
    }
}

void PlayScene::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    // Only the finger that picked the tool up moves it.
    if (isDragging != 1 || !heldTool || touches.front()->getId() != dragTouchId) return;
    // Kept in a local because heldTool is cleared before the hook runs.
    Sprite* tool = heldTool;
    tool->setPosition(touchPoint);
    // The two boxes need only overlap; the finger itself need not reach the zone.
    if (!dropZone || !tool->getBoundingBox().intersectsRect(dropZone->getBoundingBox())) return;
    pointerHand->setVisible(false);
    TouchStatus(false);
    // Ending the drag here makes the later lift of this finger return early in onTouchesEnded, so
    // a dropped tool is not sent home.
    isDragging = 0;
    heldTool = nullptr;
    tool->setTag(usedTag);
    onToolDropped(tool);
}

void PlayScene::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    ENGINE_LOG("Move: X= %f  and  Y=%f", double(touchPoint.x), double(touchPoint.y));
    if (isDragging != 1 || touches.front()->getId() != dragTouchId) return;
    isDragging = 0;
    TouchStatus(false);
    pointerHand->setVisible(false);
    Sprite* tool = heldTool;
    heldTool = nullptr;
    if (!tool) return;
    // Fallback for a tool missing from the list: it stays where it was released, and the callbacks
    // still run.
    Vec2 rest = tool->getPosition();
    for (const Tool& t : tools)
        if (t.sprite == tool) rest = t.rest;
    // Input stays off during the trip home; HandIndication, last in the sequence, turns it on and
    // repeats the step's hint.
    tool->runAction(Sequence::create(MoveTo::create(kReturnSeconds, rest),
                                     call([this, tool] { onToolReturned(tool); }),
                                     call([this] { HandIndication(); })));
}

// --- Step effects ---

void PlayScene::DelaySound(int n) {
    if (!leaving) play::playStepSound(form.sounds, n);
}

void PlayScene::DelayParticle(int n, Node* parent, Vec2 position) {
    // Other cue numbers do nothing here, and no effect starts once the scene is leaving.
    if (leaving || (n != play::StarsAndVoice && n != play::StarsOnly)) return;
    play::addStarBurst(parent, position);
    if (n == play::StarsAndVoice) onFeedBackSound();
}

void PlayScene::onFeedBackSound() {
    if (!leaving) play::playPraiseVoice();
}

void PlayScene::DelayTask(int n) {
    if (n != FrameCue::Finish) return;
    // The finish: Next is enabled (still hidden), shows 1 s later with stars and a voice,
    // and input comes back on.
    MenuItemImage* next = menu.nextButton;
    if (!next) return;
    next->setEnabled(true);
    const Size size = next->getContentSize();
    next->runAction(
        Sequence::create(DelayTime::create(1.0), Show::create(), call([this, next, size] {
                             DelayParticle(play::StarsOnly, next, {size.width / 2, size.height / 2});
                         }),
                         call([this] { TouchStatus(true); }), call([this] { onFeedBackSound(); })));
}
