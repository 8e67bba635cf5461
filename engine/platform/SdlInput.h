#pragma once
// The one path from SDL's input events to the engine's input queue (the director's event
// dispatcher), used by every program that reads SDL events:
// - the left mouse button is touch 0 (mouse events SDL makes up from touches are ignored);
// - each touch-screen finger that comes down takes a free touch id from 1 to
//   kMaxTouches - 1 until it goes up (fingers beyond those are ignored);
// - Escape, Backspace and the system back key are the back key, the only key the game
//   knows; every other key is left out (key repeats too).
// Positions are in the view's pixels, y down: mouse positions are scaled from window units
// by `mouseScale`, finger positions (0 to 1) by the view size.
#include <array>
#include <cstdint>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"

union SDL_Event;

namespace engine {

class SdlInput {
  public:
    // Queues what `event` means for the game; true when it was an input event (taken or
    // left out), false for any other kind of event.
    bool translate(const SDL_Event& event, EventDispatcher& input, Vec2 mouseScale, Size viewSize);

  private:
    static constexpr std::size_t kFingers = EventDispatcher::kMaxTouches - 1;
    int fingerDown(int64_t finger);
    int findFinger(int64_t finger) const;
    bool mouseDown_ = false;
    std::array<int64_t, kFingers> fingers_{};
    std::array<bool, kFingers> used_{};
};

}  // namespace engine
