#pragma once
// Touch and key input for the running scene.
//
// The platform (or a test) queues raw events; the director dispatches them at the start of
// each frame, after main-thread tasks and before timers and actions.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Node;

// The director switches input off while a scene fades in.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void removeEventListenersForTarget(Node* target);
    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);
    void removeAllEventListeners();

    // Input as a whole (off during fades).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Runs the queued events against the running scene.
    void dispatchQueuedEvents();

  private:
    bool enabled_ = true;
};

}  // namespace engine
