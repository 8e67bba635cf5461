/*
 * Turns command-line options into one run of the game and takes that run down again.
 * parseSharedOption fills a SessionOptions, and Session::start() uses it to set up process-wide
 * state in a fixed order, from logging and directories through the host bridge to the surface
 * factory, so that it is all in place when the game's launch runs. GameWatch is polled twice
 * inside start() and afterwards by a frame-end hook, which turns scene switches and changed
 * globals into trace events. finish() undoes the setup, also after a start that failed halfway.
 * Because this state belongs to the process and not to the object, sessions have to follow one
 * another and not overlap.
 */
#include "apps/common/Session.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>

#include "apps/common/LeakCheck.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/platform/Trace.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Surface.h"
#include "engine/render/SurfaceView.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/ScreenManager.h"
#include "game/flow/GameApplication.h"
#include "game/screens/LastScreen.h"

namespace apps {

namespace {

// The longest start() blocks for a first connectivity result. When it runs out the launch goes on,
// and later questions get whatever the probe knows by then.
constexpr std::chrono::milliseconds kFirstProbeWait{2500};

// Succeeds only when the whole text is one decimal int: "12px", " 12", "+12" and numbers beyond
// int's range fail. A minus sign is accepted, so callers check the range themselves. A false
// result can still have changed `out`: "12px" leaves 12 in it.
bool parseInt(std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// "host" or "host:port" of the configuration; port 443 unless given.
void splitHostPort(const std::string& value, std::string& host, int& port) {
    // The defaults go in first, so that each way out below without a usable port returns the whole
    // value as the host, with port 443.
    host = value;
    port = 443;
    std::size_t colon = value.rfind(':');
    if (colon == std::string::npos) return;
    int p = 0;
    // The host is cut at the colon only when a valid port follows. "example:8080" gives "example"
    // and 8080, while "example:70000" stays whole and keeps 443.
    if (parseInt(std::string_view(value).substr(colon + 1), p) && p > 0 && p < 65536) {
        host = value.substr(0, colon);
        port = p;
    }
}

}  // namespace

std::string defaultAssetsDir() {
    return POPCORN_ASSETS_DIR;
}

std::string configFileNextTo(const std::string& assetsDir) {
    // Works on the path's text alone and does not check that anything exists. "/a/assets" and
    // "/a/assets/" both give "/a/config/game.conf"; a bare "assets" gives "config/game.conf",
    // relative to the working directory.
    std::filesystem::path dir(assetsDir);
    if (!dir.has_filename()) dir = dir.parent_path();  // "assets/" names the folder too
    return (dir.parent_path() / "config" / "game.conf").string();
}

const std::vector<std::string>& startClassNames() {
    // Built from the scene table on the first call and kept, so the returned reference stays valid
    // for later callers. The table's order is also the order in the help and in the error for a
    // bad --start.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        // Every screen of the scene table can be opened on its own.
        for (const SceneEntry& s : ScreenManager::scenes()) names.emplace_back(s.name);
        return names;
    }();
    return kNames;
}

bool isStartClass(const std::string& name) {
    const auto& names = startClassNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Writes width and height only when both sides are valid, so a failure leaves the caller's values
// alone. The split is at the first 'x': "768x1024" gives 768 and 1024, but "768x10x24" fails
// because "10x24" is not a whole number.
bool parseSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseInt(std::string_view(text).substr(0, x), w) ||
        !parseInt(std::string_view(text).substr(x + 1), h))
        return false;
    if (w < 1 || h < 1 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return false;
    width = w;
    height = h;
    return true;
}

// On 1, `i` stands on the last argument used, so the caller's loop steps on as usual. On 0 it has
// not moved, and the caller can try the argument as one of its own options.
int parseSharedOption(int argc, char** argv, int& i, SessionOptions& options, std::string& error) {
    std::string option = argv[i];
    if (option == "--verbose") {
        options.logLevel = engine::LogLevel::Debug;
        return 1;
    }
    // Has to agree with the branches below. An option missing here returns 0 before its branch is
    // reached, and one listed here without a branch would be taken together with its value and
    // have no effect.
    static const char* const kWithValue[] = {"--size",  "--data", "--host",  "--assets",   "--config",
                                             "--start", "--set",  "--trace", "--log-level"};
    bool known = false;
    for (const char* o : kWithValue) known = known || option == o;
    if (!known) return 0;
    if (i + 1 >= argc) {
        error = option + " needs a value";
        return -1;
    }
    std::string value = argv[++i];
    if (option == "--size") {
        if (!parseSize(value, options.width, options.height)) {
            error = "--size takes WxH in pixels, each from 1 to " + std::to_string(kMaxSurfaceSide) +
                    " (such as 768x1024), not '" + value + "'";
            return -1;
        }
    } else if (option == "--data") {
        // An empty dataDir means the per-user directory, so an explicitly empty value is refused
        // instead of quietly selecting that default.
        if (value.empty()) {
            error = "--data needs a directory";
            return -1;
        }
        options.dataDir = value;
    } else if (option == "--host") {
        if (value == "connected") {
            options.host = HostMode::Connected;
        } else if (value == "offline") {
            options.host = HostMode::Offline;
        } else {
            error = "--host takes connected or offline, not '" + value + "'";
            return -1;
        }
    } else if (option == "--assets") {
        options.assetsDir = value;
    } else if (option == "--config") {
        options.configFile = value;
    } else if (option == "--start") {
        if (!isStartClass(value)) {
            error = "--start: no screen '" + value + "' (one of";
            for (const std::string& n : startClassNames()) error += " " + n;
            error += ")";
            return -1;
        }
        options.startClass = value;
    } else if (option == "--set") {
        std::size_t eq = value.find('=');
        // The first '=' separates name from value, so the value may itself contain '='. "=5" has
        // no name and is refused here; "NAME=" goes on to checkGlobalValue with an empty value.
        if (eq == std::string::npos || eq == 0) {
            error = "--set takes NAME=VALUE, not '" + value + "'";
            return -1;
        }
        std::string name = value.substr(0, eq), v = value.substr(eq + 1), why;
        // Checked now so that a mistake stops the program before the game launches. The pair is
        // only stored here; start() applies the pairs in command-line order, so a later one for
        // the same name comes after the earlier.
        if (!checkGlobalValue(name, v, why)) {
            error = "--set: " + why;
            return -1;
        }
        options.sets.emplace_back(name, v);
    } else if (option == "--trace") {
        options.traceFile = value;
    } else if (option == "--log-level") {
        static const std::pair<const char*, engine::LogLevel> kLevels[] = {
            {"debug", engine::LogLevel::Debug},
            {"info", engine::LogLevel::Info},
            {"warning", engine::LogLevel::Warning},
            {"error", engine::LogLevel::Error}};
        bool found = false;
        for (const auto& [name, level] : kLevels)
            if (value == name) {
                // Sets the same field as --verbose, so whichever of the two comes last on the
                // command line decides.
                options.logLevel = level;
                found = true;
            }
        if (!found) {
            error = "--log-level takes debug, info, warning or error, not '" + value + "'";
            return -1;
        }
    }
    return 1;
}

// `headless` changes only the defaults the text states. The layout matters to wrapHelp: an option
// is separated from its description by at least two spaces, and continuation lines start exactly
// in the description's column.
std::string sharedOptionsHelp(bool headless) {
    std::string text;
    text += "  --size WxH             surface size in pixels (default: ";
    text += headless ? "768x1024" : "portrait, fitting the screen";
    text += ")\n";
    text +=
        "  --data DIR             writable directory: settings and saved files (default:\n"
        "                         $XDG_DATA_HOME/popcorn or ~/.local/share/popcorn)\n";
    text +=
        "  --host connected|offline\n"
        "                         what the desktop host's connectivity test answers (default: ";
    text += headless ? "offline" : "a probe of the web-service host on port 443";
    text += ")\n";
    text += "  --assets DIR           the asset folder (default: the build's assets)\n";
    text +=
        "  --config FILE          the configuration file (default: config/game.conf next\n"
        "                         to the asset folder)\n";
    text +=
        "  --start CLASS          after the launch sequence, open this screen through its\n"
        "                         ScreenManager operation instead of staying on the title\n"
        "                         screen (the launch's title screen is built first). One of:\n"
        "                        ";
    // All names go on a single line of whatever length that takes; wrapHelp is what breaks it to
    // the width.
    for (const std::string& n : startClassNames()) text += " " + n;
    text += "\n";
    text +=
        "  --set NAME=VALUE       set an int or bool global after the launch sequence, before\n"
        "                         --start (repeatable); ints in decimal, bools true/false.\n"
        "                         NAME is one of:\n";
    // The row starts with 24 spaces and each name brings one more, so names begin in column 25,
    // where the --set description starts. wrapHelp therefore sees these rows as part of that
    // paragraph.
    std::string row = "                        ";
    for (const std::string& n : settableGlobalNames()) {
        // A name that would push the row past 80 characters starts a new one. With the 24 spaces
        // and the separator, a first name of 55 characters just fits.
        if (row.size() + 1 + n.size() > 80) {
            text += row + "\n";
            row = "                        ";
        }
        row += " " + n;
    }
    // The last row is still pending when the loop ends and is written here.
    text += row + "\n";
    text +=
        "  --trace FILE           write the trace (JSON Lines): the engine's events plus\n"
        "                         \"scene\" {class} for every scene entered and \"global\"\n"
        "                         {name,value} for every change of a global, at the end of\n"
        "                         the frame in which it changed\n";
    text +=
        "  --verbose              write every log line to stderr, debug and info lines too\n"
        "                         (default: warnings and errors only; the trace has every\n"
        "                         event)\n"
        "  --log-level LEVEL      the least level written to stderr: debug, info, warning\n"
        "                         (the default) or error\n";
    return text;
}

namespace {
// A blank line counts as all indentation and returns its size, which is how wrapHelp tells it from
// a line with text.
std::size_t indentOf(std::string_view line) {
    std::size_t indent = line.find_first_not_of(' ');
    return indent == std::string_view::npos ? line.size() : indent;
}

// An option's line ("  --opt VALUE   text"): the column its text starts at; 0 otherwise.
std::size_t descriptionColumn(std::string_view line) {
    std::size_t indent = indentOf(line);
    if (line.substr(indent, 2) != "--") return 0;
    // The first double space ends the option part, so the single space in "--size WxH" does not
    // count. An option alone on its line, such as "--host connected|offline", has no such gap and
    // gives 0; its description lines below then keep their own indentation.
    std::size_t gap = line.find("  ", indent);
    if (gap == std::string_view::npos) return 0;
    std::size_t text = line.find_first_not_of(' ', gap);
    return text == std::string_view::npos ? 0 : text;
}

// Appends `line` broken at spaces into pieces of at most `width`, the later ones indented
// to `column`; a word longer than the width stays whole.
void appendWrapped(std::string& out, std::string line, std::size_t column, std::size_t width) {
    std::size_t floor = indentOf(line);
    while (line.size() > width) {
        // The search starts at index `width` itself, so a piece may be exactly `width` characters
        // long when a space follows it.
        std::size_t cut = line.rfind(' ', width);
        // A space within the indentation is no place to break, as the piece before it would be
        // blank. The word is then longer than the room available, and the cut moves forward to the
        // first space after it.
        if (cut == std::string::npos || cut <= floor) cut = line.find(' ', width);
        if (cut == std::string::npos) break;
        out.append(line, 0, cut).append("\n");
        std::size_t next = line.find_first_not_of(' ', cut);
        // The spaces at the break are dropped and replaced by the indentation, which becomes the
        // new floor for the next round.
        line = std::string(column, ' ') + line.substr(next == std::string::npos ? line.size() : next);
        floor = column;
    }
    out.append(line).append("\n");
}
}  // namespace

// Works in two steps: an option's description lines are first joined into one long line, then
// appendWrapped breaks that line again. Each output line ends in a newline, even if the input's
// last one did not, and a final newline in the input adds no empty line.
std::string wrapHelp(std::string_view text, std::size_t width) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line(lines[i]);
        std::size_t column = descriptionColumn(line);
        // An option's description goes on in the lines indented to its column: they are
        // one paragraph, filled again.
        if (column > 0) {
            // A paragraph takes in following lines only while they are indented exactly to the
            // column and have text beyond it. The next option, indented by two, or a blank line
            // ends it.
            while (i + 1 < lines.size() && indentOf(lines[i + 1]) == column && lines[i + 1].size() > column) {
                line.append(" ").append(lines[++i].substr(column));
            }
        } else {
            // A line that is not an option's is wrapped by itself under its own indentation; a
            // blank line uses column 0.
            column = indentOf(line) < line.size() ? indentOf(line) : 0;
        }
        appendWrapped(out, std::move(line), column, width);
    }
    return out;
}

