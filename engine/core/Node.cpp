/*
 * Builds the tree that is drawn and updated: parents hold counted references to children, and
 * enter, exit, clean-up and drawing calls travel from a parent down to its subtree. The running_
 * flag ties a node to the director's scheduler, action manager and event dispatcher: entering
 * resumes its work there, exiting only pauses it, and clean-up removes it. Setters mark a cached
 * local transform dirty, and world transforms are multiplied up the parent chain on demand. Child
 * order is also repaired lazily, so code that depends on it must sort first.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Shared by all nodes, so arrival numbers stay comparable when a node changes parent. The first
// number given out is 1.
uint64_t g_arrival = 0;
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child that someone else still retains outlives this node, so its parent pointer must
        // not be left dangling.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // A node dies with nothing of it left running.
    if (Director::exists()) {
        Director& director = Director::instance();
        director.getScheduler().unscheduleAllForTarget(this);
        director.getEventDispatcher().removeEventListenersForTarget(this);
    }
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

void Node::addChild(Node* child) {
    // The child's own z and tag are passed on so that adding it does not reset them. Null goes
    // through as well, to be reported in the three-argument overload.
    addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : kInvalidTag);
}
void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        ENGINE_WARN("addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        ENGINE_WARN("addChild: node already has a parent; ignored");
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // every loop that climbs parent_ endless.
    for (Node* p = this; p; p = p->parent_)
        if (p == child) {
            ENGINE_WARN("addChild: a node cannot be added under itself; ignored");
            return;
        }
    child->retain();
    child->tag_ = tag;
    insertChild(child, localZOrder);
    // Under a parent that is not running the child stays idle; the parent's own onEnter will reach
    // it later.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Takes no reference: callers retain the child first. The new arrival number puts it after
// siblings of equal z once the list is sorted.
void Node::insertChild(Node* child, int z) {
    child->parent_ = this;
    child->localZ_ = z;
    child->orderOfArrival_ = ++g_arrival;
    child->transformDirty_ = true;
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, std::size_t(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (running_) {
        // The exit callbacks and clean-up run while the child is still attached, so overrides can
        // still reach the parent and the scene.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    // Must come last, since this may be the final reference and destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Working from the back means that no remaining children have to be shifted on each erase.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // May destroy this node if the parent held the last reference, so callers must not touch it
    // afterwards without a reference of their own.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes the result predictable when tags repeat: the match drawn earliest wins.
    // Grandchildren are not searched.
    sortChildrenIfNeeded();
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Insertion sort: children are nearly sorted (one node added or moved at a time).
    for (std::size_t i = 1; i < children_.size(); ++i) {
        Node* n = children_[i];
        std::size_t j = i;
        // Larger z, or equal z with a later arrival, moves right. With z values 0, 2, 1 the last
        // node passes the 2 and stops at the 0, giving 0, 1, 2.
        while (j > 0 && (children_[j - 1]->localZ_ > n->localZ_ ||
                         (children_[j - 1]->localZ_ == n->localZ_ &&
                          children_[j - 1]->orderOfArrival_ > n->orderOfArrival_))) {
            children_[j] = children_[j - 1];
            --j;
        }
        children_[j] = n;
    }
    childrenDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    localZ_ = z;
    // Renewed even if z is unchanged: among siblings with arrivals 1, 2, 3 and equal z, calling
    // this on the first gives it 4 and moves it to the end.
    orderOfArrival_ = ++g_arrival;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::reparentKeepingWorldPosition(Node* newParent, int localZOrder) {
    if (!newParent) return;
    // Holds the node alive between dropping the old parent's reference and taking the new
    // parent's.
    RefPtr<Node> keep(this);
    // Must be read before detaching, as the conversion needs the old parent chain. With unscaled,
    // unrotated parents at (100, 50) and (30, 0), position (10, 0) is world (110, 50) and becomes
    // (80, 50). The node's own scale and rotation are left as they are.
    Vec2 world = parent_ ? parent_->convertToWorldSpace(position_) : position_;
    bool wasRunning = running_;
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        // Detached without exit/clean-up so that actions and timers carry on.
        parent_->children_.erase(it);
        parent_ = nullptr;
        release();
    }
    setPosition(newParent->convertToNodeSpace(world));
    retain();
    newParent->insertChild(this, localZOrder);
    // Callbacks fire only when the running state really changes. Between two running parents there
    // are none, so nothing is paused.
    if (wasRunning && !newParent->running_) {
        onExitTransitionDidStart();
        onExit();
    } else if (!wasRunning && newParent->running_) {
        onEnter();
        onEnterTransitionDidFinish();
    }
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

// The anchor offset is a fraction of the size, so resizing changes the transform: with anchor x
// 0.5, going from width 100 to 200 moves the left edge 50 units further left at scale 1.
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Cached until a setter marks it dirty. Children need no marking when a parent moves, because only
// the local transform is stored. At 90 degrees a is 0 and b is -1, so the node's x axis points
// down, a clockwise turn.
AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Clockwise rotation by r: x' = x·cos r + y·sin r, y' = −x·sin r + y·cos r.
    double r = double(rotation_) * std::numbers::pi / 180.0;
    float cs = float(std::cos(r)), sn = float(std::sin(r));
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    float px = position_.x, py = position_.y;
    // Moves the pivot so that, unscaled and unrotated, the bottom-left corner lies exactly on the
    // position.
    if (ignoreAnchor_) {
        px += ap.x;
        py += ap.y;
    }
    // Chosen so that the anchor point lands on (px, py). For anchor offset 50, scale 2 and px 200,
    // tx is 100, and 2 * 50 + 100 gives 200 again.
    t.tx = px - (t.a * ap.x + t.c * ap.y);
    t.ty = py - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform is applied first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    AffineTransform inverse;
    getNodeToWorldTransform().invert(inverse);
    return inverse;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::onEnter() {
    // Set before anything else, because addChild, runAction and schedule read it, and calls made
    // from the children's onEnter must see a running parent.
    running_ = true;
    Director& director = Director::instance();
    director.getScheduler().resumeTarget(this);
    director.getActionManager().resumeTarget(this);
    director.getEventDispatcher().resumeEventListenersForTarget(this);
    sortChildrenIfNeeded();
    // Index loop: an onEnter may add children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // Work is paused here, not removed, so a node taken out without clean-up picks up where it
    // stopped when it enters again.
    running_ = false;
    Director& director = Director::instance();
    director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
    director.getEventDispatcher().pauseEventListenersForTarget(this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::instance().getEventDispatcher().removeEventListenersForTarget(this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument starts the action paused outside the running scene; onEnter resumes it.
    Director::instance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::instance().getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::instance().getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    // Capturing a bare this is sound because the destructor unschedules all of the node's timers.
    // The timer shares the key space of schedule, so that key is reserved.
    schedule([this](float dt) { update(dt); }, "__update", 0, kRepeatForever, 0);
}
void Node::unscheduleUpdate() {
    unschedule("__update");
}

void Node::schedule(TimerCallback callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    Director::instance().getScheduler().schedule(std::move(callback), this, key, interval, repeat, delay,
                                                 !running_);
}

void Node::scheduleOnce(TimerCallback callback, const std::string& key, float delay) {
    // A repeat of 0 means no runs after the first.
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::instance().getScheduler().unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::instance().getScheduler().isScheduled(key, const_cast<Node*>(this));
}
void Node::unscheduleAllCallbacks() {
    Director::instance().getScheduler().unscheduleAllForTarget(this);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, VisitContext& context) {
    if (!visible_) return;
    // A node with global z 1 met during pass 0 is put aside with its parent's transform, so the
    // later pass can draw it without walking its ancestors again.
    if (globalZ_ > context.globalZ) {
        // Drawn with its subtree in the pass of its global z.
        context.deferred.push_back({this, parentTransform});
        return;
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Relies on the sort: children with negative z go behind this node's own picture and the rest
    // in front. For z values -1, 0, 3 the order is -1, the node, 0, 3.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
        children_[i]->visit(renderer, world, context);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, context);
}

Scene::Scene() {
    // Together with the centred anchor this keeps an unscaled scene's corner at its position while
    // scaling and rotation turn about its middle. The fields can be set directly because a new
    // node's transform starts dirty.
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
}

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

Layer::Layer() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
}

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::instance().getVisibleSize();
    return create(color, s.width, s.height);
}

// Follows the same steps as createAutoreleased but calls initWithColor in place of init, so the
// given size is not replaced by the visible area.
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (!layer) return nullptr;
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    // Gives the initial reference to the pool; a caller that keeps the layer past the drain must
    // add it to a parent or retain it.
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize({width, height});
    // Alpha is stored apart from the colour: r 255 with a 128 becomes a red component of 255 and
    // an opacity of 128.
    color_ = {color.r, color.g, color.b};
    opacity_ = color.a;
    return true;
}

}  // namespace engine
