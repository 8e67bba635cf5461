/*
 * Scrolls by moving one value, the position of an inner container behind a clipped view. On each
 * axis it rests between min(0, view - inner) and 0, with y pointing up, so y = 0 shows the bottom
 * and the minimum shows the top. Touches come in directly or through a descendant widget's
 * interception, and both paths feed the same began, moved and ended gesture steps. The end of a
 * gesture can hand over to the timed scroll that the scrollTo calls also use, and a new gesture
 * stops that scroll. init() has to run before the container is used.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine::ui {
namespace {
constexpr const char* kStepKey = "__scrollView";
constexpr float kSpringBackSeconds = 0.3f;
// The glide after a flick eases out over this time; its length keeps the finger's speed
// at the release (an ease-out cubic starts at three times its mean speed).
constexpr float kGlideSeconds = 0.8f;
// Speed is measured over the moves of this last stretch of time before the release.
constexpr double kSpeedWindow = 0.1;
}  // namespace

ScrollView::ScrollView() {
    anchor_ = {0, 0};
}

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

bool ScrollView::init() {
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    container_ = Node::create();
    container_->setAnchorPoint({0, 0});
    // The base version is called by name because this class's own addChild forwards to container_,
    // which would make the container its own child.
    Node::addChild(container_, 0, Node::kInvalidTag);
    return true;
}

float ScrollView::dragThreshold() {
    Size s = Director::instance().getVisibleSize();
    // A 640 x 960 screen gives 6.4; a 320 x 480 one gives 3.2, which is raised to 6.
    return std::max(6.0f, 0.01f * std::min(s.width, s.height));
}

// ---- Sizes and positions -------------------------------------------------------------------

void ScrollView::setContentSize(const Size& size) {
    Size old = contentSize_;
    Widget::setContentSize(size);
    // The size can be set before init() has made the container; there is nothing to realign then.
    if (container_) resizeContainer(old, size);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The request is kept as given, so a view that grows and later shrinks lets the container
    // return to the size asked for.
    requestedInner_ = size;
    resizeContainer(contentSize_, contentSize_);
}

const Size& ScrollView::getInnerContainerSize() const {
    return container_->getContentSize();
}

void ScrollView::resizeContainer(const Size& oldView, const Size& newView) {
    Size inner(std::max(requestedInner_.width, newView.width),
               std::max(requestedInner_.height, newView.height));
    Size oldInner = container_->getContentSize();
    Vec2 pos = container_->getPosition();
    // Distance from the view's top edge down to the container's top edge.
    float gapTop = oldView.height - (pos.y + oldInner.height);
    container_->setContentSize(inner);
    // Example: a view 100 high with its container 100 high at y = 0 has gapTop 0; asking for 300
    // puts the container at 100 - 0 - 300 = -200, top edges still together. The clamp wins over
    // the gap when keeping it would leave the container past an end.
    container_->setPosition(clampToEnds({pos.x, newView.height - gapTop - inner.height}));
}

Vec2 ScrollView::minOffset() const {
    const Size& inner = container_->getContentSize();
    // The cap at 0 keeps the low bound from rising above the high one, which std::clamp in
    // clampToEnds() requires.
    return {std::min(0.0f, contentSize_.width - inner.width),
            std::min(0.0f, contentSize_.height - inner.height)};
}

Vec2 ScrollView::clampToEnds(Vec2 p) const {
    Vec2 lo = minOffset();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    container_->setPosition(clampToEnds(position));
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return container_->getPosition();
}

// ---- Programmatic scrolling ----------------------------------------------------------------

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    startAutoScroll({container_->getPositionX(), minOffset().y}, seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    startAutoScroll({container_->getPositionX(), 0}, seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    startAutoScroll({0, container_->getPositionY()}, seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
    startAutoScroll({minOffset().x, container_->getPositionY()}, seconds, attenuated);
}
void ScrollView::jumpToTop() {
    scrollToTop(0, false);
}
void ScrollView::jumpToBottom() {
    scrollToBottom(0, false);
}
void ScrollView::jumpToLeft() {
    scrollToLeft(0, false);
}
void ScrollView::jumpToRight() {
    scrollToRight(0, false);
}

void ScrollView::startAutoScroll(Vec2 target, float seconds, bool attenuated) {
    target = clampToEnds(target);
    // Written as a negation so that a NaN time also moves at once; as a duration it would never
    // compare as finished.
    if (!(seconds > 0)) {
        autoScrolling_ = false;
        container_->setPosition(target);
        return;
    }
    autoScrolling_ = true;
    attenuated_ = attenuated;
    autoDuration_ = seconds;
    autoElapsed_ = 0;
    autoFrom_ = container_->getPosition();
    autoTo_ = target;
    // The timer is added once and stays; step() returns early while idle, so a later scroll only
    // needs the fields above reset.
    if (!isScheduled(kStepKey)) schedule([this](float dt) { step(dt); }, kStepKey);
}

void ScrollView::step(float dt) {
    if (!autoScrolling_) return;
    autoElapsed_ += dt;
    // The small allowance lets a sum of frame times that rounding left just short of the duration
    // count as finished.
    bool done = autoElapsed_ + 1e-9 >= autoDuration_;
    double t = done ? 1.0 : autoElapsed_ / autoDuration_;
    // At half the time the eased scroll has covered 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way, the
    // linear one 0.5.
    double f = attenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    container_->setPosition({float(autoFrom_.x + (autoTo_.x - autoFrom_.x) * f),
                             float(autoFrom_.y + (autoTo_.y - autoFrom_.y) * f)});
    if (done) {
        // Lands on the exact target: the interpolated value can be a rounding step off, and
        // gestureEnded() could take that for a position past an end.
        container_->setPosition(autoTo_);
        autoScrolling_ = false;
    }
}

// ---- Touches -------------------------------------------------------------------------------

bool ScrollView::clipContains(const Vec2& worldPoint) const {
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(convertToNodeSpace(worldPoint));
}

// The gesture fields stand in for Widget's tracking_ here, so a touch on the view itself brings no
// highlight and no touch or click callback.
bool ScrollView::onTouchBegan(Touch* touch) {
    if (gesture_ || !touchEnabled_ || !enabled_ || !isInteractive() || !clipContains(touch->getLocation()))
        return false;
    gestureBegan(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    gestureMoved(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (gesture_ && touch->getId() == gestureTouch_) gestureEnded();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    // A cancelled touch ends like a lifted one, so a container pulled past its end still springs
    // back.
    onTouchEnded(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget*, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            // The position is not tested again: Widget::hitTest() has already asked this view's
            // clipContains() before the descendant claimed the touch.
            if (!gesture_ && enabled_ && touchEnabled_) gestureBegan(touch);
            break;
        case TouchEventType::Moved:
            gestureMoved(touch);
            break;
        case TouchEventType::Ended:
        case TouchEventType::Cancelled:
            // Without a touch there is no id to compare, so whatever gesture is running ends.
            if (!touch) {
                if (gesture_) gestureEnded();
            } else {
                onTouchEnded(touch);
            }
            break;
    }
}

void ScrollView::gestureBegan(Touch* touch) {
    gesture_ = true;
    gestureTouch_ = touch->getId();
    dragging_ = false;
    autoScrolling_ = false;
    gestureStart_ = convertToNodeSpace(touch->getLocation());
    containerAtStart_ = container_->getPosition();
    // Only the count is reset; sampleNext_ may stand anywhere, because releaseSpeed() reads
    // backwards from it.
    sampleCount_ = 0;
}

void ScrollView::gestureMoved(Touch* touch) {
    if (!gesture_ || touch->getId() != gestureTouch_ || !enabled_ || !touchEnabled_) return;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!local.isFinite() || !gestureStart_.isFinite()) return;
    if (!dragging_) {
        // Travel is taken in world coordinates and only along the allowed axes: a sideways move in
        // a vertical view does not start a drag. With direction None it is 0, which never passes a
        // threshold of at least 6.
        Vec2 travel = touch->getLocation() - touch->getStartLocation();
        float along = allowsX() && allowsY() ? std::hypot(travel.x, travel.y)
                      : allowsX()            ? std::fabs(travel.x)
                      : allowsY()            ? std::fabs(travel.y)
                                             : 0.0f;
        if (along <= dragThreshold()) return;
        dragging_ = true;
        // The container follows the finger from here, without a jump.
        gestureStart_ = local;
        containerAtStart_ = container_->getPosition();
        sampleCount_ = 0;
        addSample(containerAtStart_);
    }
    Vec2 delta = local - gestureStart_;
    Vec2 p = containerAtStart_;
    if (allowsX()) p.x += delta.x;
    if (allowsY()) p.y += delta.y;
    if (bounce_) {
        Vec2 lo = minOffset();
        // Halves only the part beyond an end: with min = -200, 40 becomes 20 and -240 becomes
        // -220.
        auto soften = [](float v, float min) {
            if (v > 0) return v / 2;
            if (v < min) return min + (v - min) / 2;
            return v;
        };
        p = {soften(p.x, lo.x), soften(p.y, lo.y)};
    } else {
        p = clampToEnds(p);
    }
    container_->setPosition(p);
    addSample(p);
}

void ScrollView::addSample(Vec2 position) {
    samples_[sampleNext_] = {Director::instance().getTotalTime(), position};
    // Once the ring is full, the newest sample overwrites the oldest.
    sampleNext_ = (sampleNext_ + 1) % kSamples;
    sampleCount_ = std::min(sampleCount_ + 1, kSamples);
}

// Walks from the newest sample back to the oldest one within the window and divides the distance
// since then by the time. With samples at 0.00, 0.05 and 0.09 s and a release at 0.12 s, the one
// at 0.05 is used; 35 units moved since then give 35 / 0.07 = 500 per second. If even the newest
// is too old, the finger had stopped and the speed is zero.
Vec2 ScrollView::releaseSpeed() const {
    double now = Director::instance().getTotalTime();
    const Sample* oldest = nullptr;
    for (int i = 0; i < sampleCount_; ++i) {
        const Sample& s = samples_[(sampleNext_ + kSamples - 1 - i) % kSamples];
        if (now - s.time > kSpeedWindow + 1e-9) break;
        oldest = &s;
    }
    if (!oldest || now - oldest->time < 1e-6) return {};
    Vec2 moved = container_->getPosition() - oldest->position;
    float dt = float(now - oldest->time);
    return {moved.x / dt, moved.y / dt};
}

void ScrollView::gestureEnded() {
    bool dragged = dragging_;
    gesture_ = false;
    gestureTouch_ = -1;
    dragging_ = false;
    Vec2 p = container_->getPosition();
    Vec2 inside = clampToEnds(p);
    // Springing back comes before any glide and does not need a drag: a tap that halts a
    // spring-back has to start it again.
    if (!(inside == p)) {
        startAutoScroll(inside, kSpringBackSeconds, true);
        return;
    }
    if (!dragged || !inertia_ || !enabled_ || !touchEnabled_) return;
    Vec2 v = releaseSpeed();
    if (std::hypot(v.x, v.y) < kMinGlideSpeed) return;
    // A speed of 600 gives a distance of 600 * 0.8 / 3 = 160, and the easing starts at 3 * 160 /
    // 0.8 = 600 again. startAutoScroll() cuts the target at the ends.
    startAutoScroll(p + v * (kGlideSeconds / 3), kGlideSeconds, true);
}

void ScrollView::onExit() {
    // A gesture left open here would make onTouchBegan() refuse new touches after the view is
    // entered again.
    gesture_ = false;
    dragging_ = false;
    gestureTouch_ = -1;
    Widget::onExit();
}

// ---- Children and drawing ------------------------------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    container_->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && container_ && child->getParent() == container_)
        container_->removeChild(child, cleanup);
    else
        Widget::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    container_->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const {
    return container_->getChildByTag(tag);
}

const std::vector<Node*>& ScrollView::getChildren() const {
    return container_->getChildren();
}

std::size_t ScrollView::getChildrenCount() const {
    return container_->getChildrenCount();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform, VisitContext& context) {
    if (!visible_ || globalZ_ > context.globalZ) {
        // Hidden, or drawn (and clipped) in a later pass.
        Widget::visit(renderer, parentTransform, context);
        return;
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    // The push and the pop must stay paired around the visit, or the clip would also apply to what
    // is drawn after this view.
    renderer.pushScissor(world.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height)));
    Widget::visit(renderer, parentTransform, context);
    renderer.popScissor();
}

}  // namespace engine::ui