// A null scene gives "" and a scene without children "Scene", so the two cases stay distinct for
// the caller.
std::string sceneClassName(const engine::Scene* scene) {
    if (!scene) return "";
    const auto& children = scene->getChildren();
    if (children.empty()) return "Scene";
    // The screen layer is the scene's first child; children are kept in draw order, so
    // take the one that arrived first.
    const engine::Node* first = children.front();
    for (const engine::Node* c : children)
        if (c->getOrderOfArrival() < first->getOrderOfArrival()) first = c;
    return first->getDescription();
}

// Scenes are compared by object, not by class, so opening the same screen again as a new scene
// counts as another entry. Only the scene running at the moment of the poll is seen. Without a
// running scene the last class name stays.
void GameWatch::poll() {
    engine::Scene* running = engine::Director::instance().getRunningScene();
    if (running && scene_.get() != running) {
        scene_ = running;
        current_ = sceneClassName(running);
        // The name and the list are updated before the listener is called, so that it finds the
        // new scene in currentClass() and entered().
        entered_.push_back(current_);
        engine::Director& director = engine::Director::instance();
        engine::trace::Event("scene").str("class", current_).number("fade", director.getTransitionDuration());
        if (onSceneEntered) onSceneEntered(current_);
    }
    // Comes after the scene check, so a scene's event precedes those of globals found changed in
    // the same poll.
    globals_.poll();
}

