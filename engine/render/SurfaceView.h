#pragma once
// The director's view on an SDL surface (window or headless) with its renderer.
//
// installSurfaceViews() makes GLView::create give such views: each one opens its surface,
// builds a renderer for it and attaches the renderer to the director.
#include <memory>
#include <string>

#include "engine/core/GLView.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"

namespace engine {

class SurfaceView : public GLView {
  public:
    // Autoreleased; null (with a log line) when no surface or renderer can be had. A width or height of
    // 0 picks a portrait size that fits the screen (768x1024 headless).
    static SurfaceView* create(const Surface::Options& options);
    ~SurfaceView() override;

    Size getFrameSize() const override;
    const std::string& getTitle() const override { return title_; }
    void swapBuffers() override;

    // Reads the window's events and queues their input with the director's event
    // dispatcher (engine/platform/SdlInput.h). False once the window was asked to close.
    bool pollEvents();

    // Shows the surface in the window as the window is now (call after a resize): scaled
    // to fit, its aspect kept, centred between black bars. The surface keeps the size it
    // started with, so the game's visible size never changes.
    void fitToWindow();
    // How the surface sits in the window, in window units (the input's transform).
    const WindowFit& getWindowFit() const { return fit_; }

    Surface& getSurface() { return *surface_; }
    Renderer& getRenderer() { return *renderer_; }
    bool saveScreenshot(const std::string& path) const { return surface_->saveScreenshot(path); }

  private:
    SurfaceView() = default;
    std::string title_;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<Renderer> renderer_;
    SdlInput input_;
    WindowFit fit_;
};

// From now on GLView::create opens a SurfaceView with these options (the title comes from
// the caller) and attaches its renderer to the director.
void installSurfaceViews(const Surface::Options& options);
// A portrait size that fits the main screen (desktop), at most 768x1024.
void fitPortraitToScreen(int& width, int& height);

}  // namespace engine
