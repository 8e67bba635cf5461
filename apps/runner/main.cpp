// popcorn-headless: the game on an offscreen surface and a simulated clock (fixed 1/60 s
// frames, run as fast as they can be drawn), driven by a script of timed input, with a
// trace, screenshots and scene dumps as its output. Run with --help for the options.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "apps/common/Heap.h"
#include "apps/common/LeakCheck.h"
#include "apps/common/RoutePlayer.h"
#include "apps/common/SceneDump.h"
#include "apps/common/Script.h"
#include "apps/common/Session.h"
#include "apps/common/Soak.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/Trace.h"
#include "engine/render/Image.h"
#include "engine/render/SurfaceView.h"
#include "engine/storage/FileUtils.h"
#include "game/app/NativeCallbacks.h"

namespace {

// Runs the game on a frame counter instead of a real clock and writes pictures, scene dumps,
// statistics and a trace along the way. The command line and the script are read in full before a
// Runner exists, so mistakes in them end the program before the game starts. In a pass of the loop
// the script, the route player and the random player put in their input first, then the director
// steps, the counter goes up, and the outputs due at the new count are taken before the buffers
// are swapped. The end conditions are tested last. Scene changes come back from the session
// through a callback, which serves the stop at a named scene and the scene shots.
constexpr const char* kProgram = "popcorn-headless";
constexpr double kDefaultSeconds = 10;
constexpr double kUntilSceneLimit = 300;
// 30 frames of 1/60 s, so a sample is due every 0.5 s of simulated time.
constexpr int64_t kSceneSampleFrames = 30;
constexpr double kSecondsPerGame = 900;  // the limit of a --play run, per game

// A stop asked for from outside (SIGTERM, SIGINT): the frame being run is finished, then
// the run ends as at its time limit (outputs closed, settings saved) with the exit status
// 128 + the signal's number, as a shell reports a program the signal ended.
volatile std::sig_atomic_t g_stopSignal = 0;

// Does no more than store the number, as little else is allowed inside a signal handler; the frame
// loop tests it after the outputs of the frame.
void onStopSignal(int signal) {
    g_stopSignal = signal;
}

void catchStopSignals() {
    // SDL would turn these into a quit event, which a run on the simulated clock never
    // reads; it leaves a handler already installed alone, and the hint keeps it so.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    // The zeroed structure leaves sa_flags at 0, so the handler stays installed after the first
    // signal and a second one merely replaces the stored number.
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// An output asked for at a time. The frame is what the loop compares with its counter; the seconds
// are kept as they were typed, for the message about an output that was not reached.
struct Timed {
    int64_t frame;
    std::string file;
    double seconds;
};

struct Options {
    apps::SessionOptions session;
    // Negative means not given, which lets limitFrames() choose a limit that suits the other
    // options; 0 is a real value.
    double seconds = -1;
    std::string untilScene;
    std::string scriptFile;
    std::vector<Timed> shots;
    std::vector<Timed> dumps;
    // 0 means no regular screenshots.
    double shotsEvery = 0;
    std::string shotsEveryDir;
    std::string sceneShotsDir;
    std::string frameStats;  // --frame-stats
    std::string route;       // --play: a route's name, or "all"
    int games = 1;
    bool memory = false;  // --memory
    bool soak = false;    // --soak
    uint64_t seed = 0;
    int64_t events = 10000;
};

void printHelp() {
    char head[4096];
    // The help is put together in two parts: this one goes through snprintf up to the list of host
    // callbacks, and the rest is appended as plain text after the names. The list is built from
    // hostCallbackNames(), so a new callback shows up in the help without an edit here.
    std::snprintf(head, sizeof head,
                  "Usage: %s [options]\n"
                  "Runs the game headless (SDL's offscreen video driver with EGL, the dummy audio\n"
                  "driver) on a simulated clock: fixed 1/60 s frames, as fast as they can be drawn.\n"
                  "Times are seconds of that clock from the end of the launch sequence; points are\n"
                  "surface pixels with y up.\n"
                  "\n"
                  "Options:\n"
                  "  --headless             accepted and changes nothing: this program is always\n"
                  "                         headless (the player, popcorn, always opens a window)\n"
                  "%s"
                  "  --seconds S            stop after S simulated seconds (default: %g, or longer to\n"
                  "                         cover the script, shots and dumps)\n"
                  "  --until-scene NAME     stop once a scene whose layer class is NAME has been\n"
                  "                         entered and its fade has ended (limit: --seconds, default\n"
                  "                         %g); not reaching it is an error\n"
                  "  --script FILE          timed input, one command a line ('#' starts a comment):\n"
                  "                           at T tap X Y\n"
                  "                           at T drag X1 Y1 X2 Y2 DURATION\n"
                  "                           at T key back\n"
                  "                           at T host CALLBACK   (",
                  kProgram, apps::sharedOptionsHelp(true).c_str(), kDefaultSeconds, kUntilSceneLimit);
    std::string text = head;
    bool first = true;
    for (std::string_view n : apps::hostCallbackNames()) {
        text.append(first ? "" : ", ").append(n);
        first = false;
    }
    text +=
        ")\n"
        "                           at T background\n"
        "                           at T foreground\n"
        "  --shot T FILE          PNG screenshot after the frame that ends at T (repeatable)\n"
        "  --shots-every S DIR    a PNG screenshot every S seconds, DIR/tSSSS.SS.png\n"
        "  --shot-scenes DIR      one PNG of each scene reached, DIR/NN-CLASS.png: its last\n"
        "                         settled look before it is left (sampled every 0.5 s), or\n"
        "                         the final frame for the scene shown at the end\n"
        "  --frame-stats FILE     one line per drawn frame: time, scene class, draw calls,\n"
        "                         texture binds and quads of that frame\n"
        "  --dump-scene T FILE    the running scene graph as JSON after the frame that ends\n"
        "                         at T (repeatable): class, picture, tag, world position,\n"
        "                         scale, rotation, opacity, visibility, z and running-action\n"
        "                         count of every node\n"
        "  --play ROUTE           play whole games by looking at the running scene, from\n"
        "                         the title screen to the final screen and Home; ROUTE is\n"
        "                         plain-pan, plain-machine, plain-popper, coloured-pan,\n"
        "                         coloured-machine or coloured-popper; the run ends when\n"
        "                         the games are played (not reaching the end is an error);\n"
        "                         'all' plays the six routes in turn, one game each\n"
        "  --games N              with --play: N games in a row (default 1)\n"
        "  --memory               with --play: after each game print the process's resident\n"
        "                         memory, now and at its peak (kB)\n"
        "  --soak SEED            random play: games on random routes with random taps,\n"
        "                         drags, back keys, host callbacks and trips to the\n"
        "                         background among the route player's gestures; fails when\n"
        "                         a scene takes no input for 120 s; a quit relaunches the\n"
        "                         game; SEED 'random' picks one (printed)\n"
        "  --events N             with --soak: how many input events (each touch down, move\n"
        "                         and up, key, host callback; default 10000)\n"
        "  --help                 this text\n"
        "\n"
        "Besides the engine's events the trace holds \"script\" {line,action} when a script\n"
        "line starts, \"background\" and \"foreground\", \"screenshot\" and \"dump\" {file,ok},\n"
        "and \"quit\" when the game ends its main loop.\n"
        "SIGTERM and SIGINT end the run after the frame being run, as its time limit\n"
        "does: outputs written, settings saved.\n"
        "Exit status: 0 done, 1 the run failed, 2 bad command line or script, 128 + N\n"
        "stopped by signal N (143 SIGTERM, 130 SIGINT).\n";
    std::fputs(apps::wrapHelp(text).c_str(), stdout);
}

// Accepts a whole argument that is a finite number from 0 to kMaxScriptSeconds. The output is
// overwritten even when the result is false, so callers must not use it then.
bool parseSeconds(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    // "1.5s" fails because parsing stops at the s, and an empty argument fails because end has not
    // moved. strtod also reads "inf" and "nan", which isfinite() refuses.
    return end && *end == '\0' && end != text && std::isfinite(out) && out >= 0 &&
           out <= apps::kMaxScriptSeconds;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n(see %s --help)\n", kProgram, message.c_str(), kProgram);
    return 2;
}

// 0 when parsed, else the exit status.
int parseOptions(int argc, char** argv, Options& o, bool& help) {
    o.session.headless = true;
    o.session.host = apps::HostMode::Offline;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string error;
        int shared = apps::parseSharedOption(argc, argv, i, o.session, error);
        if (shared < 0) return usageError(error);
        if (shared > 0) continue;
        // Tells whether n more arguments follow the current one. With argc 5 and i 3, need(1)
        // holds and need(2) does not. It has to be tested before argv is read further on.
        auto need = [&](int n) { return i + n < argc; };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line still ends in a usage
            // error instead of the help.
            help = true;
        } else if (a == "--headless") {
        } else if (a == "--seconds") {
            if (!need(1) || !parseSeconds(argv[++i], o.seconds)) return usageError("--seconds takes seconds");
        } else if (a == "--until-scene") {
            if (!need(1)) return usageError("--until-scene takes a class name");
            o.untilScene = argv[++i];
            // A misspelt class would otherwise be noticed only when the run reached its time
            // limit.
            if (!apps::isStartClass(o.untilScene)) {
                std::string names;
                for (const std::string& n : apps::startClassNames()) names += " " + n;
                return usageError("--until-scene: no scene '" + o.untilScene + "' (one of" + names + ")");
            }
        } else if (a == "--script") {
            if (!need(1)) return usageError("--script takes a file");
            o.scriptFile = argv[++i];
        } else if (a == "--shot" || a == "--dump-scene") {
            double t = 0;
            if (!need(2) || !parseSeconds(argv[i + 1], t)) return usageError(a + " takes T FILE");
            // At least frame 1, because outputs are compared with the counter after it has been
            // raised: a time of 0 gives the first frame drawn, whereas frame 0 would never match.
            Timed timed{std::max<int64_t>(1, apps::frameOfTime(t)), argv[i + 2], t};
            // What can be known before the run is said before it.
            std::error_code ec;
            // The trailing slash is tested by itself, since is_directory() is false for a
            // directory that does not exist yet. The overload with an error code reports a missing
            // path without throwing.
            if (timed.file.empty() || timed.file.back() == '/' ||
                std::filesystem::is_directory(timed.file, ec))
                return usageError(a + " takes T FILE; '" + timed.file + "' is a directory, not a file name");
            (a == "--shot" ? o.shots : o.dumps).push_back(timed);
            i += 2;
        } else if (a == "--shots-every") {
            // An interval that rounds to 0 frames is refused here, because the run loop reads 0 as
            // no regular screenshots.
            if (!need(2) || !parseSeconds(argv[i + 1], o.shotsEvery) || apps::frameOfTime(o.shotsEvery) < 1)
                return usageError("--shots-every takes S DIR, S at least one frame (1/60 s)");
            o.shotsEveryDir = argv[i + 2];
            i += 2;
        } else if (a == "--play") {
            apps::Route route;
            // The parsed route is used just to check the name; the Runner parses the stored text
            // again. "all" is not a route of its own and needs the separate comparison.
            if (!need(1) || (!apps::parseRoute(argv[i + 1], route) && std::string(argv[i + 1]) != "all"))
                return usageError(
                    "--play takes a route: plain-pan, plain-machine, plain-popper, "
                    "coloured-pan, coloured-machine, coloured-popper or all");
            o.route = argv[++i];
        } else if (a == "--games") {
            char* end = nullptr;
            // Without an argument end stays null, and the test below catches that before it looks
            // at *end.
            long n = need(1) ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (!need(1) || !end || *end || n < 1 || n > 100000)
                return usageError("--games takes a number from 1");
            o.games = int(n);
            ++i;
        } else if (a == "--memory") {
            o.memory = true;
        } else if (a == "--soak") {
            if (!need(1)) return usageError("--soak takes a seed (a number, or random)");
            std::string seed = argv[++i];
            o.soak = true;
            if (seed == "random") {
                // Two 32-bit draws make one 64-bit seed: the first is multiplied by 2 to the power
                // 32 and fills the upper half, the second fills the lower half.
                o.seed = std::random_device{}() * 4294967296ull + std::random_device{}();
            } else {
                char* end = nullptr;
                // The empty seed is tested by itself: strtoull would return 0 with end at the
                // terminator, which looks like a valid number.
                o.seed = std::strtoull(seed.c_str(), &end, 10);
                if (seed.empty() || !end || *end)
                    return usageError("--soak takes a seed (a number, or random)");
            }
        } else if (a == "--events") {
            char* end = nullptr;
            long long n = need(1) ? std::strtoll(argv[i + 1], &end, 10) : 0;
            if (!need(1) || !end || *end || n < 1 || n > 1000000000)
                return usageError("--events takes a number from 1");
            o.events = n;
            ++i;
        } else if (a == "--frame-stats") {
            if (!need(1)) return usageError("--frame-stats takes a file");
            o.frameStats = argv[++i];
        } else if (a == "--shot-scenes") {
            if (!need(1)) return usageError("--shot-scenes takes a directory");
            o.sceneShotsDir = argv[++i];
        } else {
            return usageError("unknown option " + a);
        }
    }
    return 0;
}

