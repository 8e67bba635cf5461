/*
 * Builds a view by opening a surface, starting a renderer at that surface's size and fitting the
 * picture to the window. The fit is worked out twice: in window units for input, and in drawable
 * pixels for the renderer's screen rectangle. Polling refits on a size change and passes other
 * events on with the current fit. The view owns both surface and renderer, while the director only
 * borrows the renderer.
 */
#include "engine/render/SurfaceView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"

namespace engine {

// Takes nine tenths of the usable height, capped at 1024, and three quarters of that as width:
// 1000 usable rows give 675x900. If SDL can't report a display, 768x1024 stands.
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
    // SDL counts subsystem starts, so video already started elsewhere stays up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SurfaceView* SurfaceView::create(const Surface::Options& options) {
    Surface::Options o = options;
    // One missing side replaces both, so a lone valid width or height is dropped.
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
    // Needs surface_ and renderer_ in place, as it uses both.
    view->fitToWindow();
    // Touches arrive as SDL touch events; the mouse events SDL makes from them are skipped.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    view->autorelease();
    return view;
}

SurfaceView::~SurfaceView() {
    // Detaches only its own renderer; a later view may have attached another.
    if (Director::exists() && Director::instance().getRenderer() == renderer_.get())
        Director::instance().setRenderer(nullptr);
    renderer_.reset();
    surface_.reset();
}

Size SurfaceView::getFrameSize() const {
    return {float(surface_->getWidth()), float(surface_->getHeight())};
}

void SurfaceView::fitToWindow() {
    const Size surface(float(surface_->getWidth()), float(surface_->getHeight()));
    int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(surface_->getWindow(), &windowW, &windowH);
    SDL_GL_GetDrawableSize(surface_->getWindow(), &pixelsW, &pixelsH);
    // Mouse positions come in window units, GL draws in the drawable's pixels (more of
    // them on a high-density screen): the same fit in each.
    fit_ = fitInWindow(surface, Size(float(windowW), float(windowH)));
    // Without drawable pixels the renderer keeps its previous rectangle, though fit_ has already
    // changed.
    if (pixelsW <= 0 || pixelsH <= 0) return;
    WindowFit pixels = fitInWindow(surface, Size(float(pixelsW), float(pixelsH)));
    int w = int(std::lround(surface.width * pixels.scale));
    // For a 768x1024 surface in a 1000x2000 drawable, h is 1333 and the top bar 333, so the
    // rectangle starts at row 334 from the bottom.
    int h = int(std::lround(surface.height * pixels.scale));
    // GL counts rows from the bottom.
    renderer_->setScreenRect(int(std::lround(pixels.origin.x)),
                             pixelsH - h - int(std::lround(pixels.origin.y)), w, h);
}

bool SurfaceView::pollEvents() {
    EventDispatcher& input = Director::instance().getEventDispatcher();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            // The loop still drains the queue after a quit, and only this call reports it.
            open = false;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            fitToWindow();
        } else {
            input_.translate(e, input, fit_);
        }
    }
    return open;
}

void SurfaceView::swapBuffers() {
    surface_->swap();
}

void installSurfaceViews(const Surface::Options& options) {
    // Options are captured by value because the factory outlives this call.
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
