#pragma once
// A scrolling view: a rectangle (the node's content size, the "view size") that shows part
// of a larger inner container, clipped to the view.
//
// - Children added to the scroll view go into the inner container, at positions in its
//   space (`getChildren`, `getChildByTag` and the removals act on the container too).
// - The inner container is never smaller than the view: a requested size narrower or
//   lower than the view is raised to the view's size on that axis. It starts aligned to
//   the view's top-left corner (its top edge on the view's top edge), and keeps the
//   distance of its top edge to the view's top when either size changes.
// - Dragging moves the container along the direction's axes with the finger once the
//   finger has travelled more than the drag threshold (1% of the shorter side of the
//   screen, at least 6 pixels) from where it came down. Until then nothing moves and a
//   button under the finger can still click; past it the view takes the gesture over and
//   the button lets go without a click. With bounce on, the container can be pulled past
//   its ends (by half the finger's travel beyond them) and springs back in 0.3 s after
//   release; with bounce off it stops at its ends. With inertia on (the default), a flick
//   glides on after the release at the finger's speed over its last 0.1 s, easing out over
//   0.8 s and stopping at the ends; a finger that stood still before lifting (or moved
//   slower than kMinGlideSpeed) does not glide.
// - `scrollTo...` moves the container to an end in the given time, linearly unless
//   `attenuated` (then easing out). It advances by the frame's dt in every timer pass
//   after the call (called from a touch, that is the same frame, since input comes before
//   timers; called during set-up, the first frame of the scene), runs whatever the enabled
//   and touch-enabled states are, and a finger coming down on the view stops it. A time of
//   0 or less moves at once, as do the `jumpTo...` functions.
// - Touches are taken (claimed) when they begin inside the view while the view is
//   enabled, touch-enabled and interactive (see Widget.h), and no button in front took
//   them.
// - Scroll bars are never drawn; the flag is kept for callers.
// - Descendants lifted to a higher global z are drawn in that later pass, outside the clip.
#include "engine/ui/Widget.h"

namespace engine::ui {

class ScrollView : public Widget {
  public:
    enum class Direction { None, Vertical, Horizontal, Both };

    ScrollView();
    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // The view size.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return container_; }
    // Moves the container (clamped to its ends).
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    // Units per second, in the view's space.
    static constexpr float kMinGlideSpeed = 50;
    void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBar_; }

    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // A programmatic scroll or a spring-back is running.
    bool isAutoScrolling() const { return autoScrolling_; }
    // A finger is dragging the container (past the threshold).
    bool isDragging() const { return dragging_; }
    static float dragThreshold();

    // Children go into the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, VisitContext& context) override;
    void onExit() override;
    const char* getDescription() const override { return "ScrollView"; }

  protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    bool isGestureTakenOver() const override { return dragging_; }
    bool clipsDescendants() const override { return true; }
    bool clipContains(const Vec2& worldPoint) const override;

  private:
    void resizeContainer(const Size& oldView, const Size& newView);
    void gestureBegan(Touch* touch);
    void gestureMoved(Touch* touch);
    void gestureEnded();
    Vec2 clampToEnds(Vec2 p) const;
    void addSample(Vec2 position);
    Vec2 releaseSpeed() const;
    Vec2 minOffset() const;
    void startAutoScroll(Vec2 target, float seconds, bool attenuated);
    void step(float dt);
    bool allowsX() const { return direction_ == Direction::Horizontal || direction_ == Direction::Both; }
    bool allowsY() const { return direction_ == Direction::Vertical || direction_ == Direction::Both; }

    Node* container_ = nullptr;  // child
    Size requestedInner_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool scrollBar_ = true;
    bool inertia_ = true;

    // The finger.
    bool gesture_ = false;
    int gestureTouch_ = -1;
    bool dragging_ = false;
    Vec2 gestureStart_;      // in this node's space
    Vec2 containerAtStart_;  // container position when the drag started
    struct Sample {
        double time;
        Vec2 position;
    };
    static constexpr int kSamples = 8;
    Sample samples_[kSamples] = {};  // recent container positions while dragging
    int sampleNext_ = 0;
    int sampleCount_ = 0;

    // Programmatic scroll or spring-back.
    bool autoScrolling_ = false;
    bool attenuated_ = false;
    double autoDuration_ = 0, autoElapsed_ = 0;
    Vec2 autoFrom_, autoTo_;
};

}  // namespace engine::ui
