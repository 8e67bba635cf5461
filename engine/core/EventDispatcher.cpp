#include "engine/core/EventDispatcher.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;
void EventDispatcher::removeEventListenersForTarget(Node*) {}
void EventDispatcher::pauseEventListenersForTarget(Node*) {}
void EventDispatcher::resumeEventListenersForTarget(Node*) {}
void EventDispatcher::removeAllEventListeners() {}
void EventDispatcher::dispatchQueuedEvents() {}

}  // namespace engine
