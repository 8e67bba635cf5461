#include "engine/render/Surface.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

// Surfaces alive, oldest first. When the surface whose context is current goes while
// others stay (a second surface opened for a while), the newest remaining one's context is
// made current again: GL calls would otherwise go to no context at all, and what was made
// in that context (textures, the renderer's buffers) is still valid there.
std::vector<Surface*>& liveSurfaces() {
    static std::vector<Surface*> live;
    return live;
}
Surface* g_current = nullptr;

// Where only an X display is named, SDL is told to use X11: left to itself it tries
// Wayland first, whose library complains on stderr when no Wayland session runs.
void preferDesktopVideoDriver() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return;
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* x11 = SDL_getenv("DISPLAY");
    // Over an empty SDL_VIDEODRIVER too, which would otherwise win over the hint.
    if ((!wayland || !*wayland) && x11 && *x11)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
}

// True when SDL's video runs on a driver without a display although none was chosen:
// the display named by DISPLAY could not be reached.
bool fellBackWithoutDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (!chosen || !*chosen) &&
           (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// The window and its OpenGL ES 2 context; false (both null) when either cannot be had.
bool openWindow(const Surface::Options& options, SDL_Window*& window, SDL_GLContext& context) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENGINE_ERROR("Surface: SDL video does not start: %s", SDL_GetError());
        return false;
    }
    // A window was asked for but SDL fell back to a driver without a display (the display
    // named by DISPLAY could not be reached): no window, rather than an invisible one.
    if (!options.headless && fellBackWithoutDisplay()) {
        const char* display = SDL_getenv("DISPLAY");
        ENGINE_ERROR("Surface: no window: no display could be reached (DISPLAY=%s)", display ? display : "");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable && !options.headless) flags |= SDL_WINDOW_RESIZABLE;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context) return true;
    ENGINE_WARN("Surface: no %s: %s", window ? "OpenGL ES 2 context" : "window", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

}  // namespace

bool probeDisplay(std::string& why) {
    preferDesktopVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    bool reached = !fellBackWithoutDisplay();
    if (!reached) why = "SDL found no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return reached;
}

std::unique_ptr<Surface> Surface::create(const Options& options) {
    if (options.width <= 0 || options.height <= 0) {
        ENGINE_ERROR("Surface: a %dx%d surface is refused", options.width, options.height);
        return nullptr;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool opened = false;
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        opened = openWindow(options, window, context);
    } else {
        preferDesktopVideoDriver();
        // On X11 an ES 2 profile of GLX first: with Mesa's software renderer its swap shows a
        // frame through shared memory, several times faster than EGL's; the ES library on
        // EGL where GLX offers no ES profile.
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        opened = openWindow(options, window, context);
        if (!opened) {
            SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
            opened = openWindow(options, window, context);
        }
    }
    if (!opened) {
        ENGINE_ERROR("Surface: no window with an OpenGL ES 2 context");
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    std::unique_ptr<Surface> surface(new Surface());
    surface->window_ = window;
    surface->context_ = context;
    surface->headless_ = options.headless;
    surface->updateSize();
    surface->generation_ = noteGLContextCreated();
    liveSurfaces().push_back(surface.get());
    g_current = surface.get();
    logMessage(LogLevel::Info, "engine", "Surface: %dx%d %s, %s", surface->width_, surface->height_,
               options.headless ? "headless" : "window",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return surface;
}

Surface::~Surface() {
    auto& live = liveSurfaces();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    const bool wasCurrent = g_current == this;
    if (wasCurrent) {
        g_current = nullptr;
        noteGLContextDestroyed();
    }
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (wasCurrent && !live.empty()) live.back()->makeCurrent();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Surface::updateSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    if (width_ <= 0 || height_ <= 0) SDL_GetWindowSize(window_, &width_, &height_);
}

void Surface::makeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    g_current = this;
    noteGLContextCurrent(generation_);
}

void Surface::swap() {
    // The offscreen driver's surface is a pbuffer, whose swap submits nothing: without a
    // flush the frame's GL work queues up (memory grows by megabytes a second) and is done
    // only when pixels are read.
    if (headless_) glFlush();
    SDL_GL_SwapWindow(window_);
}

Image* readFramebuffer(int x, int y, int width, int height) {
    if (glContextGeneration() == 0 || width <= 0 || height <= 0) return nullptr;
    Image* image = Image::createBlank(width, height);
    if (!image) return nullptr;
    std::vector<uint8_t> rows(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    std::size_t stride = std::size_t(width) * 4;
    for (int r = 0; r < height; ++r)
        std::memcpy(image->getData() + std::size_t(r) * stride,
                    rows.data() + std::size_t(height - 1 - r) * stride, stride);
    return image;
}

Image* Surface::readPixels() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return readFramebuffer(0, 0, width_, height_);
}

bool Surface::saveScreenshot(const std::string& path) const {
    Image* image = readPixels();
    if (!image) return false;
    // The surface's alpha is not part of what the player sees.
    for (std::size_t i = 3; i < image->getDataLen(); i += 4) image->getData()[i] = 255;
    return image->saveToFile(path, Image::formatForPath(path));
}

}  // namespace engine
