#pragma once
// What the desktop player and the headless runner share: the command-line options both
// take, and one run of the game (services, surface, launch sequence, start screen,
// observation, shut-down).
//
// A session, in order: platform mode and sound driver; trace file; writable directory;
// assets and the configuration file next to them; the desktop host (connectivity from a
// probe of the web-service host on port 443, or forced); the surface-view factory; the
// game's init entry point, its surface request and launch sequence (which asks for the
// view titled "My Game" and shows the title screen); the `--set` values; the `--start`
// screen. What the launch did, then what --set and --start did, and from then on each
// frame end are reported to the trace: the scene entered and the globals that changed
// ("scene" {class}, "global" {name, value}).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/common/GlobalsTable.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"

namespace engine {
class Reachability;
class Scene;
class SurfaceView;
}  // namespace engine

namespace apps {

enum class HostMode { Probe, Connected, Offline };

struct SessionOptions {
    bool headless = false;
    int width = 0, height = 0;  // 0: the default size (portrait, fitting the screen)
    std::string dataDir;        // empty: the per-user data directory
    std::string assetsDir;      // empty: the build's assets
    std::string configFile;     // empty: config/game.conf next to the assets
    HostMode host = HostMode::Probe;
    std::string startClass;  // empty: the launch's title screen
    std::vector<std::pair<std::string, std::string>> sets;
    std::string traceFile;
    // The least log level written to stderr (--verbose, --log-level).
    engine::LogLevel logLevel = engine::LogLevel::Warning;
};

// The build's assets folder and the configuration file installed next to it.
std::string defaultAssetsDir();
std::string configFileNextTo(const std::string& assetsDir);

// The classes `--start` opens, each through its ScreenManager operation.
const std::vector<std::string>& startClassNames();
bool isStartClass(const std::string& name);

// The largest surface side --size takes, in pixels.
constexpr int kMaxSurfaceSide = 8192;
// Parses "WxH" (both from 1 to kMaxSurfaceSide).
bool parseSize(const std::string& text, int& width, int& height);

// Takes one option shared by both programs at argv[i] (and its value, advancing i).
// Returns 1 when taken, 0 when it is not a shared option, -1 on a bad value (`error` set).
int parseSharedOption(int argc, char** argv, int& i, SessionOptions& options, std::string& error);
// Help lines of the shared options.
std::string sharedOptionsHelp(bool headless);
// Help text with every line longer than `width` broken at spaces. A broken line goes on
// under its own text: an option's description column ("  --opt VALUE   text"), else its
// indentation.
std::string wrapHelp(std::string_view text, std::size_t width = 80);

// Reports scene switches and changes of the globals to the trace, and tells a listener of
// each scene entered.
class GameWatch {
  public:
    GameWatch() = default;
    // Looks at the running scene and the globals now.
    void poll();
    // Class of the layer of the scene last entered ("" before the first).
    const std::string& currentClass() const { return current_; }
    // Every scene entered so far, by class, in order.
    const std::vector<std::string>& entered() const { return entered_; }
    std::function<void(const std::string& cls)> onSceneEntered;

  private:
    GlobalsWatch globals_;
    engine::WeakRef<engine::Scene> scene_;
    std::string current_;
    std::vector<std::string> entered_;
};

// The class name of a scene's screen layer (its first child), "Scene" without one.
std::string sceneClassName(const engine::Scene* scene);

class Session {
  public:
    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The trace's clock (seconds); default: the director's total time.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Runs everything up to the start screen. False with `error` set when the game cannot
    // run (no surface, trace file or bad `--set`).
    bool start(std::string& error);
    // Flushes the settings and shuts the game down (also done by the destructor).
    void finish();

    engine::SurfaceView* view() const { return view_; }
    GameWatch& watch() { return watch_; }
    const SessionOptions& options() const { return options_; }

  private:
    SessionOptions options_;
    std::function<double()> clock_;
    std::unique_ptr<engine::Reachability> reachability_;
    engine::SurfaceView* view_ = nullptr;  // held by the director
    GameWatch watch_;
    engine::FrameHookId hook_ = 0;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace apps