Session::Session(SessionOptions options) : options_(std::move(options)) {}

Session::~Session() {
    finish();
}

bool Session::start(std::string& error) {
    // Set before the first step that can fail, because finish() does nothing without it and has to
    // clean up after a partial start as well.
    started_ = true;
    engine::setLogEchoLevel(options_.logLevel);
    engine::ApplicationServices::setMode(options_.headless ? engine::PlatformMode::Headless
                                                           : engine::PlatformMode::Desktop);
    // Has to precede the launch, which opens the sound.
    if (options_.headless) engine::AudioEngine::useDummyDriver();

    if (!options_.traceFile.empty() && !engine::trace::openFile(options_.traceFile)) {
        error = "cannot write the trace file " + options_.traceFile;
        return false;
    }
    // A clock given through setClock() wins, so it must be set before start(); the trace receives
    // its clock here.
    if (!clock_) clock_ = [] { return engine::Director::instance().getTotalTime(); };
    engine::trace::setClock(clock_);

    // Without a display the game is not started at all: its launch would go on without a
    // view (and open the sound) before the missing window showed.
    std::string why;
    if (!options_.headless && !engine::probeDisplay(why)) {
        const char* display = SDL_getenv("DISPLAY");
        error = "no window: the display " + std::string(display && *display ? display : "(DISPLAY unset)") +
                " cannot be reached (" + why +
                "); ./run.sh without a display plays the headless demo, popcorn-headless runs the "
                "game headless";
        return false;
    }

    if (!options_.dataDir.empty()) engine::setWritableDirectory(options_.dataDir);
    // Settings and saved pictures go there: a directory that cannot be written fails the run.
    const std::string& writable = engine::FileUtils::getInstance().getWritablePath();
    // Asked of the path the engine actually uses, so the default directory is checked as well as
    // one from --data.
    if (!std::filesystem::is_directory(writable) || ::access(writable.c_str(), W_OK) != 0) {
        error =
            "cannot write to the data directory " + (options_.dataDir.empty() ? writable : options_.dataDir);
        return false;
    }
    std::string assets = options_.assetsDir.empty() ? defaultAssetsDir() : options_.assetsDir;
    engine::setAssetsDirectory(assets);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // Cleared first so that assets are looked up in this session's folder and not in one added
    // earlier.
    files.clearAssetSearchPaths();
    files.addAssetSearchPath(assets);
    std::string config = options_.configFile.empty() ? configFileNextTo(assets) : options_.configFile;
    // A missing configuration is only a warning and the game still starts. With no web-service
    // host configured, the probe mode below then answers offline.
    if (!engine::GameConfig::getInstance().loadFile(config))
        ENGINE_WARN("no configuration file at %s: web-service host, links and key are empty", config.c_str());

    std::function<bool()> connected;
    switch (options_.host) {
        case HostMode::Connected:
            connected = [] { return true; };
            break;
        case HostMode::Offline:
            connected = [] { return false; };
            break;
        case HostMode::Probe: {
            std::string host;
            int port = 443;
            splitHostPort(engine::GameConfig::getInstance().get("webServiceHost"), host, port);
            if (host.empty()) {
                connected = [] { return false; };
            } else {
                reachability_ = std::make_unique<engine::Reachability>(host, port);
                // The callback keeps a plain pointer to the probe the session owns. It stays valid
                // because finish() removes the bridge before it destroys the probe.
                engine::Reachability* probe = reachability_.get();
                // The title screen asks at once: let the first probe finish (it gives up
                // after its own timeout) so that the first visit sees the real state.
                auto until = std::chrono::steady_clock::now() + kFirstProbeWait;
                // Looks every 5 ms, at most about 500 times in the 2.5 s allowed, and leaves as
                // soon as one probe has finished, whatever its result.
                while (probe->probes() == 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                connected = [probe] { return probe->connected(); };
            }
            break;
        }
    }
    engine::DesktopHostOptions hostOptions;
    hostOptions.connected = std::move(connected);
    if (!options_.headless) {
        // No share sheet on the desktop: the person is told where the photograph is.
        std::string photo = (std::filesystem::path(writable) / LastScreen::kPhotoFile).string();
        // The path is captured by value because the callback is used long after start() has
        // returned.
        hostOptions.share = [photo] {
            engine::ApplicationServices::showMessageBox("The photograph is saved as " + photo, "Share");
        };
    }
    engine::host::setBridge(engine::makeDesktopHostBridge(std::move(hostOptions)));

    engine::Surface::Options surface;
    surface.headless = options_.headless;
    surface.width = options_.width;
    surface.height = options_.height;
    surface.resizable = !options_.headless;  // the window scales the surface's picture
    // Must come before the launch, which asks for its view while it runs.
    engine::installSurfaceViews(surface);
    holdGraphicsLibrary();

    // The game's entry and launch, as the platform runs them.
    game::initEntryPoint(nullptr);
    // The application object is expected to exist once the entry point has run; nothing else here
    // creates it.
    engine::Application* app = engine::Application::getInstance();
    if (!app) {
        error = "the game made no application object";
        return false;
    }
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    engine::Director& director = engine::Director::instance();
    // The launch call's own result is not looked at: what counts is whether the director now has a
    // SurfaceView. The cast gives null both for no view and for a view of another type.
    view_ = dynamic_cast<engine::SurfaceView*>(director.getOpenGLView());
    if (view_) holdLoadedLibraries();
    if (!view_) {
        error = options_.headless ? "no headless surface could be opened (EGL on the offscreen video driver)"
                                  : "no window could be opened";
        return false;
    }

    // What the launch did, at the start time.
    watch_.poll();
    // Applied after the launch, which could otherwise overwrite them, and before the start screen
    // opens, so that it is built with these values. The first failure ends the start with
    // setGlobal's message.
    for (const auto& [name, value] : options_.sets) {
        if (!setGlobal(name, value, error)) return false;
    }
    if (!options_.startClass.empty()) {
        // parseSharedOption has already checked the name, but options filled in directly may hold
        // another. An unknown name is passed over and the title screen stays.
        if (const SceneEntry* s = ScreenManager::find(options_.startClass)) s->open();
    }

    // What --set and --start did; then every frame end.
    watch_.poll();
    // The hook captures this session's address. That is why the session cannot be copied and why
    // finish() removes the hook before it takes the game down.
    hook_ = engine::addFrameEndHook([this] { watch_.poll(); });
    return true;
}

void Session::finish() {
    // Lets the destructor call this after an explicit finish(). A session that was never started
    // leaves the process-wide state alone, so destroying one does not shut SDL down.
    if (finished_ || !started_) return;
    finished_ = true;
    holdLoadedLibraries();
    // Zero means that start() ended before the hook was added.
    if (hook_) engine::removeFrameEndHook(hook_);
    hook_ = 0;
    // There are settings to save only if the start got as far as the application object. This has
    // to come before destroyApplication(), and a failed save does not stop the shut-down.
    if (engine::Application::getInstance()) {
        if (!engine::SettingsStore::getInstance().flush()) ENGINE_WARN("the settings could not be saved");
    }
    // Transfers still in flight are abandoned and the workers joined before the game goes.
    engine::HttpClient::getInstance().shutdown();
    game::destroyApplication();
    // The director holds the view, so the pointer is cleared before the reset and view() returns
    // null from here on.
    view_ = nullptr;
    engine::Director::reset();
    // The cached pictures go with the game: kept, their slots in the shared texture pages
    // would make the next session's pictures land in other pages than a fresh process's,
    // and draw in more calls.
    engine::TextureCache::instance().removeAllTextures();
    engine::GLView::setFactory(nullptr);
    // Drops the connectivity callback first, since it points into the probe that the next line
    // destroys.
    engine::host::setBridge(nullptr);
    reachability_.reset();
    engine::trace::setClock(nullptr);
    engine::trace::close();
    // Last, after the game, its textures and the view factory have been let go.
    SDL_Quit();
}

}  // namespace apps
