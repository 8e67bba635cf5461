#pragma once
// Touch and key input for the running scene.
//
// The platform (or a test) queues raw events in view coordinates; the director dispatches
// them at the start of each frame, after main-thread tasks and before timers and actions
// (see Director.h). Events queued while a frame dispatches wait for the next frame.
//
// Delivery of one touch event:
// - Began: the claiming listeners (menus, widget buttons, scroll views: one-by-one
//   listeners) are asked front-most first; the first that accepts owns the touch. A touch
//   no one claimed goes to every enabled all-at-once listener, front-most first. Nothing
//   is ever swallowed between all-at-once listeners.
// - Moved, ended, cancelled: an owned touch goes to its owner only; any other touch goes to
//   every all-at-once listener enabled at that moment, whether or not it was enabled when
//   the finger came down (a listener switched off and on again keeps following the
//   finger, and so does one created while the finger is down).
// - Cancelled is delivered as cancelled: only listeners that set `onTouchesCancelled` hear
//   of it, it is not turned into an end.
// - "Front-most" is draw order: the node drawn last comes first (global z passes, then
//   local z and order of arrival, a negative z drawing under its parent).
// - Listeners are skipped while disabled, while their node is not running (paused) and
//   once removed. A callback may remove nodes or listeners, disable listeners, add new
//   ones or replace the scene: removed or disabled listeners get nothing more from the
//   event being delivered, listeners added meanwhile start with the next event. The
//   listener and its node are retained while its callback runs.
// - Moved, ended or cancelled for an id with no touch down are ignored; a second began for
//   an id that is down cancels the old touch first. Up to kMaxTouches touches are tracked.
//
// Input off (`setEnabled(false)`, the director's fades): queued events are dropped, and the
// touches down are forgotten at the next dispatch, their owners getting a cancel (a menu
// item or button resets without firing). Neither these fingers nor ones that come down
// while input is off are tracked, so their later moves and ends are ignored, also once
// input is back on: the scene shown after a fade only hears of fingers that come down
// after it.
//
// Keys: every enabled, running key listener gets every key event, front-most first.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
  public:
    static constexpr int kMaxTouches = 10;

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registration. The dispatcher retains the listener until it is removed. A listener can
    // be registered once; registering it again is ignored with a warning.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target);
    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);
    void removeAllEventListeners();
    std::size_t listenerCount() const;
    // Calls fn(listener) for every registered listener that is enabled, not paused and
    // bound to a node (the ones an event could reach), in registration order.
    template <class Fn>
    void forEachUsableListener(Fn&& fn) const {
        for (const EventListener* listener : listeners_)
            if (usable(listener)) fn(listener);
    }

    // Input as a whole (off during fades).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The platform's (and tests') queue. Points are in view coordinates.
    void queueTouchBegan(int id, Vec2 viewPoint) { queue_.push_back({QueuedKind::Began, id, viewPoint}); }
    void queueTouchMoved(int id, Vec2 viewPoint) { queue_.push_back({QueuedKind::Moved, id, viewPoint}); }
    void queueTouchEnded(int id, Vec2 viewPoint) { queue_.push_back({QueuedKind::Ended, id, viewPoint}); }
    void queueTouchCancelled(int id, Vec2 viewPoint) {
        queue_.push_back({QueuedKind::Cancelled, id, viewPoint});
    }
    void queueKeyPressed(KeyCode key) { queue_.push_back({QueuedKind::KeyPressed, int(key), {}}); }
    void queueKeyReleased(KeyCode key) { queue_.push_back({QueuedKind::KeyReleased, int(key), {}}); }
    std::size_t queuedEventCount() const { return queue_.size(); }
    // Touches currently down (tracked).
    int activeTouchCount() const;

    // Runs the queued events against the running scene.
    void dispatchQueuedEvents();

  private:
    enum class QueuedKind : uint8_t { Began, Moved, Ended, Cancelled, KeyPressed, KeyReleased };
    struct Queued {
        QueuedKind kind;
        int id;  // touch id or key code
        Vec2 point;
    };
    struct Slot {
        bool active = false;
        Touch touch;
        RefPtr<EventListenerTouchOneByOne> owner;  // the claimer, if any
    };
    struct Ordered {
        uint64_t key;       // larger draws later (front-most)
        std::size_t index;  // order of registration
        EventListener* listener;
    };

    void dispatchOne(const Queued& q);
    void touchBegan(int id, Vec2 point);
    void touchMovedOrEnded(QueuedKind kind, int id, Vec2 point);
    void keyEvent(KeyCode key, bool pressed);
    void forgetTouches();
    // Fills `ordered_` with the usable listeners of the running scene, front-most first.
    void buildOrder();
    void assignOrder(Node* node, int pass, uint64_t& counter);
    void deliverAllAtOnce(EventTouch::EventCode code, Touch* touch);
    void ownerEvent(Slot& slot, EventTouch::EventCode code);
    static bool usable(const EventListener* listener);
    Slot* findSlot(int id);
    void unregister(EventListener* listener);
    // Erases and releases unregistered listeners, unless a dispatch is under way.
    void compact();

    std::vector<EventListener*> listeners_;  // retained while registered
    std::vector<Queued> queue_;
    std::vector<Queued> processing_;
    std::array<Slot, kMaxTouches> slots_;
    std::vector<Ordered> ordered_;
    std::vector<Node*> targets_;  // sorted listener nodes, for the order walk
    std::vector<uint64_t> targetKeys_;
    std::vector<EventListener*> retained_;  // kept alive during one delivery
    std::vector<EventListener*> releasing_;
    EventTouch touchEvent_;
    EventKeyboard keyEvent_;
    int dispatching_ = 0;
    bool needsCompact_ = false;
    bool enabled_ = true;
};

}  // namespace engine
