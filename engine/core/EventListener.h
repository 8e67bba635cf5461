#pragma once
// Listeners for touches and keys. Register one with
// `EventDispatcher::addEventListenerWithSceneGraphPriority(listener, node)`; it then lives
// as long as the node (it goes at the node's clean-up or destruction), is paused while the
// node is not part of the running scene, and takes events in the node's draw order, the
// front-most node's listener first.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Touch.h"

namespace engine {

class Node;
class EventDispatcher;

class EventListener : public Ref {
  public:
    enum class Kind { TouchAllAtOnce, TouchOneByOne, Keyboard };
    Kind getKind() const { return kind_; }

    // A disabled listener gets nothing until it is enabled again.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Paused while its node is not running.
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }
    // The node it was registered for (null once removed).
    Node* getAssociatedNode() const { return node_; }

  protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

  private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
};

// Gets every touch that no menu or widget claimed: began, moved, ended and cancelled, each
// with the list of touches of the event. It never takes a touch away from other
// listeners. Unset callbacks are skipped (a cancel is not turned into an end).
class EventListenerTouchAllAtOnce : public EventListener {
  public:
    static EventListenerTouchAllAtOnce* create();
    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

  protected:
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

// Claims single touches: when `onTouchBegan` returns true the touch belongs to this
// listener, which alone gets its moved, ended or cancelled event; the all-at-once listeners
// never see it. Menus and widgets are built on it. Claimers are asked front-most first,
// before any all-at-once listener, and the first that returns true wins.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  protected:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    using Callback = std::function<void(KeyCode, Event*)>;
    Callback onKeyPressed;
    Callback onKeyReleased;

  protected:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

}  // namespace engine
