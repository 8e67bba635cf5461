#pragma once
// The GL surface the game draws on: an SDL2 window with an OpenGL ES 2 context (8/8/8/8
// colour, 24 depth, 8 stencil; GLX on X11, EGL where GLX has no ES 2), or the same on SDL's offscreen video
// driver for headless runs (EGL on Mesa's software renderer, any size, no display needed).
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Image;

class Surface {
  public:
    struct Options {
        std::string title = "My Game";
        int width = 768;
        int height = 1024;
        bool headless = false;
        bool resizable = false;
    };
    // Null (with a log line) when no window or GL context can be had.
    static std::unique_ptr<Surface> create(const Options& options);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isHeadless() const { return headless_; }
    SDL_Window* getWindow() const { return window_; }
    // The drawable's size in pixels changed (window resized): re-reads it.
    void updateSize();
    // Shows the frame drawn so far.
    void swap();
    // Makes this surface's GL context current again (after another context was used). A
    // surface that goes while its context is current hands over to the newest one left.
    void makeCurrent();
    // The back buffer (what has been drawn since the last swap) as a picture, top row
    // first; null without a context.
    Image* readPixels() const;
    bool saveScreenshot(const std::string& path) const;

  private:
    Surface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool headless_ = false;
    unsigned generation_ = 0;  // its context's (see GLContext.h)
};

// Whether a window can be opened: SDL's video starts on a driver with a display (not the
// offscreen or dummy driver it falls back to when the display cannot be reached). False
// with `why` set otherwise. Logs nothing: the caller says it once.
bool probeDisplay(std::string& why);

// Reads back the current framebuffer's rectangle (x, y from the bottom-left) as an image
// with its top row first. Null when no GL context is current.
Image* readFramebuffer(int x, int y, int width, int height);

}  // namespace engine
