/*
 * Keeps the listeners registered on scene nodes and runs queued touch and key events against them.
 * dispatchQueuedEvents() takes the whole queue and hands each event to dispatchOne(), which picks
 * a touch or key routine; where draw order matters, buildOrder() first sorts the listeners by
 * walking the running scene. A finger that is down holds a slot, and the slot's owner decides
 * whether later events go to one claimer or to the all-at-once listeners. While dispatching_ is
 * raised a removal only clears flags; compact() erases and releases afterwards.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

// ---- Touch and listeners ---------------------------------------------------------------

Vec2 Touch::getLocation() const {
    return Director::instance().convertToGL(location_);
}
Vec2 Touch::getPreviousLocation() const {
    return Director::instance().convertToGL(previous_);
}
Vec2 Touch::getStartLocation() const {
    return Director::instance().convertToGL(start_);
}

namespace {
template <class T>
T* createListener() {
    // A failed allocation gives null rather than an exception. The caller holds no reference of
    // its own, so the dispatcher's retain at registration is what keeps the listener.
    T* listener = new (std::nothrow) T();
    if (listener) listener->autorelease();
    return listener;
}
}  // namespace

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    // The base constructor is protected; this local type can reach it and has a public one for the
    // template to call.
    struct Made : EventListenerTouchAllAtOnce {};
    return createListener<Made>();
}
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    struct Made : EventListenerTouchOneByOne {};
    return createListener<Made>();
}
EventListenerKeyboard* EventListenerKeyboard::create() {
    struct Made : EventListenerKeyboard {};
    return createListener<Made>();
}

// ---- Registration ------------------------------------------------------------------------

EventDispatcher::EventDispatcher() {
    queue_.reserve(64);
    processing_.reserve(64);
    ordered_.reserve(32);
    touchEvent_.touches().reserve(1);
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (Slot& slot : slots_) {
        slot.active = false;
        slot.owner.reset();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        ENGINE_WARN("addEventListenerWithSceneGraphPriority: null listener or node ignored");
        return;
    }
    if (listener->registered_) {
        ENGINE_WARN("addEventListenerWithSceneGraphPriority: listener already registered; ignored");
        return;
    }
    // The flags are set before the search below. A listener removed and added again within one
    // dispatch thus becomes valid in its old place, without a second retain, and the deferred
    // compact() finds it registered and leaves it alone.
    listener->registered_ = true;
    listener->node_ = node;
    listener->paused_ = !node->isRunning();
    // A listener removed earlier in this dispatch is still held (its removal is deferred).
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listener->retain();
    listeners_.push_back(listener);
}

// Clears only flags: erasing here would break the loops over listeners_, and entries in ordered_
// may still point at the listener. The list's reference is given up later, in compact().
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->paused_ = false;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    unregister(listener);
    compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* target) {
    bool any = false;
    for (EventListener* listener : listeners_)
        if (listener->registered_ && listener->node_ == target) {
            unregister(listener);
            any = true;
        }
    if (any) compact();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target) {
    // Pausing acts at once, even within an event under way, since usable() is asked again before
    // each callback. The enabled flag is left alone.
    for (EventListener* listener : listeners_)
        if (listener->registered_ && listener->node_ == target) listener->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* target) {
    for (EventListener* listener : listeners_)
        if (listener->registered_ && listener->node_ == target) listener->paused_ = false;
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* listener : listeners_)
        if (listener->registered_) unregister(listener);
    compact();
}

std::size_t EventDispatcher::listenerCount() const {
    return std::size_t(std::count_if(listeners_.begin(), listeners_.end(),
                                     [](const EventListener* l) { return l->registered_; }));
}

void EventDispatcher::compact() {
    if (dispatching_) {
        needsCompact_ = true;
        return;
    }
    needsCompact_ = false;
    // Releasing may destroy a listener's callbacks and, with them, nodes whose destructors
    // come back here; the list is settled before anything is released.
    std::vector<EventListener*> dead;
    std::erase_if(listeners_, [&](EventListener* l) {
        if (l->registered_) return false;
        dead.push_back(l);
        return true;
    });
    for (EventListener* listener : dead) listener->release();
}

int EventDispatcher::activeTouchCount() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.active; }));
}

// ---- Dispatch ------------------------------------------------------------------------------

bool EventDispatcher::usable(const EventListener* listener) {
    return listener && listener->registered_ && listener->enabled_ && !listener->paused_ && listener->node_;
}

EventDispatcher::Slot* EventDispatcher::findSlot(int id) {
    for (Slot& slot : slots_)
        if (slot.active && slot.touch.getId() == id) return &slot;
    return nullptr;
}

void EventDispatcher::dispatchQueuedEvents() {
    if (dispatching_) return;
    // Runs before the empty check, so touches are dropped once input is off even if nothing is
    // queued.
    if (!enabled_) forgetTouches();
    if (queue_.empty()) return;
    // processing_ is empty here, so after the swap queue_ takes new events from callbacks without
    // disturbing the loop, and both buffers keep their capacity.
    processing_.swap(queue_);
    ++dispatching_;
    for (const Queued& q : processing_) dispatchOne(q);
    processing_.clear();
    --dispatching_;
    if (needsCompact_) compact();
}

void EventDispatcher::forgetTouches() {
    for (Slot& slot : slots_) {
        if (!slot.active) continue;
        // Raised around the callback so that a removal made in it waits for compact() below and a
        // nested dispatch returns at once. A touch without an owner is dropped with no callback.
        ++dispatching_;
        if (slot.owner) ownerEvent(slot, EventTouch::EventCode::Cancelled);
        --dispatching_;
        slot.active = false;
        slot.owner.reset();
    }
    if (needsCompact_) compact();
}

void EventDispatcher::dispatchOne(const Queued& q) {
    // With input off, new touches and keys are dropped, but moves and ends still go through,
    // because touchMovedOrEnded() must close a touch when input went off partway through the
    // queue.
    switch (q.kind) {
        case QueuedKind::Began:
            if (enabled_) touchBegan(q.id, q.point);
            break;
        case QueuedKind::Moved:
        case QueuedKind::Ended:
        case QueuedKind::Cancelled:
            touchMovedOrEnded(q.kind, q.id, q.point);
            break;
        case QueuedKind::KeyPressed:
        case QueuedKind::KeyReleased:
            if (enabled_) keyEvent(KeyCode(q.id), q.kind == QueuedKind::KeyPressed);
            break;
    }
}

void EventDispatcher::touchBegan(int id, Vec2 point) {
    if (Slot* old = findSlot(id)) {
        // The platform lost this finger's end: the old touch is cancelled first.
        touchMovedOrEnded(QueuedKind::Cancelled, id, old->touch.getLocationInView());
    }
    Slot* slot = nullptr;
    for (Slot& s : slots_)
        if (!s.active) {
            slot = &s;
            break;
        }
    // With ten fingers down an eleventh gets no slot, so its later moves and ends find nothing in
    // findSlot().
    if (!slot) {
        ENGINE_WARN("EventDispatcher: more than %d touches down; touch %d ignored", kMaxTouches, id);
        return;
    }
    slot->active = true;
    slot->touch.begin(id, point);
    slot->owner.reset();

    // Must follow the cancel above, which may run callbacks that change the scene or the listeners
    // and may overwrite ordered_ and touchEvent_.
    buildOrder();
    touchEvent_.setEventCode(EventTouch::EventCode::Began);
    touchEvent_.touches().clear();
    touchEvent_.touches().push_back(&slot->touch);
    for (const Ordered& o : ordered_) {
        if (o.listener->getKind() != EventListener::Kind::TouchOneByOne) continue;
        auto* claimer = static_cast<EventListenerTouchOneByOne*>(o.listener);
        if (!usable(claimer) || !claimer->onTouchBegan) continue;
        RefPtr<EventListener> keepListener(claimer);
        RefPtr<Node> keepNode(claimer->node_);
        if (claimer->onTouchBegan(&slot->touch, &touchEvent_)) {
            // The slot's reference keeps the claimer alive until the touch ends. Returning here
            // keeps the touch from the all-at-once listeners.
            slot->owner = claimer;
            return;
        }
    }
    // Reuses the order built above. Listeners that a claimer removed are still in it, held by the
    // deferred compact(), and are skipped by usable().
    deliverAllAtOnce(EventTouch::EventCode::Began, &slot->touch);
}

void EventDispatcher::touchMovedOrEnded(QueuedKind kind, int id, Vec2 point) {
    Slot* slot = findSlot(id);
    if (!slot) return;
    slot->touch.moveTo(point);
    EventTouch::EventCode code = kind == QueuedKind::Moved   ? EventTouch::EventCode::Moved
                                 : kind == QueuedKind::Ended ? EventTouch::EventCode::Ended
                                                             : EventTouch::EventCode::Cancelled;
    if (!enabled_) {
        // Input went off during this dispatch: the touch is forgotten.
        if (slot->owner) ownerEvent(*slot, EventTouch::EventCode::Cancelled);
        // Makes even a move release the slot below, so this finger's remaining events are ignored.
        kind = QueuedKind::Cancelled;
    } else if (slot->owner) {
        ownerEvent(*slot, code);
    } else {
        buildOrder();
        deliverAllAtOnce(code, &slot->touch);
    }
    if (kind != QueuedKind::Moved) {
        slot->active = false;
        slot->owner.reset();
    }
}

void EventDispatcher::ownerEvent(Slot& slot, EventTouch::EventCode code) {
    EventListenerTouchOneByOne* owner = slot.owner.get();
    // An owner that is paused, disabled or removed misses the event, and nobody else is offered
    // it; the caller still closes the slot on an end or cancel.
    if (!usable(owner)) return;
    const std::function<void(Touch*, Event*)>* callback = nullptr;
    switch (code) {
        case EventTouch::EventCode::Moved:
            callback = &owner->onTouchMoved;
            break;
        case EventTouch::EventCode::Ended:
            callback = &owner->onTouchEnded;
            break;
        case EventTouch::EventCode::Cancelled:
            callback = &owner->onTouchCancelled;
            break;
        case EventTouch::EventCode::Began:
            return;
    }
    if (!*callback) return;
    touchEvent_.setEventCode(code);
    touchEvent_.touches().clear();
    touchEvent_.touches().push_back(&slot.touch);
    RefPtr<EventListener> keepListener(owner);
    RefPtr<Node> keepNode(owner->node_);
    (*callback)(&slot.touch, &touchEvent_);
}

void EventDispatcher::deliverAllAtOnce(EventTouch::EventCode code, Touch* touch) {
    touchEvent_.setEventCode(code);
    touchEvent_.touches().clear();
    touchEvent_.touches().push_back(touch);
    for (const Ordered& o : ordered_) {
        if (o.listener->getKind() != EventListener::Kind::TouchAllAtOnce) continue;
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(o.listener);
        if (!usable(listener)) continue;
        const EventListenerTouchAllAtOnce::Callback* callback = nullptr;
        switch (code) {
            case EventTouch::EventCode::Began:
                callback = &listener->onTouchesBegan;
                break;
            case EventTouch::EventCode::Moved:
                callback = &listener->onTouchesMoved;
                break;
            case EventTouch::EventCode::Ended:
                callback = &listener->onTouchesEnded;
                break;
            case EventTouch::EventCode::Cancelled:
                callback = &listener->onTouchesCancelled;
                break;
        }
        if (!*callback) continue;
        RefPtr<EventListener> keepListener(listener);
        RefPtr<Node> keepNode(listener->node_);
        (*callback)(touchEvent_.getTouches(), &touchEvent_);
    }
}

void EventDispatcher::keyEvent(KeyCode key, bool pressed) {
    buildOrder();
    keyEvent_.set(key, pressed);
    for (const Ordered& o : ordered_) {
        if (o.listener->getKind() != EventListener::Kind::Keyboard) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(o.listener);
        if (!usable(listener)) continue;
        // Refers to the listener's own function, not a copy, so the listener must stay alive until
        // the call returns.
        const EventListenerKeyboard::Callback& callback =
            pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!callback) continue;
        RefPtr<EventListener> keepListener(listener);
        RefPtr<Node> keepNode(listener->node_);
        callback(key, &keyEvent_);
    }
}

// ---- Draw order ----------------------------------------------------------------------------

void EventDispatcher::buildOrder() {
    // With no running scene the list stays empty and the event reaches nobody. Disabled and paused
    // listeners are put in too; delivery leaves them out at call time, so one enabled by an
    // earlier callback still gets the event.
    ordered_.clear();
    Scene* scene = Director::instance().getRunningScene();
    if (!scene || listeners_.empty()) return;
    targets_.clear();
    for (EventListener* listener : listeners_)
        if (listener->registered_ && listener->node_) targets_.push_back(listener->node_);
    // Sorted and without duplicates, so assignOrder() can find a node by binary search, and
    // targetKeys_ holds one key per node at the same index.
    std::sort(targets_.begin(), targets_.end());
    targets_.erase(std::unique(targets_.begin(), targets_.end()), targets_.end());
    targetKeys_.assign(targets_.size(), 0);
    // Numbers start at 1, as the walk increments before storing, so a key of 0 marks a node it did
    // not reach.
    uint64_t counter = 0;
    assignOrder(scene, 0, counter);
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        EventListener* listener = listeners_[i];
        if (!listener->registered_ || !listener->node_) continue;
        auto it = std::lower_bound(targets_.begin(), targets_.end(), listener->node_);
        uint64_t key = targetKeys_[std::size_t(it - targets_.begin())];
        // Nodes outside the running scene take no input.
        if (key) ordered_.push_back({key, i, listener});
    }
    // Front-most first; listeners of one node in the order they were registered. (A plain
    // sort: a stable one would allocate.)
    std::sort(ordered_.begin(), ordered_.end(), [](const Ordered& a, const Ordered& b) {
        // Keys 7, 9 and 7 at indexes 0, 1 and 2 come out as indexes 1, 0, 2.
        return a.key != b.key ? a.key > b.key : a.index < b.index;
    });
}

// Walks the graph in drawing order. Nodes lifted to a higher global z are drawn in a later
// pass with their subtree, so the pass is the key's high part.
void EventDispatcher::assignOrder(Node* node, int pass, uint64_t& counter) {
    // A subtree never falls below its parent's pass, and a negative global z counts as 0. Pass 1
    // with counter 3 gives 2^40 + 3, above pass 0 with counter 500; the cap of 2^20 keeps the
    // shifted pass within 64 bits.
    pass = std::clamp(std::max(pass, node->getGlobalZOrder()), 0, 1 << 20);
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        assignOrder(children[i], pass, counter);
    // Children must already be sorted by local z, as the loop above stops at the first one not
    // below 0. From a counter of 0, childless children at -1, 0 and 2 give the first 1, this node
    // 2 and the others 3 and 4.
    ++counter;
    auto it = std::lower_bound(targets_.begin(), targets_.end(), node);
    if (it != targets_.end() && *it == node)
        targetKeys_[std::size_t(it - targets_.begin())] = (uint64_t(pass) << 40) | counter;
    for (; i < children.size(); ++i) assignOrder(children[i], pass, counter);
}

}  // namespace engine
