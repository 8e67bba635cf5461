// popcorn: the desktop player. The game in a window, the mouse as a finger, real sound,
// the desktop host and real HTTPS. Run with --help for the options.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/common/Heap.h"
#include "apps/common/LeakCheck.h"
#include "apps/common/Session.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/Surface.h"
#include "engine/render/SurfaceView.h"

namespace {

// Parses the command line into session options, then drives a game session in a window from a
// single loop. A pass of the loop first empties SDL's event queue into the game, then steps the
// director by the real time that has passed, shows the frame and sleeps off the rest of the
// interval. Window events that hide or restore the window become background and foreground calls
// on the application, and the loop stops stepping while the director is not animating. The session
// has to be started before its view and window are read, and it is finished once the loop has
// ended.
constexpr const char* kProgram = "popcorn";

void printHelp() {
    char text[4096];
    std::snprintf(text, sizeof text,
                  "Usage: %s [options]\n"
                  "Plays the game in a window. The left mouse button is the finger (touch screens\n"
                  "give real multi-touch); Escape and Backspace are the back key. Minimising the\n"
                  "window sends the game to the background, restoring it brings it back.\n"
                  "\n"
                  "Options:\n"
                  "%s"
                  "  --frames N             quit after N frames (smoke tests)\n"
                  "  --help                 this text\n"
                  "\n"
                  "Exit status: 0 the game ended (its exit dialog, the window closed or --frames),\n"
                  "1 the game could not start (no display, no window, the data directory or the\n"
                  "trace file not writable), 2 bad command line.\n",
                  kProgram, apps::sharedOptionsHelp(false).c_str());
    std::fputs(apps::wrapHelp(text).c_str(), stdout);
}

// Returns the exit status for a bad command line, so that main can print the message and leave in
// one statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n(see %s --help)\n", kProgram, message.c_str(), kProgram);
    return 2;
}

class Player {
  public:
    Player(apps::SessionOptions options, long frames) : session_(std::move(options)), frameLimit_(frames) {}

    int run() {
        std::string error;
        // A failed start returns before the view is touched; the error text comes from the
        // session.
        if (!session_.start(error)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return 1;
        }
        engine::SurfaceView* view = session_.view();
        window_ = view->getSurface().getWindow();
        engine::logMessage(engine::LogLevel::Info, "player", "window \"%s\" %dx%d",
                           SDL_GetWindowTitle(window_), view->getSurface().getWidth(),
                           view->getSurface().getHeight());
        auto& director = engine::Director::instance();
        // An interval of zero or less would leave the loop without pacing, so it falls back to 60
        // frames a second.
        const double interval =
            director.getAnimationInterval() > 0 ? director.getAnimationInterval() : 1.0 / 60;
        const uint64_t frequency = SDL_GetPerformanceFrequency();
        // Taken after the session has started, so the first step does not include the time the
        // launch took.
        uint64_t last = SDL_GetPerformanceCounter();
        long frames = 0;
        bool running = true;
        while (running) {
            // The queue is emptied before the step. handle() stands on the left of the &&, so
            // events queued behind a quit are still handled, while running stays false once it has
            // become false.
            SDL_Event e;
            while (SDL_PollEvent(&e)) running = handle(e) && running;
            if (!running || director.isEnding()) break;
            if (!director.isAnimating()) {
                // In the background: no frames, wait for the window to come back.
                SDL_WaitEventTimeout(nullptr, 100);
                // Drops the time spent waiting, so that the first step after the return does not
                // count the absence as game time.
                last = SDL_GetPerformanceCounter();
                continue;
            }
            uint64_t now = SDL_GetPerformanceCounter();
            double dt = double(now - last) / double(frequency);
            last = now;
            // A stall (window dragged, debugger) does not become one huge step.
            dt = std::clamp(dt, 0.0, 0.1);
            director.step(float(dt));
            view->swapBuffers();
            // Background passes do not count towards the limit, because they continue further up;
            // a limit of 0 means none.
            if (frameLimit_ > 0 && ++frames >= frameLimit_) break;
            if (director.isEnding()) break;
            // 60 frames a second, also where the display refreshes faster or swaps without
            // waiting.
            double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
            // The cast cuts to whole milliseconds: with an interval of 16.67 ms and 5 ms spent,
            // the delay is 11 ms. The remainder is not lost to the game, as dt is measured and not
            // assumed.
            if (spent < interval) SDL_Delay(uint32_t((interval - spent) * 1000));
        }
        session_.finish();
        return 0;
    }

  private:
    // One minimising can arrive as several events (minimised, hidden, the app event). The flag
    // lets the first through, so the application gets background and foreground calls strictly in
    // turn.
    void background() {
        if (inBackground_) return;
        inBackground_ = true;
        engine::Application::getInstance()->applicationDidEnterBackground();
    }
    void foreground() {
        if (!inBackground_) return;
        inBackground_ = false;
        engine::Application::getInstance()->applicationWillEnterForeground();
    }

    // False when the player is to quit.
    bool handle(const SDL_Event& e) {
        auto& input = engine::Director::instance().getEventDispatcher();
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                // Some window managers hide the window on minimising, others only report it.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    background();
                // A window that is shown or maximised without having been hidden also lands here;
                // foreground() then does nothing.
                if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    foreground();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                // The surface keeps its size; the window shows it scaled.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) session_.view()->fitToWindow();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                background();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                foreground();
                break;
            default:
                input_.translate(e, input, session_.view()->getWindowFit());
                break;
        }
        return true;
    }

    apps::Session session_;
    long frameLimit_;
    SDL_Window* window_ = nullptr;
    engine::SdlInput input_;
    bool inBackground_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    apps::keepHeapFlat();
    apps::SessionOptions options;
    options.host = apps::HostMode::Probe;
    long frames = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string error;
        // A negative result is an error, a positive one means that the option has been dealt with,
        // and 0 leaves it to the tests below.
        int shared = apps::parseSharedOption(argc, argv, i, options, error);
        if (shared < 0) return usageError(error);
        if (shared > 0) continue;
        if (a == "--help" || a == "-h") {
            printHelp();
            return 0;
        } else if (a == "--headless") {
            return usageError(
                "--headless: the player always opens a window; popcorn-headless runs the game "
                "headless");
        } else if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            // The test of *end refuses trailing characters, as in "10x"; an empty argument parses
            // as 0 and fails the lower bound.
            if (!end || *end || frames < 1) return usageError("--frames takes a number of frames");
        } else {
            return usageError("unknown option " + a);
        }
    }
    // Touch screens give finger events; the mouse events SDL would make from them are not
    // wanted as a second finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The inner block destroys the player, and the session in it, before the leak check, which
    // would otherwise run while they are still alive.
    int status = 0;
    {
        Player player(std::move(options), frames);
        status = player.run();
    }
    apps::checkLeaksNow();
    return status;
}
