#pragma once
// The base of the touchable widgets (buttons, scroll views).
//
// A widget claims a touch that begins on it (see EventDispatcher.h): the all-at-once
// listeners do not see that touch. It takes the touch when it is touch-enabled and
// enabled, it and every ancestor are visible, every ancestor widget is enabled (disabling
// a scroll view stops the buttons in it), and the point lies in its content rectangle in
// its own space (so the test follows rotation, scale and running actions, and fails under
// a scale-0 ancestor) and inside the view of every enclosing scroll view (a touch outside
// the view does not reach its clipped children). Opacity plays no part. Widgets do not
// look at the all-at-once listeners' enabled state.
//
// The touch then runs through the widget and, for drags, through its ancestor widgets: a
// scroll view that is dragged beyond its threshold takes the gesture over, and the widget
// that claimed the touch lets go of it without a click. A click fires when the finger is
// lifted inside the widget while it is still enabled and visible. A widget follows one
// finger at a time; other fingers pass through it.
#include <functional>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace engine::ui {

class Widget : public Node {
  public:
    enum class TouchEventType { Began, Moved, Ended, Cancelled };
    using ClickCallback = std::function<void(Ref* sender)>;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    Widget();
    ~Widget() override;
    bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void addClickEventListener(ClickCallback callback) { click_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // True while a finger is down on the widget.
    bool isHighlighted() const { return highlighted_; }

    // The world point lies in the content rectangle and no enclosing scroll view clips it.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Visible with all ancestors, and every ancestor widget enabled.
    bool isInteractive() const;

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "Widget"; }

  protected:
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // A descendant's touch passes up through its ancestor widgets. `touch` is null for a
    // cancel sent because the descendant left the scene with the finger down.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {}
    // True while this widget has taken the current gesture away from its descendants.
    virtual bool isGestureTakenOver() const { return false; }
    // Clipping of descendants (scroll views).
    virtual bool clipsDescendants() const { return false; }
    virtual bool clipContains(const Vec2& worldPoint) const { return true; }
    virtual void onHighlightChanged() {}

    void propagateToAncestors(TouchEventType type, Touch* touch);
    bool isTakenOverByAncestor() const;
    void setHighlighted(bool highlighted);
    bool isTracking() const { return tracking_; }

    RefPtr<EventListenerTouchOneByOne> listener_;
    ClickCallback click_;
    TouchCallback touchCallback_;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
};

}  // namespace engine::ui
