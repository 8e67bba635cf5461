#pragma once
// The one path from SDL's input events to the engine's input queue (the director's event
// dispatcher), used by every program that reads SDL events:
// - the left mouse button is touch 0 (mouse events SDL makes up from touches are ignored);
// - each touch-screen finger that comes down takes a free touch id from 1 to
//   kMaxTouches - 1 until it goes up (fingers beyond those are ignored);
// - Escape, Backspace and the system back key are the back key, the only key the game
//   knows; every other key is left out (key repeats too).
// Positions are in the surface's pixels, y down: mouse positions (window units) and finger
// positions (0 to 1 of the window) go through the window's fit, the transform that shows
// the surface in its window.
#include <array>
#include <cstdint>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"

union SDL_Event;

namespace engine {

// How a surface of a fixed size is shown in a window of another: scaled by one factor to
// the largest size that fits (its aspect kept) and centred, bars on the two sides left
// over. Window units, y down.
struct WindowFit {
    Size window;
    Size surface;
    float scale = 1;  // window units per surface pixel
    Vec2 origin;      // the surface's top-left corner in the window
    // A window point in surface pixels (y down); points on the bars are off the surface.
    Vec2 toSurface(Vec2 windowPoint) const {
        return {(windowPoint.x - origin.x) / scale, (windowPoint.y - origin.y) / scale};
    }
    bool onSurface(Vec2 surfacePoint) const {
        return surfacePoint.x >= 0 && surfacePoint.y >= 0 && surfacePoint.x < surface.width &&
               surfacePoint.y < surface.height;
    }
};
// The fit of `surface` in `window` (a window of no size fits it 1:1).
WindowFit fitInWindow(Size surface, Size window);

class SdlInput {
  public:
    // Queues what `event` means for the game; true when it was an input event (taken or
    // left out), false for any other kind of event. A press on the bars around the
    // surface is left out; a drag that leaves the surface goes on at its edge.
    bool translate(const SDL_Event& event, EventDispatcher& input, const WindowFit& fit);

  private:
    static constexpr std::size_t kFingers = EventDispatcher::kMaxTouches - 1;
    int fingerDown(int64_t finger);
    int findFinger(int64_t finger) const;
    bool mouseDown_ = false;
    std::array<int64_t, kFingers> fingers_{};
    std::array<bool, kFingers> used_{};
};

}  // namespace engine
