#include "engine/render/SurfaceView.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace engine {

void fitPortraitToScreen(int& width, int& height) {
    width = 768;
    height = 1024;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        int h = std::min(1024, usable.h * 9 / 10);
        height = h;
        width = h * 3 / 4;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SurfaceView* SurfaceView::create(const Surface::Options& options) {
    Surface::Options o = options;
    if (o.width <= 0 || o.height <= 0) {
        if (o.headless) {
            o.width = 768;
            o.height = 1024;
        } else {
            fitPortraitToScreen(o.width, o.height);
        }
    }
    auto surface = Surface::create(o);
    if (!surface) return nullptr;
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->init(surface->getWidth(), surface->getHeight())) return nullptr;
    SurfaceView* view = new (std::nothrow) SurfaceView();
    if (!view) return nullptr;
    view->title_ = o.title;
    view->surface_ = std::move(surface);
    view->renderer_ = std::move(renderer);
    // Touches arrive as SDL touch events; the mouse events SDL makes from them are skipped.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    view->autorelease();
    return view;
}

SurfaceView::~SurfaceView() {
    if (Director::exists() && Director::instance().getRenderer() == renderer_.get())
        Director::instance().setRenderer(nullptr);
    renderer_.reset();
    surface_.reset();
}

Size SurfaceView::getFrameSize() const {
    return {float(surface_->getWidth()), float(surface_->getHeight())};
}

bool SurfaceView::pollEvents() {
    EventDispatcher& input = Director::instance().getEventDispatcher();
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(surface_->getWindow(), &windowW, &windowH);
    // Mouse coordinates are in window units; the view is in drawable pixels.
    float kx = windowW > 0 ? float(surface_->getWidth()) / float(windowW) : 1;
    float ky = windowH > 0 ? float(surface_->getHeight()) / float(windowH) : 1;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    mouseDown_ = true;
                    input.queueTouchBegan(0, {float(e.button.x) * kx, float(e.button.y) * ky});
                } else if (mouseDown_) {
                    mouseDown_ = false;
                    input.queueTouchEnded(0, {float(e.button.x) * kx, float(e.button.y) * ky});
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                input.queueTouchMoved(0, {float(e.motion.x) * kx, float(e.motion.y) * ky});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int id = 1 + int(e.tfinger.fingerId & 0xFFFF);
                Vec2 p{e.tfinger.x * float(surface_->getWidth()), e.tfinger.y * float(surface_->getHeight())};
                if (e.type == SDL_FINGERDOWN)
                    input.queueTouchBegan(id, p);
                else if (e.type == SDL_FINGERMOTION)
                    input.queueTouchMoved(id, p);
                else
                    input.queueTouchEnded(id, p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                SDL_Keycode k = e.key.keysym.sym;
                KeyCode key = k == SDLK_ESCAPE                           ? KeyCode::Escape
                              : k == SDLK_BACKSPACE || k == SDLK_AC_BACK ? KeyCode::Back
                              : k == SDLK_RETURN                         ? KeyCode::Enter
                              : k == SDLK_SPACE                          ? KeyCode::Space
                                                                         : KeyCode::Other;
                if (e.type == SDL_KEYDOWN)
                    input.queueKeyPressed(key);
                else
                    input.queueKeyReleased(key);
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void SurfaceView::swapBuffers() {
    surface_->swap();
}

void installSurfaceViews(const Surface::Options& options) {
    GLView::setFactory([options](const std::string& title, const GLContextAttrs&) -> GLView* {
        Surface::Options o = options;
        if (!title.empty()) o.title = title;
        SurfaceView* view = SurfaceView::create(o);
        if (!view) return nullptr;
        Director::instance().setRenderer(&view->getRenderer());
        view->retain();  // GLView::create hands this reference to the pool
        return view;
    });
}

}  // namespace engine
