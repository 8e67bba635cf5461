/*
 * Opens a surface, starts a renderer in its GL context and ties both to one view object that the
 * director can use. A factory installed once makes views on demand and hands their renderer to the
 * director as a plain pointer, which the view's destructor withdraws. The renderer depends on the
 * surface's context, so it is built after the surface and destroyed before it.
 */
#include "engine/render/SurfaceView.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace engine {

// Presets 768x1024 for when SDL or the display gives no answer. Otherwise the height is nine
// tenths of the usable height, capped at 1024, and the width three quarters of that: 800 usable
// gives 540x720, 1200 gives 768x1024.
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
    // SDL counts subsystem starts, so this undoes just the start above and leaves video running
    // for other users.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SurfaceView* SurfaceView::create(const Surface::Options& options) {
    Surface::Options o = options;
    // One missing dimension replaces both, so 500x0 does not keep its 500.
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
    // On this early return the locals die in reverse order, the renderer while its context still
    // exists.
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
    // Another view's renderer may have been attached since; that one is left in place.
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
    // A drawable 2048 high in a window 1024 high gives 2; a window height of 0 gives 1 instead of
    // a division by zero.
    float ky = windowH > 0 ? float(surface_->getHeight()) / float(windowH) : 1;
    const Size view(float(surface_->getWidth()), float(surface_->getHeight()));
    bool open = true;
    SDL_Event e;
    // Drains the whole queue even after a quit event. The flag starts true on each call, so the
    // caller must act on the false it gets.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            open = false;
        else
            input_.translate(e, input, {kx, ky}, view);
    }
    return open;
}

void SurfaceView::swapBuffers() {
    surface_->swap();
}

void installSurfaceViews(const Surface::Options& options) {
    // The options are captured by copy, so the caller's object need not outlive this call.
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
