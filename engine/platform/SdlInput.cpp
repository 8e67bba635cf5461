/*
 * Turns SDL mouse, finger and key events into queued touches and back-key presses, with positions
 * mapped from the window to the surface. The caller computes a fit first and passes it with each
 * event; a press must land on the surface to start a touch, while moves and releases only continue
 * one that was started. The pressed state and the finger slots carry that from event to event, so
 * one object has to see the whole sequence.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

}  // namespace

WindowFit fitInWindow(Size surface, Size window) {
    WindowFit fit;
    fit.surface = surface;
    fit.window = window;
    // An empty side would give a division by zero or a zero scale; the default scale is kept
    // instead.
    if (surface.width <= 0 || surface.height <= 0 || window.width <= 0 || window.height <= 0) {
        fit.window = surface;
        return fit;
    }
    // The smaller ratio lets both sides fit: 800x600 in 1600x900 gives min(2, 1.5) = 1.5, so
    // 1200x900 is shown with its origin at (200, 0).
    fit.scale = std::min(window.width / surface.width, window.height / surface.height);
    fit.origin = {(window.width - surface.width * fit.scale) / 2,
                  (window.height - surface.height * fit.scale) / 2};
    return fit;
}

// Takes the lowest free slot and returns its index plus one, since id 0 is the mouse; -1 when all
// slots are taken.
int SdlInput::fingerDown(int64_t finger) {
    for (std::size_t i = 0; i < kFingers; ++i)
        if (!used_[i]) {
            used_[i] = true;
            fingers_[i] = finger;
            return int(i) + 1;
        }
    return -1;
}

int SdlInput::findFinger(int64_t finger) const {
    // The used flag is tested as well, because a released slot keeps its old finger value.
    for (std::size_t i = 0; i < kFingers; ++i)
        if (used_[i] && fingers_[i] == finger) return int(i) + 1;
    return -1;
}

bool SdlInput::translate(const SDL_Event& e, EventDispatcher& input, const WindowFit& fit) {
    auto onSurface = [&](Vec2 window) { return fit.toSurface(window); };
    // Inside the surface: a drag that goes out over the bars stays at the edge.
    auto clamped = [&](Vec2 window) {
        Vec2 p = fit.toSurface(window);
        return Vec2(std::clamp(p.x, 0.0f, fit.surface.width), std::clamp(p.y, 0.0f, fit.surface.height));
    };
    auto mouse = [](int x, int y) { return Vec2(float(x), float(y)); };
    auto finger = [&] { return Vec2(e.tfinger.x * fit.window.width, e.tfinger.y * fit.window.height); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                fit.onSurface(onSurface(mouse(e.button.x, e.button.y)))) {
                // Set only for a press on the surface, so the motion and release after a press on
                // the bars queue nothing.
                mouseDown_ = true;
                input.queueTouchBegan(0, onSurface(mouse(e.button.x, e.button.y)));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                input.queueTouchMoved(0, clamped(mouse(e.motion.x, e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = false;
                input.queueTouchEnded(0, clamped(mouse(e.button.x, e.button.y)));
            }
            return true;
        case SDL_FINGERDOWN: {
            if (!fit.onSurface(onSurface(finger()))) return true;
            int id = fingerDown(e.tfinger.fingerId);
            if (id > 0) input.queueTouchBegan(id, onSurface(finger()));
            return true;
        }
        case SDL_FINGERMOTION: {
            // A finger that came down on the bars or found no free slot has no id here, and its
            // motion is dropped.
            int id = findFinger(e.tfinger.fingerId);
            if (id > 0) input.queueTouchMoved(id, clamped(finger()));
            return true;
        }
        case SDL_FINGERUP: {
            int id = findFinger(e.tfinger.fingerId);
            if (id > 0) {
                input.queueTouchEnded(id, clamped(finger()));
                // The slot is freed after the lookup and the queued end; the next finger down may
                // then get the same id.
                used_[std::size_t(id - 1)] = false;
            }
            return true;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat && isBackKey(e.key.keysym.sym)) input.queueKeyPressed(KeyCode::Back);
            return true;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) input.queueKeyReleased(KeyCode::Back);
            return true;
        default:
            return false;
    }
}

}  // namespace engine
