/*
 * Turns SDL events into touch and key events queued on the dispatcher. translate() keeps two
 * pieces of state between calls: whether a left press is open, and which slot each finger holds.
 * The slots give a finger the same touch id from down to up, though SDL's own finger ids can be
 * any number.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

namespace engine {

namespace {

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

}  // namespace

// A touch id is the slot number plus 1, as 0 belongs to the mouse. The lowest free slot is taken:
// with fingers 1 and 2 down, lifting 1 makes the next finger 1 again. With no slot free the result
// is -1.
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
    // used_ is checked too, because a freed slot still holds its old finger id.
    for (std::size_t i = 0; i < kFingers; ++i)
        if (used_[i] && fingers_[i] == finger) return int(i) + 1;
    return -1;
}

bool SdlInput::translate(const SDL_Event& e, EventDispatcher& input, Vec2 mouseScale, Size viewSize) {
    auto mouse = [&](int x, int y) { return Vec2(float(x) * mouseScale.x, float(y) * mouseScale.y); };
    auto finger = [&] { return Vec2(e.tfinger.x * viewSize.width, e.tfinger.y * viewSize.height); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                input.queueTouchBegan(0, mouse(e.button.x, e.button.y));
            }
            return true;
        case SDL_MOUSEMOTION:
            // Movement with no button held is hover, and is not a touch.
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                input.queueTouchMoved(0, mouse(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            // An end is queued only for a press that was queued.
            if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = false;
                input.queueTouchEnded(0, mouse(e.button.x, e.button.y));
            }
            return true;
        case SDL_FINGERDOWN: {
            int id = fingerDown(e.tfinger.fingerId);
            if (id > 0) input.queueTouchBegan(id, finger());
            return true;
        }
        case SDL_FINGERMOTION: {
            int id = findFinger(e.tfinger.fingerId);
            if (id > 0) input.queueTouchMoved(id, finger());
            return true;
        }
        case SDL_FINGERUP: {
            int id = findFinger(e.tfinger.fingerId);
            if (id > 0) {
                input.queueTouchEnded(id, finger());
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
