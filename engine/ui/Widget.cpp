/*
 * Turns the touches of one listener into highlight changes, touch callbacks and clicks. A touch is
 * followed from the moment onTouchBegan() accepts it and sets tracking_ until it ends, is
 * cancelled or the widget leaves the scene. Along the way each step is also passed to the ancestor
 * widgets, nearest first, and they can take the gesture over, which costs this widget its
 * highlight and its click.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"

namespace engine::ui {

Widget::Widget() {
    anchor_ = {0.5f, 0.5f};
}

Widget::~Widget() {
    // Its callbacks point at this widget: it goes before the object is half destroyed.
    if (listener_ && Director::exists())
        Director::instance().getEventDispatcher().removeEventListener(listener_.get());
}

bool Widget::init() {
    listener_ = EventListenerTouchOneByOne::create();
    // The callbacks hold a plain pointer to this widget, so the listener must not stay registered
    // beyond the widget's life.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

void Widget::onEnter() {
    // A widget removed with clean-up and added again gets its listener back.
    if (listener_ && !listener_->isRegistered())
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                         this);
    Node::onEnter();
}

void Widget::onExit() {
    // Leaving with a finger down: the ancestors stop following that finger too (this
    // widget's listener will hear no more of it).
    if (tracking_) propagateToAncestors(TouchEventType::Cancelled, nullptr);
    tracking_ = false;
    setHighlighted(false);
    Node::onExit();
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // tracking_ stays set, so the rest of the touch is still followed and its end is reported as
    // Cancelled.
    if (!enabled) setHighlighted(false);
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
}

void Widget::setHighlighted(bool highlighted) {
    // onHighlightChanged() runs on real changes only, so callers may set the same state on every
    // move.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onHighlightChanged();
}

// Looks at the enabled state of the ancestors but not at the widget's own, which callers test
// separately.
bool Widget::isInteractive() const {
    if (!isVisibleOnScreen()) return false;
    for (const Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<const Widget*>(p); w && !w->enabled_) return false;
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    if (!Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local)) return false;
    // With nested clipping views the point must lie inside each of them, not just the nearest.
    for (const Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<const Widget*>(p);
            w && w->clipsDescendants() && !w->clipContains(worldPoint))
            return false;
    return true;
}

void Widget::propagateToAncestors(TouchEventType type, Touch* touch) {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) w->interceptTouchEvent(type, this, touch);
}

bool Widget::isTakenOverByAncestor() const {
    for (const Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<const Widget*>(p); w && w->isGestureTakenOver()) return true;
    return false;
}

bool Widget::onTouchBegan(Touch* touch) {
    if (tracking_ || !touchEnabled_ || !enabled_ || !isInteractive() || !hitTest(touch->getLocation()))
        return false;
    tracking_ = true;
    setHighlighted(true);
    propagateToAncestors(TouchEventType::Began, touch);
    if (touchCallback_) {
        // A local copy keeps the function object alive if the handler replaces the callback while
        // it runs.
        TouchCallback callback = touchCallback_;
        callback(this, TouchEventType::Began);
    }
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    // The ancestors go first: a scroll view that passes its threshold on this very move already
    // counts as having taken over in the next line, and the highlight drops at once.
    propagateToAncestors(TouchEventType::Moved, touch);
    setHighlighted(enabled_ && !isTakenOverByAncestor() && hitTest(touch->getLocation()));
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;
        callback(this, TouchEventType::Moved);
    }
}

void Widget::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    // Read before the ancestors hear of the end (a scroll view forgets its drag then).
    bool click = enabled_ && touchEnabled_ && !isTakenOverByAncestor() && isInteractive() &&
                 hitTest(touch->getLocation());
    // Cleared before the ancestors and callbacks run, so a handler that removes the widget does
    // not make onExit() send a second, cancelling end.
    tracking_ = false;
    setHighlighted(false);
    propagateToAncestors(TouchEventType::Ended, touch);
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;
        // A finger lifted outside the widget, or after a takeover, is reported as Cancelled. The
        // click callback follows the touch callback and uses the answer worked out above, even if
        // the handler changed the widget's state.
        callback(this, click ? TouchEventType::Ended : TouchEventType::Cancelled);
    }
    if (click && click_) {
        ClickCallback callback = click_;
        callback(this);
    }
}

void Widget::onTouchCancelled(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    propagateToAncestors(TouchEventType::Cancelled, touch);
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;
        callback(this, TouchEventType::Cancelled);
    }
}

}  // namespace engine::ui