// Judged by whether the directory is there afterwards, since create_directories() also returns
// false when it existed before.
bool makeDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}

// One run from start to exit status. The session can be replaced in the middle of a run of random
// play, while the frame counter, the failures and the numbering of the scene shots carry on.
class Runner {
  public:
    // Members are initialised in the order of their declaration, and o_ is the first. The session
    // has to be made from o_.session, because the parameter has been moved from by then.
    Runner(Options options, std::vector<apps::ScriptCommand> script)
        : o_(std::move(options)), timeline_(script), session_(std::make_unique<apps::Session>(o_.session)) {
        apps::Route route;
        // With "all" the first name supplies the starting route, and the || below then skips the
        // second parse, which would fail on "all". For a single route that second parse is what
        // fills the variable.
        if (o_.route == "all") apps::parseRoute(apps::routeNames().front(), route);
        if (!o_.route.empty() && (o_.route == "all" || apps::parseRoute(o_.route, route)))
            player_ = std::make_unique<apps::RoutePlayer>(route, o_.games);
        if (o_.soak) soak_ = std::make_unique<apps::Soak>(o_.seed, o_.events);
    }

    ~Runner() {
        // Closing here also covers the paths on which run() returns early.
        if (frameStats_) std::fclose(frameStats_);
    }

    int run() {
        if (!startSession()) return 1;
        // The file is opened inside the condition, so a target that is not writable and a failing
        // fopen end in the same message.
        if (!o_.frameStats.empty() && (!engine::FileUtils::isWritableTarget(o_.frameStats) ||
                                       !(frameStats_ = std::fopen(o_.frameStats.c_str(), "w")))) {
            std::fprintf(stderr, "%s: cannot write %s\n", kProgram, o_.frameStats.c_str());
            return 1;
        }
        // Worked out once, so a relaunch in random play does not prolong the run.
        int64_t limit = limitFrames();
        int status = 0;
        int64_t everyFrames = o_.shotsEvery > 0 ? apps::frameOfTime(o_.shotsEvery) : 0;
        while (true) {
            auto& director = engine::Director::instance();
            // Input sees the time at which the frame starts, the step the time at which it ends.
            // With frame_ at 60 the script is served at 1.00 s, and the director steps with the
            // clock at 61/60, about 1.02 s.
            now_ = double(frame_) / apps::kFramesPerSecond;
            timeline_.takeUntil(frame_, [this](const apps::ScriptEvent& e) { apply(e); });
            if (player_) {
                player_->beforeFrame(session_->watch().currentClass(), director.isInTransition());
                // The player only counts its games; a count that differs from the last one seen
                // marks the end of a game.
                if (player_->gamesDone() != gamesSeen_) gameEnded();
            }
            if (soak_) soak_->beforeFrame(session_->watch().currentClass(), director.isInTransition());
            now_ = double(frame_ + 1) / apps::kFramesPerSecond;
            // Kept for the rest of the pass: the outputs need to know whether this frame was
            // drawn, even if the step itself changes whether the director animates.
            bool drawn = director.isAnimating();
            if (drawn)
                director.step(1.0f / apps::kFramesPerSecond);
            else
                session_->watch().poll();  // host callbacks and the like while in the background
            // From here on frame_ is the number of frames finished and agrees with now_, which was
            // moved to the end of the frame above. Frames spent in the background count too.
            ++frame_;

            for (const Timed& s : o_.shots)
                if (s.frame == frame_) screenshot(s.file, drawn);
            for (const Timed& d : o_.dumps)
                if (d.frame == frame_) dump(d.file);
            if (everyFrames > 0 && frame_ % everyFrames == 0) {
                char name[32];
                // Seven characters, padded with zeros: 12.5 s becomes "/t0012.50.png", so that the
                // files sort by time.
                std::snprintf(name, sizeof name, "/t%07.2f.png", now_);
                screenshot(o_.shotsEveryDir + name, drawn);
            }
            // A sample taken during a transition would show two scenes mixed, so those frames are
            // left out.
            if (!o_.sceneShotsDir.empty() && frame_ % kSceneSampleFrames == 0 && drawn &&
                !director.isInTransition())
                sampleScene();
            if (drawn && frameStats_) writeFrameStats();
            // Swapped after the outputs, because the pictures are read from the frame just drawn
            // and its contents are not to be relied on after a swap.
            if (drawn) view_->swapBuffers();

            // Tested ahead of the other endings, but still by way of break, so the final picture,
            // the warnings and the summary below are produced as usual.
            if (g_stopSignal != 0) break;
            if (director.isEnding()) {
                engine::trace::Event("quit");
                if (!soak_ || soak_->done()) break;
                // Random play goes on in a new launch of the game.
                releaseSample();
                // The old session is finished explicitly, because the assignment below constructs
                // the new one before it destroys the old.
                session_->finish();
                session_ = std::make_unique<apps::Session>(o_.session);
                // Installs the clock and the scene callback on the new session and fetches its
                // view, since view_ still points at the one of the old session.
                if (!startSession()) return 1;
                continue;
            }
            // The flag is set when the scene is entered; waiting for the transition lets its fade
            // finish first.
            if (untilReached_ && !director.isInTransition()) break;
            if (player_ && player_->done() && !director.isInTransition()) break;
            if (soak_ && !soak_->failure().empty()) {
                std::fprintf(stderr, "%s: soak failed: %s\n", kProgram, soak_->failure().c_str());
                status = 1;
                break;
            }
            if (soak_ && soak_->done() && !director.isInTransition()) break;
            // The limit comes after the other endings, so a run that reaches its goal in the very
            // last frame counts as done. A named scene that was entered but is still fading in is
            // no error either.
            if (frame_ >= limit) {
                if (player_ && !player_->done()) {
                    std::fprintf(stderr, "%s: --play %s: %d of %d games played in %.2f s (stopped in %s)\n",
                                 kProgram, o_.route.c_str(), player_->gamesDone(), o_.games, now_,
                                 session_->watch().currentClass().c_str());
                    status = 1;
                }
                if (!o_.untilScene.empty() && !untilReached_) {
                    std::fprintf(stderr, "%s: the scene %s was not reached in %.2f s\n", kProgram,
                                 o_.untilScene.c_str(), now_);
                    status = 1;
                }
                break;
            }
        }
        if (!o_.sceneShotsDir.empty()) {
            // The scene shown at the end, as it looks now.
            auto& director = engine::Director::instance();
            // An animating director can draw the final scene afresh. In the background the last
            // settled sample is written instead, if there is one.
            if (director.isAnimating()) {
                releaseSample();
                director.drawScene();  // the last frame has been shown: draw it again
                // Null stands for the picture just drawn on the surface.
                writeSceneShot(session_->watch().currentClass(), nullptr);
            } else {
                flushSceneSample();
            }
        }
        releaseSample();
        // An output asked for that the run never reached is an output not written.
        for (const Timed& s : o_.shots)
            if (s.frame > frame_) warnUntaken("screenshot", s);
        // An output due exactly at frame_ was taken in the last pass, hence the strict comparison.
        // This also applies to runs cut short by a signal.
        for (const Timed& d : o_.dumps)
            if (d.frame > frame_) warnUntaken("scene dump", d);
        if (failures_ > 0) status = 1;
        if (soak_) {
            std::printf("%s: soak seed %llu: %lld events, %lld gestures, %d games\n", kProgram,
                        static_cast<unsigned long long>(soak_->seed()),
                        static_cast<long long>(soak_->eventsSent()),
                        static_cast<long long>(soak_->gestures()), soak_->gamesPlayed());
            // Covers a run that ended by its limit or a signal before the events were used up. The
            // status test avoids a second message after a soak failure.
            if (!soak_->done() && status == 0) {
                std::fprintf(stderr, "%s: soak stopped after %lld of %lld events\n", kProgram,
                             static_cast<long long>(soak_->eventsSent()), static_cast<long long>(o_.events));
                status = 1;
            }
        }

        std::printf("%s: %lld frames (%.2f s)", kProgram, static_cast<long long>(frame_), now_);
        const auto& scenes = session_->watch().entered();
        for (std::size_t i = 0; i < scenes.size(); ++i)
            std::printf("%s%s", i ? ", " : "; scenes: ", scenes[i].c_str());
        std::printf("\n");
        session_->finish();
        // Asked after finish(), so that a write that fails while the session ends is noticed too.
        if (!o_.session.traceFile.empty() && engine::trace::writeFailed()) {
            std::fprintf(stderr, "%s: cannot write the trace file %s\n", kProgram,
                         o_.session.traceFile.c_str());
            status = 1;
        }
        // Comes last so that it replaces whatever status was set before: SIGTERM, number 15, gives
        // 143 even if an output had failed.
        if (int signal = g_stopSignal; signal != 0) {
            std::fprintf(stderr, "%s: stopped by signal %d after the frame at %.2f s\n", kProgram, signal,
                         now_);
            status = 128 + signal;
        }
        return status;
    }

