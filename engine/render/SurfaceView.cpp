#include "engine/render/SurfaceView.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "engine/core/Director.h"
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

void SurfaceView::swapBuffers() {
    surface_->swap();
}

void installSurfaceViews(const Surface::Options& options) {
    GLView::setFactory([options](const std::string& title, const GLContextAttrs&) -> GLView* {
        Surface::Options o = options;
        if (!title.empty()) o.title = title;
        SurfaceView* view = SurfaceView::create(o);
        if (view) Director::instance().setRenderer(&view->getRenderer());
        return view;
    });
}

}  // namespace engine