  private:
    // A game of --play is over: report memory, and with "all" take the next route.
    void gameEnded() {
        gamesSeen_ = player_->gamesDone();
        // The name is taken before setRoute() below changes the route, as the memory line reports
        // the game just played.
        std::string route = player_->route().name();
        if (o_.route == "all") {
            const auto& names = apps::routeNames();
            apps::Route next;
            // The count of finished games is the index of the next route: 1 after the first game
            // gives the second name, and the remainder starts again at the first name after the
            // last.
            apps::parseRoute(names[std::size_t(gamesSeen_) % names.size()], next);
            player_->setRoute(next);
        }
        if (!o_.memory) return;
        long rss = 0, peak = 0;
        residentMemory(rss, peak);
        std::printf("%s: game %d (%s) done at %.2f s: resident %ld kB, peak %ld kB\n", kProgram, gamesSeen_,
                    route.c_str(), now_, rss, peak);
        // Makes the line appear at once when the output goes to a pipe or a file, where it would
        // otherwise wait in the buffer during a long run.
        std::fflush(stdout);
    }

    // VmRSS and VmHWM of /proc/self/status (0 where the system has no such file).
    static void residentMemory(long& rss, long& peak) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            // rfind() with position 0 is a test for the prefix. Six characters are skipped, then
            // strtol passes over the blanks and stops at the unit: "VmRSS:   51234 kB" gives
            // 51234.
            if (line.rfind("VmRSS:", 0) == 0) rss = std::strtol(line.c_str() + 6, nullptr, 10);
            if (line.rfind("VmHWM:", 0) == 0) peak = std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }

    // Serves the first launch and the relaunches of random play. The clock and the scene callback
    // are set before start(), so that scenes entered during the launch are reported and timed as
    // well.
    bool startSession() {
        session_->setClock([this] { return now_; });
        session_->watch().onSceneEntered = [this](const std::string& cls) { sceneEntered(cls); };
        std::string error;
        if (!session_->start(error)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return false;
        }
        view_ = session_->view();
        return true;
    }

    // The first case that applies decides: an explicit --seconds, then --play, --soak and
    // --until-scene. Without these the default grows to cover the script, the shots and the dumps.
    int64_t limitFrames() const {
        if (o_.seconds >= 0) return std::max<int64_t>(1, apps::frameOfTime(o_.seconds));
        // Three games, for example, get 3 * 900 = 2700 s.
        if (player_) return apps::frameOfTime(kSecondsPerGame * o_.games);
        // Two seconds per event plus the allowance of one game: 10000 events give 20900 s.
        if (soak_) return apps::frameOfTime(2.0 * double(o_.events) + kSecondsPerGame);
        if (!o_.untilScene.empty()) return apps::frameOfTime(kUntilSceneLimit);
        int64_t limit = apps::frameOfTime(kDefaultSeconds);
        // One second more than the last script event, which leaves the game time to react to it.
        if (!timeline_.done()) limit = std::max(limit, timeline_.lastFrame() + apps::kFramesPerSecond);
        for (const Timed& s : o_.shots) limit = std::max(limit, s.frame);
        for (const Timed& d : o_.dumps) limit = std::max(limit, d.frame);
        return limit;
    }

    // Turns one script event into input or an application call. Touches and keys are merely queued
    // for the dispatcher, while host callbacks and background changes take effect at once, ahead
    // of the step of the same frame.
    void apply(const apps::ScriptEvent& e) {
        // A drag is a single script line but several events; the flag keeps the trace to one entry
        // for the line.
        if (e.first)
            engine::trace::Event("script")
                .integer("line", e.line)
                .str("action", apps::scriptKindName(e.command));
        auto& director = engine::Director::instance();
        auto& input = director.getEventDispatcher();
        // Script points have y up, so they are converted to the coordinates that the touch queue
        // takes. Events without a position pass through this too and ignore the result.
        engine::Vec2 point = director.convertToUI({e.x, e.y});
        switch (e.kind) {
            case apps::ScriptEvent::Kind::TouchDown:
                // The script has a single finger, so its touches share the id 0.
                input.queueTouchBegan(0, point);
                break;
            case apps::ScriptEvent::Kind::TouchMove:
                input.queueTouchMoved(0, point);
                break;
            case apps::ScriptEvent::Kind::TouchUp:
                input.queueTouchEnded(0, point);
                break;
            case apps::ScriptEvent::Kind::KeyBack:
                // Press and release are queued together, so the key is not held across frames.
                input.queueKeyPressed(engine::KeyCode::Back);
                input.queueKeyReleased(engine::KeyCode::Back);
                break;
            case apps::ScriptEvent::Kind::Host:
                game::callNativeCallback(e.callback.c_str());
                break;
            case apps::ScriptEvent::Kind::Background:
                // Recorded before the call, so that it precedes whatever the application traces
                // while it reacts.
                engine::trace::Event("background");
                engine::Application::getInstance()->applicationDidEnterBackground();
                break;
            case apps::ScriptEvent::Kind::Foreground:
                engine::trace::Event("foreground");
                engine::Application::getInstance()->applicationWillEnterForeground();
                break;
        }
    }

    void screenshot(const std::string& file, bool drawn) {
        std::filesystem::path parent = std::filesystem::path(file).parent_path();
        // The result is not looked at: if the directory cannot be made, saving the picture fails
        // and is reported below.
        if (!parent.empty()) makeDirectory(parent.string());
        // In the background no frame is drawn: draw the scene as it stands for the picture.
        if (!drawn) engine::Director::instance().drawScene();
        bool ok = view_->saveScreenshot(file);
        // Failures are traced as well, with ok false. The run goes on after one, and the counter
        // turns the exit status into 1 at the end.
        engine::trace::Event("screenshot").str("file", file).flag("ok", ok);
        if (!ok) {
            std::fprintf(stderr, "%s: cannot write the screenshot %s\n", kProgram, file.c_str());
            ++failures_;
        }
    }

    // Reports and counts a failure in the same way as screenshot(), but needs no drawing, since it
    // describes the scene graph and not the picture.
    void dump(const std::string& file) {
        const std::string json = apps::dumpSceneJson(now_);
        bool ok = engine::FileUtils::writeFileAtomic(file, json.data(), json.size());
        engine::trace::Event("dump").str("file", file).flag("ok", ok);
        if (!ok) {
            std::fprintf(stderr, "%s: cannot write the scene dump %s\n", kProgram, file.c_str());
            ++failures_;
        }
    }

    void warnUntaken(const char* what, const Timed& t) {
        std::fprintf(stderr, "%s: %s at %.2f s (%s) not taken: the run ended at %.2f s\n", kProgram, what,
                     t.seconds, t.file.c_str(), now_);
        ++failures_;
    }

    // Scene shots: the newest settled picture of the current scene is kept, and written
    // when the next scene is entered.
    void sceneEntered(const std::string& cls) {
        if (cls == o_.untilScene) untilReached_ = true;
        if (o_.sceneShotsDir.empty()) return;
        // The sample still belongs to the scene being left, so it is written before sampleClass_
        // changes; in the other order it would be filed under the new scene's name.
        flushSceneSample();
        sampleClass_ = cls;
    }

    void sampleScene() {
        engine::Image* image = view_->getSurface().readPixels();
        // When nothing could be read, the previous sample is kept.
        if (!image) return;
        // The new image is retained before the old one is released, so it would survive even if
        // both were the same object. One reference is held for as long as sample_ points to it.
        image->retain();
        releaseSample();
        sample_ = image;
    }

    // Clears the pointer as well, so a repeated call does nothing.
    void releaseSample() {
        if (sample_) sample_->release();
        sample_ = nullptr;
    }

    // A scene left before its first sample, for instance after less than half a second, gets no
    // picture and uses up no number.
    void flushSceneSample() {
        if (sample_ && !sampleClass_.empty()) writeSceneShot(sampleClass_, sample_);
        releaseSample();
    }

    // Writes the given image, or what is on the surface when the image is null. An empty class
    // name, before a scene has been entered, writes nothing.
    void writeSceneShot(const std::string& cls, engine::Image* image) {
        if (cls.empty() || !makeDirectory(o_.sceneShotsDir)) return;
        char name[16];
        // Numbers the files in the order of writing: the first starts with "01-". The number is
        // used up even if saving then fails.
        std::snprintf(name, sizeof name, "%02d-", ++sceneShots_);
        std::string file = o_.sceneShotsDir + "/" + name + cls + ".png";
        bool ok = false;
        if (image) {
            // Sets the fourth byte of each pixel, at 3, 7, 11 and so on, to 255. That is the alpha
            // value, and leftover transparency from drawing would otherwise show in the PNG.
            for (std::size_t i = 3; i < image->getDataLen(); i += 4) image->getData()[i] = 255;
            ok = image->saveToFile(file, engine::Image::Format::PNG);
        } else {
            ok = view_->saveScreenshot(file);
        }
        engine::trace::Event("screenshot").str("file", file).flag("ok", ok);
        if (!ok) ++failures_;
    }

    Options o_;
    apps::ScriptTimeline timeline_;
    std::unique_ptr<apps::Session> session_;
    std::unique_ptr<apps::RoutePlayer> player_;
    int gamesSeen_ = 0;
    std::unique_ptr<apps::Soak> soak_;
    // Called between the step and the swap, so the counts are those of the frame just drawn.
    // Frames in the background write no line, which leaves gaps in the time column.
    void writeFrameStats() {
        const engine::Renderer::Stats& f = view_->getRenderer().getFrameStats();
        std::fprintf(frameStats_, "%.3f\t%s\t%u\t%u\t%u\n", now_, session_->watch().currentClass().c_str(),
                     f.drawCalls, f.textureBinds, f.quads);
    }

    engine::SurfaceView* view_ = nullptr;
    FILE* frameStats_ = nullptr;
    // Frames finished since the start of the run, relaunches included.
    int64_t frame_ = 0;
    // The simulated time in seconds, derived from frame_ and read by the session through the clock
    // set in startSession().
    double now_ = 0;
    bool untilReached_ = false;
    // Outputs that could not be written or were not reached; more than 0 makes the exit status 1.
    int failures_ = 0;
    engine::Image* sample_ = nullptr;  // retained
    std::string sampleClass_;
    int sceneShots_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    apps::keepHeapFlat();
    // Headless whatever the environment chose: no window, no sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Options options;
    bool help = false;
    // The help flag is looked at only after the whole line has parsed.
    if (int status = parseOptions(argc, argv, options, help)) return status;
    if (help) {
        printHelp();
        return 0;
    }
    // Done before a session starts SDL, which has to find the environment hint and the handlers
    // already in place.
    catchStopSignals();
    std::vector<apps::ScriptCommand> script;
    if (!options.scriptFile.empty()) {
        apps::ScriptError error;
        if (!apps::loadScriptFile(options.scriptFile, script, error)) {
            if (error.line > 0)
                std::fprintf(stderr, "%s: %s:%d: %s\n", kProgram, options.scriptFile.c_str(), error.line,
                             error.message.c_str());
            else
                std::fprintf(stderr, "%s: %s: %s\n", kProgram, options.scriptFile.c_str(),
                             error.message.c_str());
            return 2;
        }
    }
    // Made before the run, so that a directory that cannot be created ends the program at once and
    // not at the first screenshot.
    if (!options.shotsEveryDir.empty() && !makeDirectory(options.shotsEveryDir)) {
        std::fprintf(stderr, "%s: cannot create %s\n", kProgram, options.shotsEveryDir.c_str());
        return 1;
    }
    // The block ends the life of the Runner, with its session and retained sample, before leaks
    // are looked for.
    int status = 0;
    {
        Runner runner(std::move(options), std::move(script));
        status = runner.run();
    }
    apps::checkLeaksNow();
    return status;
}
