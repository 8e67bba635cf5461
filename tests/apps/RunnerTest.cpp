// The headless runner end to end: the built program, started from a fresh data directory,
// with its trace, screenshots and scene dumps read back.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/render/Image.h"
#include "support/TempDir.h"
#include "tests/apps/RunnerSupport.h"

extern char** environ;

using apps_test::runRunner;
using apps_test::Trace;
using apps_test::writeText;
using testing_support::TempDir;

namespace {

// A screenshot that decodes to a picture of the surface's size.
void expectPicture(const std::string& path, int width, int height) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile(path)) << path;
    EXPECT_EQ(image.getWidth(), width) << path;
    EXPECT_EQ(image.getHeight(), height) << path;
}

rapidjson::Document readJson(const std::string& path) {
    rapidjson::Document doc;
    std::string text = apps_test::readText(path);
    doc.Parse(text.c_str(), text.size());
    return doc;
}

// The scene dump's screen layer (the scene's first child), or null.
const rapidjson::Value* screenLayer(const rapidjson::Document& dump) {
    if (!dump.IsObject() || !dump.HasMember("scene") || !dump["scene"].IsObject()) return nullptr;
    const rapidjson::Value& children = dump["scene"]["children"];
    return children.Empty() ? nullptr : &children[0];
}

// Help texts fit a terminal 80 columns wide.
void expectLinesWithin80(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace

class Runner : public ::testing::Test {
  protected:
    std::string data() const { return dir.file("data"); }
    std::string file(const std::string& name) const { return dir.file(name); }
    apps_test::RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", data(), "--trace", file("trace.jsonl")});
        return runRunner(args, dir.path());
    }
    Trace trace() const { return Trace(dir.file("trace.jsonl")); }
    TempDir dir;
};

// From a fresh data directory: the launch writes the first-run settings and shows the
// title screen, every frame is drawn, and the outputs are written where asked.
TEST_F(Runner, AFreshStartShowsTheTitleScreenAndWritesEveryOutput) {
    auto r = run({"--size", "384x512", "--seconds", "2", "--shot", "1", file("title.png"), "--dump-scene",
                  "1.5", file("title.json"), "--shots-every", "0.5", file("every")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("120 frames (2.00 s); scenes: Splash"), std::string::npos) << r.out;

    Trace t = trace();
    EXPECT_EQ(t.malformed, 0);
    ASSERT_EQ(t.scenes(), std::vector<std::string>{"Splash"});
    EXPECT_EQ(t.of("scene")[0].t, 0);
    // The launch's globals, reported at the start.
    auto orientation = t.global("deviceOrientation");
    ASSERT_EQ(orientation.size(), 1u);
    EXPECT_EQ(orientation[0]["value"].GetInt(), 2);
    EXPECT_EQ(orientation[0].t, 0);
    ASSERT_EQ(t.global("isAdActive").size(), 1u);
    ASSERT_EQ(t.global("bannerAdLocation").size(), 1u);
    // The first-run settings, written once to the data directory.
    EXPECT_GE(t.find("settings.set", "\"key\":\"isFirstTime\""), 0);
    std::string settings = apps_test::readText(data() + "/settings.txt");
    EXPECT_NE(settings.find("b\tisFirstTime\t1\n"), std::string::npos) << settings.substr(0, 200);
    EXPECT_NE(settings.find("V4VC_PlayVideo100"), std::string::npos);

    expectPicture(file("title.png"), 384, 512);
    for (const char* name : {"t0000.50.png", "t0001.00.png", "t0001.50.png", "t0002.00.png"})
        expectPicture(file("every/") + name, 384, 512);
    EXPECT_EQ(t.of("screenshot").size(), 5u);
    EXPECT_DOUBLE_EQ(t.of("screenshot")[0].t, 0.5);

    rapidjson::Document dump = readJson(file("title.json"));
    ASSERT_FALSE(dump.HasParseError());
    EXPECT_DOUBLE_EQ(dump["t"].GetDouble(), 1.5);
    EXPECT_EQ(dump["width"].GetDouble(), 384);
    const rapidjson::Value* layer = screenLayer(dump);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "Splash");
}

// SIGTERM and SIGINT stop a long run once its frame is done, as its time limit would: the
// settings are saved, the run's summary and trace are written, and the exit status tells
// which signal stopped it.
TEST_F(Runner, AStopSignalEndsTheRunAfterItsFrameWithTheSettingsSaved) {
    struct Case {
        int signal, status;
    };
    for (const Case c : {Case{SIGTERM, 143}, Case{SIGINT, 130}}) {
        SCOPED_TRACE(c.signal);
        std::filesystem::remove_all(data());
        const std::string traceFile = file("trace.jsonl");
        std::filesystem::remove(traceFile);
        std::vector<std::string> args{POPCORN_RUNNER, "--seconds", "600",    "--data",
                                      data(),         "--trace",   traceFile};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, file("runner.out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, file("runner.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Once the title screen runs (the first-run settings are written at the launch).
        // Polls `done` (asked once a try: waitpid reaps only once) for up to 30 s.
        auto waitFor = [](auto done) {
            for (int i = 0; i < 600; ++i) {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return false;
        };
        bool titled =
            waitFor([&] { return apps_test::readText(traceFile).find("\"Splash\"") != std::string::npos; });
        EXPECT_TRUE(titled);
        kill(pid, c.signal);
        int status = 0;
        bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << "still running after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(apps_test::readText(data() + "/settings.txt").find("b\tisFirstTime\t1\n"),
                  std::string::npos);
        EXPECT_NE(apps_test::readText(file("runner.out")).find("frames ("), std::string::npos);
        EXPECT_NE(apps_test::readText(file("runner.err")).find("stopped by signal"), std::string::npos);
    }
}

// A second start from the same directory finds the player's settings and writes only the
// per-start keys.
TEST_F(Runner, ALaterStartKeepsTheSettings) {
    ASSERT_EQ(run({"--seconds", "0.1"}).status, 0);
    ASSERT_EQ(run({"--seconds", "0.1"}).status, 0);
    Trace t = trace();
    EXPECT_LT(t.find("settings.set", "\"key\":\"isFirstTime\""), 0);
    EXPECT_GE(t.find("settings.set", "\"key\":\"V4VC_PlayVideo0\""), 0);
}

// Every host callback a script can fire reaches the game.
TEST_F(Runner, HostLinesReachTheNativeCallbacks) {
    writeText(file("host.txt"),
              "# the host's callbacks, as the Java activity would send them\n"
              "at 0.5 host AvailAd\n"
              "at 1.0 host NotAvailAd\n"
              "at 1.0 host HideBannerAd\n"
              "at 1.5 host ShowBannerAd\n"
              "at 1.5 host HideBannerAd   # the last call wins\n"
              "at 2 host myCppFunction\n"
              "at 2 host myInternetMessage\n"
              "at 2 host initGameViaNative\n"
              "at 3 host endGame\n");
    auto r = run({"--script", file("host.txt"), "--seconds", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    Trace t = trace();

    auto avail = t.global("isAvail");
    ASSERT_EQ(avail.size(), 2u);
    EXPECT_TRUE(avail[0]["value"].GetBool());
    EXPECT_NEAR(avail[0].t, 0.5 + 1.0 / 60, 1e-3);  // at the end of the frame it changed in
    EXPECT_FALSE(avail[1]["value"].GetBool());
    auto banner = t.global("IsBannerShow");
    ASSERT_EQ(banner.size(), 1u);  // true at 1.0; false and true again within one frame at 1.5
    EXPECT_TRUE(banner[0]["value"].GetBool());

    EXPECT_GE(t.find("settings.set", "\"key\":\"V4VC_PlayVideo1\",\"type\":\"bool\",\"value\":true"), 0);
    EXPECT_GE(t.find("settings.set", "\"key\":\"V4VC_VideoAdd\",\"type\":\"bool\",\"value\":true"), 0);
    EXPECT_GE(t.find("messageBox", "\"title\":\"No Ad to show\""), 0);
    EXPECT_GE(t.find("host.call", "\"method\":\"loadApp\""), 0);

    // endGame ends the main loop: the run stops there, well before its 10 s.
    int quit = t.find("quit");
    ASSERT_GE(quit, 0);
    EXPECT_NEAR(t.events[std::size_t(quit)].t, 3 + 1.0 / 60, 1e-3);
    EXPECT_NE(r.out.find("181 frames"), std::string::npos) << r.out;
    EXPECT_EQ(t.of("script").size(), 9u);
}

// Leaving the foreground stops the frames and pauses the sound; coming back restarts them
// and, with the sound on, the music.
TEST_F(Runner, BackgroundAndForegroundRunTheApplicationHooks) {
    writeText(file("away.txt"),
              "at 1 background\n"
              "at 1.5 host AvailAd   # the host may still call while the game is away\n"
              "at 2 foreground\n");
    auto r = run({"--script", file("away.txt"), "--seconds", "3", "--dump-scene", "1", file("before.json"),
                  "--dump-scene", "1.9", file("away.json"), "--shot", "1.5", file("away.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    Trace t = trace();
    int away = t.find("background");
    ASSERT_GE(away, 0);
    EXPECT_DOUBLE_EQ(t.events[std::size_t(away)].t, 1);
    EXPECT_GT(t.find("music.pause", "", away), away);
    EXPECT_GT(t.find("effect.pauseAll", "", away), away);
    auto avail = t.global("isAvail");
    ASSERT_EQ(avail.size(), 1u);
    EXPECT_NEAR(avail[0].t, 1.5 + 1.0 / 60, 1e-3);
    int back = t.find("foreground");
    ASSERT_GT(back, away);
    EXPECT_DOUBLE_EQ(t.events[std::size_t(back)].t, 2);
    // "isSound" is on after the first run's defaults: the title screen's music, paused in
    // the background, is resumed where it was.
    int music = t.find("music.play", "\"file\":\"bg_popcorn.mp3\",\"loop\":true");
    ASSERT_GE(music, 0);
    EXPECT_LT(music, away);
    EXPECT_GT(t.find("music.resume", "", back), back);
    EXPECT_LT(t.find("music.play", "", back), 0);
    expectPicture(file("away.png"), 768, 1024);
    // No frame ran while away: the scene is as it was when the game left (actions, the
    // loading bar and all), only the dump's time differs.
    rapidjson::Document before = readJson(file("before.json")), during = readJson(file("away.json"));
    ASSERT_FALSE(before.HasParseError());
    ASSERT_FALSE(during.HasParseError());
    ASSERT_NE(screenLayer(during), nullptr);
    EXPECT_FALSE((*screenLayer(during))["children"].Empty());
    EXPECT_TRUE(before["scene"] == during["scene"]);
    EXPECT_DOUBLE_EQ(during["t"].GetDouble(), 1.9);
}

// --start opens a screen through its ScreenManager operation after the launch; --set
// values are in place before it is built; --until-scene stops once it has faded in.
TEST_F(Runner, StartOpensAScreenAfterTheLaunchWithTheGlobalsSet) {
    auto r = run({"--start", "LevelSelect", "--set", "WhichPopcorn=2", "--set", "isAdActive=false",
                  "--until-scene", "LevelSelect", "--seconds", "5", "--shot-scenes", file("scenes")});
    ASSERT_EQ(r.status, 0) << r.err;
    Trace t = trace();
    EXPECT_EQ(t.scenes(), (std::vector<std::string>{"Splash", "LevelSelect"}));
    auto which = t.global("WhichPopcorn");
    ASSERT_FALSE(which.empty());
    EXPECT_EQ(which[0]["value"].GetInt(), 2);
    EXPECT_EQ(which[0].t, 0);
    auto ads = t.global("isAdActive");
    EXPECT_TRUE(ads.empty() || !ads.back()["value"].GetBool());
    // The switch takes effect in the first frame; its 0.5 s fade is over 30 frames later.
    EXPECT_NE(r.out.find("31 frames"), std::string::npos) << r.out;
    // The title screen was never settled (replaced at once): only the level screen's shot.
    expectPicture(file("scenes/01-LevelSelect.png"), 768, 1024);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file("scenes")), {}), 1);

    auto missing = run({"--until-scene", "LastScreen", "--seconds", "1"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("the scene LastScreen was not reached"), std::string::npos) << missing.err;
}

TEST_F(Runner, BadCommandLinesAndScriptsAreRefusedWithTheirReason) {
    writeText(file("bad.txt"), "at 1 tap 10 20\n# fine so far\nat 2 tap ten 20\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--script", file("bad.txt")}, "bad.txt:3: tap: 'ten' is not a number"},
        {{"--script", file("none.txt")}, "none.txt: cannot read the script file"},
        {{"--seconds", "soon"}, "--seconds takes seconds"},
        {{"--shot", "1"}, "--shot takes T FILE"},
        {{"--size", "big"}, "--size takes WxH"},
        {{"--size", "8193x10"}, "each from 1 to 8192"},
        {{"--until-scene", "Nope"}, "no scene 'Nope' (one of Splash"},
        {{"--shot", "5", dir.path()}, "is a directory, not a file name"},
        {{"--log-level", "loud"}, "--log-level takes debug, info, warning or error"},
        {{"--start", "Nowhere"}, "no screen 'Nowhere'"},
        {{"--set", "isSplash=perhaps"}, "is a bool"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
    };
    for (const Case& c : cases) {
        auto r = runRunner(c.args, dir.path());
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A run that cannot write what it was asked to fails, with the reason.
    auto unwritable = runRunner({"--trace", "/nonexistent/folder/trace.jsonl", "--data", data()}, dir.path());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write the trace file"), std::string::npos) << unwritable.err;
    auto badShot =
        runRunner({"--data", data(), "--seconds", "0.5", "--shot", "0.2", "/proc/no.png"}, dir.path());
    EXPECT_EQ(badShot.status, 1);
    EXPECT_NE(badShot.err.find("cannot write the screenshot /proc/no.png"), std::string::npos) << badShot.err;

    // Outputs the run could not write, with the reason: an unusable data directory, a
    // screenshot or dump time the run never reached, a trace that cannot be written, an
    // output path where something other than a regular file is.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        const char* message;
    } failures[] = {
        {{"--data", "/proc/popcorn-data", "--seconds", "0.2"},
         "cannot write to the data directory /proc/popcorn-data"},
        {{"--data", data(), "--seconds", "0.2", "--shot", "30", file("late.png")}, "not taken"},
        {{"--data", data(), "--seconds", "0.2", "--dump-scene", "30", file("late.json")}, "not taken"},
        {{"--data", data(), "--seconds", "0.2", "--trace", "/dev/full"},
         "cannot write the trace file /dev/full"},
        {{"--data", data(), "--seconds", "0.2", "--shot", "0.1", file("fifo")},
         "cannot write the screenshot"},
        {{"--data", data(), "--seconds", "0.2", "--dump-scene", "0.1", file("fifo")},
         "cannot write the scene dump"},
    };
    for (const auto& c : failures) {
        auto r = runRunner(c.args, dir.path());
        EXPECT_EQ(r.status, 1) << c.args[2] << " " << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(file("fifo")));
    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"--script", dir.path()}, "not a regular file"},
        {{"--seconds", "1e308"}, "--seconds takes seconds"},
        {{"--shot", "1e308", file("x.png")}, "--shot takes T FILE"},
    };
    for (const auto& c : refused) {
        auto r = runRunner(c.args, dir.path());
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }

    auto help = runRunner({"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--headless", "--size", "--data", "--seconds", "--until-scene", "--script",
                               "--trace", "--shot ", "--shots-every", "--dump-scene", "--host", "--start",
                               "--set", "--help", "at T drag X1 Y1 X2 Y2 DURATION", "initGameViaNative"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    expectLinesWithin80(help.out);
}

// The main line of the menus: the title screen through Play to the level screen, and back
// with Home.
TEST_F(Runner, TitleThroughPlayToTheLevelScreenAndHomeAgain) {
    writeText(file("menus.txt"),
              "# Play becomes active 3.5 s after the loading bar is full (10 s)\n"
              "at 14 tap 462 286\n"
              "# the level screen is up 0.5 s after Play, faded in 0.5 s later; Home\n"
              "at 16 tap 68 970\n");
    auto r =
        run({"--script", file("menus.txt"), "--seconds", "17", "--dump-scene", "13.9", file("title.json"),
             "--dump-scene", "15.5", file("level.json"), "--shot-scenes", file("scenes")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The scene entered at the start, the launch's globals, a screenshot of each screen reached.
    Trace t = trace();
    ASSERT_FALSE(t.scenes().empty());
    EXPECT_EQ(t.scenes()[0], "Splash");
    EXPECT_EQ(t.global("deviceOrientation").size(), 1u);
    expectPicture(file("scenes/01-Splash.png"), 768, 1024);
    rapidjson::Document title = readJson(file("title.json"));
    const rapidjson::Value* layer = screenLayer(title);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "Splash");
    ASSERT_FALSE((*layer)["children"].Empty());

    ASSERT_EQ(t.scenes(), (std::vector<std::string>{"Splash", "LevelSelect", "Splash"}));
    auto scenes = t.of("scene");
    EXPECT_NEAR(scenes[1].t, 14.5, 0.1);  // Next_Wait 0.5 s after the tap
    EXPECT_NEAR(scenes[2].t, 16, 0.1);    // Home: at once, no fade
    EXPECT_GE(t.find("effect.play", "\"file\":\"button.mp3\""), 0);
    // Play leaves the title screen: isSplash false, also on the next (interstitial) visit.
    auto splash = t.global("isSplash");
    ASSERT_FALSE(splash.empty());
    EXPECT_FALSE(splash.back()["value"].GetBool());
    rapidjson::Document level = readJson(file("level.json"));
    ASSERT_NE(screenLayer(level), nullptr);
    EXPECT_STREQ((*screenLayer(level))["class"].GetString(), "LevelSelect");
    expectPicture(file("scenes/02-LevelSelect.png"), 768, 1024);
    expectPicture(file("scenes/03-Splash.png"), 768, 1024);
}

// The player needs a window: a display it cannot reach fails the start at once, in one
// line that names the headless ways to run (SDL would otherwise fall back to its offscreen
// driver and run invisibly; the game's launch would open the sound first), and
// --headless is the runner's, which the player's refusal names.
TEST_F(Runner, ThePlayerWithoutAReachableDisplaySaysSoAndFails) {
    auto r = apps_test::runProgram(
        POPCORN_PLAYER,
        {"--frames", "5", "--host", "offline", "--data", data(), "--trace", file("trace.jsonl")}, dir.path(),
        {"DISPLAY=:97", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 1);
    // Sanitizer builds' leak checker may list the suppressions it used below the line.
    const std::string ours = r.err.substr(0, r.err.find("-----"));
    EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("no window: the display :97 cannot be reached"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("./run.sh"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("popcorn-headless"), std::string::npos) << r.err;
    EXPECT_EQ(trace().find("scene"), -1);  // the game was not started
    auto headless = apps_test::runProgram(POPCORN_PLAYER, {"--headless"}, dir.path());
    EXPECT_EQ(headless.status, 2);
    EXPECT_NE(headless.err.find("popcorn-headless"), std::string::npos) << headless.err;
}

// The desktop player on the same code: SDL's offscreen video driver stands in for a
// display, so its window, launch, frame loop and shut-down run here too.
TEST_F(Runner, TheDesktopPlayerRunsItsFramesAndSavesTheSettingsAtExit) {
    auto r = apps_test::runProgram(POPCORN_PLAYER,
                                   {"--frames", "20", "--host", "offline", "--size", "300x400", "--data",
                                    data(), "--trace", file("trace.jsonl"), "--verbose"},
                                   dir.path(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The launch sequence asked for the view, with the game's title; --verbose writes the
    // info and debug lines.
    EXPECT_NE(r.err.find("window \"My Game\" 300x400"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("I/host: hideAd (desktop: nothing to do)"), std::string::npos) << r.err;
    Trace t = trace();
    EXPECT_EQ(t.scenes(), std::vector<std::string>{"Splash"});
    EXPECT_GE(t.find("audio.end"), 0);
    EXPECT_NE(apps_test::readText(data() + "/settings.txt").find("b\tisFirstTime\t1\n"), std::string::npos);

    // Without it the console stays quiet while all goes well.
    auto quiet = apps_test::runProgram(
        POPCORN_PLAYER, {"--frames", "20", "--host", "offline", "--size", "300x400", "--data", data()},
        dir.path(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");

    auto help = apps_test::runProgram(POPCORN_PLAYER, {"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--size", "--data", "--host", "--verbose", "--help", "Escape and Backspace", "Exit status: 0"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    expectLinesWithin80(help.out);
}

// Started at the maker choice, a tap on the maker in view picks it; 2 s later the pan scene
// opens.
TEST_F(Runner, StartedAtTheMakerChoiceATapPicksTheMakerInView) {
    writeText(file("maker.txt"),
              "# input comes on 2.5 s after set-up (the step switch fades in 1 s meanwhile);\n"
              "# maker 1 sits at (384, 410) in the list, the list at (0, 150)\n"
              "at 3.6 tap 384 560\n");
    auto r =
        run({"--start", "PopcornMaker_Selection", "--set", "LevelNumber=2", "--set", "WhichPopcorn=1",
             "--script", file("maker.txt"), "--seconds", "6.5", "--dump-scene", "3", file("maker.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    rapidjson::Document dump = readJson(file("maker.json"));
    const rapidjson::Value* layer = screenLayer(dump);
    ASSERT_NE(layer, nullptr);
    ASSERT_STREQ((*layer)["class"].GetString(), "PopcornMaker_Selection");
    ASSERT_FALSE((*layer)["children"].Empty());

    Trace t = trace();
    EXPECT_EQ(t.scenes(), (std::vector<std::string>{"Splash", "PopcornMaker_Selection", "PopcornMaker1"}));
    auto level = t.global("LevelNumber");
    ASSERT_FALSE(level.empty());
    EXPECT_EQ(level.back()["value"].GetInt(), 1);
    EXPECT_NEAR(level.back().t, 3.6 + 1.0 / 60, 0.05);
    EXPECT_GE(t.find("effect.play", "\"file\":\"particle.mp3\""), 0);
    EXPECT_GE(t.find("settings.set", "\"key\":\"isScrollTime_Level\""), 0);
}

// Without --host the player's connectivity test probes the web-service host of the
// configuration (here a loopback port that listens, then one that does not); the title
// screen asks at once and sees the probe's answer.
TEST_F(Runner, ThePlayersHostProbesTheWebServiceHost) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    int port = ntohs(address.sin_port);

    auto connectedAnswers = [&](int configPort) {
        writeText(file("game.conf"), "webServiceHost = 127.0.0.1:" + std::to_string(configPort) + "\n");
        auto r = apps_test::runProgram(POPCORN_PLAYER,
                                       {"--frames", "3", "--config", file("game.conf"), "--size", "300x400",
                                        "--data", data(), "--trace", file("trace.jsonl")},
                                       dir.path(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<bool> answers;
        for (const auto& e : trace().of("host.result"))
            if (e.str("method") == "isConnected") answers.push_back(e["value"].GetBool());
        return answers;
    };
    std::vector<bool> up = connectedAnswers(port);
    ASSERT_FALSE(up.empty());
    EXPECT_TRUE(up.front());
    close(listener);
    std::vector<bool> down = connectedAnswers(port);
    ASSERT_FALSE(down.empty());
    EXPECT_FALSE(down.front());
}

// A scripted drag reaches the game as a finger moving every frame: it scrolls the maker
// list (and the list glides on), and a tap where the dump then shows maker 3 picks it.
TEST_F(Runner, ADragScrollsTheMakerListAndATapPicksWhatItBroughtIntoView) {
    auto makerThree = [](const rapidjson::Value& node, auto& self) -> const rapidjson::Value* {
        if (node.HasMember("picture") && std::string(node["picture"].GetString()) == "popcorn_maker3.png")
            return &node;
        for (const auto& child : node["children"].GetArray())
            if (const rapidjson::Value* found = self(child, self)) return found;
        return nullptr;
    };
    std::string drag = "at 3.6 drag 700 560 100 560 0.3\n";
    writeText(file("drag.txt"), drag);
    auto r = run({"--start", "PopcornMaker_Selection", "--script", file("drag.txt"), "--seconds", "5.5",
                  "--dump-scene", "3.5", file("before.json"), "--dump-scene", "5.5", file("after.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    rapidjson::Document before = readJson(file("before.json")), after = readJson(file("after.json"));
    const rapidjson::Value* was = makerThree(before["scene"], makerThree);
    const rapidjson::Value* now = makerThree(after["scene"], makerThree);
    ASSERT_NE(was, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_NEAR((*was)["x"].GetDouble(), 1352, 1);  // the list is back at its left end
    double x = (*now)["x"].GetDouble(), y = (*now)["y"].GetDouble();
    // Moved with the finger (600 pixels) and on, into view.
    EXPECT_LT(x, 1352 - 600);
    ASSERT_GT(x, 0);
    ASSERT_LT(x, 768);

    writeText(file("drag.txt"), drag + "at 5.6 tap " + std::to_string(x) + " " + std::to_string(y) + "\n");
    r = run({"--start", "PopcornMaker_Selection", "--script", file("drag.txt"), "--seconds", "6"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto level = trace().global("LevelNumber");
    ASSERT_FALSE(level.empty());
    EXPECT_EQ(level.back()["value"].GetInt(), 3);
}

// The popcorn machine from the maker choice to its Next on a 192 × 256 surface (every layout
// factor 0.25, so design point (x, y) is the pixel (x / 4, y / 4)): a slow drag (no glide)
// brings maker 2 into view, its pick opens the machine 2 s later, and the script plays it:
// shutter, oil, salt, the kernel bowl once (plain) or five times (coloured), shutter,
// switch on and off, Next. Returns the trace; the scene is dumped at `dumpAt`.
class MachineRoute : public Runner {
  protected:
    Trace play(int route, double& dumpAt) {
        std::ostringstream script;
        auto q = [](float x, float y) {
            std::ostringstream p;
            p << x / 4 << ' ' << y / 4;
            return p.str();
        };
        const std::string kettle = q(325, 802);
        auto drag = [&](double t, float x, float y, const char* what) {
            script << "at " << t << " drag " << q(x, y) << ' ' << kettle << " 0.5  # " << what << "\n";
        };
        auto tap = [&](double t, float x, float y, const char* what) {
            script << "at " << t << " tap " << q(x, y) << "  # " << what << "\n";
        };
        script << "at 3.6 drag 175 140 48 140 12\n"
               << "at 16 tap 96 140\n"
               << "# the machine opens at 18.03 and its fade ends a second later\n";
        tap(19.6, 260, 503, "shutter open: the oil comes in");
        drag(21.3, 650, 406, "oil");
        drag(28.2, 603, 344, "salt");
        double t = 35.2;
        const int bowls = route == 1 ? 1 : 5;
        for (int b = 1; b <= bowls; ++b, t += 6.0) drag(t, 624, 286, "kernel bowl");
        t += route == 1 ? 7.7 : -0.3;  // 12.3 s of pouring, or 4.3 s after the last colour
        tap(t, 260, 503, "shutter closed");
        tap(t + 1.4, 424, 655, "switch on: the popping");
        tap(t + 8.9, 424, 655, "switch off: the finish");
        tap(t + 12.3, 710, 830, "Next");
        writeText(file("machine.txt"), script.str());
        dumpAt = t + 11;
        std::ostringstream seconds, dump;
        seconds << t + 13;
        dump << dumpAt;
        auto r = run({"--size", "192x256", "--start", "PopcornMaker_Selection", "--set",
                      "WhichPopcorn=" + std::to_string(route), "--set", "isAdActive=false", "--script",
                      file("machine.txt"), "--seconds", seconds.str(), "--dump-scene", dump.str(),
                      file("machine.json")});
        EXPECT_EQ(r.status, 0) << r.err;
        return trace();
    }
    // The steps' voices and loops came in this order, then Next opened the box scene.
    static void expectStepsThenTheBox(const Trace& t, const std::vector<std::string>& sounds) {
        int at = 0;
        for (const std::string& file : sounds) {
            at = t.find("effect.play", "\"file\":\"" + file + "\"", at);
            ASSERT_GE(at, 0) << file;
        }
        EXPECT_GE(t.find("scene", "\"class\":\"PopconAddTheBox\"", at), 0);
    }
    // Visible sprites in the dump whose picture starts with `prefix` (or ends with `suffix`).
    int visiblePictures(const std::string& prefix, const std::string& suffix = "") {
        rapidjson::Document dump = readJson(file("machine.json"));
        if (!dump.IsObject() || !dump.HasMember("scene")) return -1;
        int n = 0;
        auto count = [&](const rapidjson::Value& node, auto& self) -> void {
            if (!node["visible"].GetBool()) return;
            const std::string picture = node.HasMember("picture") ? node["picture"].GetString() : "";
            if (picture.rfind(prefix, 0) == 0 && picture.size() >= suffix.size() &&
                picture.compare(picture.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
            for (const auto& child : node["children"].GetArray()) self(child, self);
        };
        count(dump["scene"], count);
        return n;
    }
};

TEST_F(MachineRoute, ThePlainRouteLeadsThroughThePopcornMachineToItsNext) {
    double dumpAt = 0;
    Trace t = play(1, dumpAt);
    EXPECT_EQ(t.scenes(), (std::vector<std::string>{"Splash", "PopcornMaker_Selection", "PopcornMaker2",
                                                    "PopconAddTheBox"}));
    auto machine = t.global("MachineNo");
    ASSERT_FALSE(machine.empty());
    EXPECT_EQ(machine.back()["value"].GetInt(), 2);
    expectStepsThenTheBox(t, {"add oil.mp3", "pour_milk.mp3", "add salt.mp3", "add_powder.mp3",
                              "add corn kernels.mp3", "Spill corn kernal.mp3", "Popcorn_Poppig.mp3"});
    // Before Next the display holds the fifty popped pieces and the kettle no kernel.
    EXPECT_EQ(visiblePictures("normal_popcorn_"), 50);
    EXPECT_EQ(visiblePictures("scene1_corn_bow"), 0);
}

TEST_F(MachineRoute, TheColouredRouteLeadsThroughTheColouredMachineToItsNext) {
    double dumpAt = 0;
    Trace t = play(2, dumpAt);
    EXPECT_EQ(t.scenes(), (std::vector<std::string>{"Splash", "PopcornMaker_Selection", "Color_PopcornMaker2",
                                                    "PopconAddTheBox"}));
    std::vector<std::string> sounds{"add oil.mp3", "add salt.mp3", "add corn kernels.mp3"};
    for (int c = 1; c <= 5; ++c) sounds.push_back("Spill corn kernal.mp3");
    sounds.push_back("Popcorn_Poppig.mp3");
    expectStepsThenTheBox(t, sounds);
    EXPECT_EQ(visiblePictures("", "_pop1.png") + visiblePictures("", "_pop2.png") +
                  visiblePictures("", "_pop3.png") + visiblePictures("", "_pop4.png") +
                  visiblePictures("", "_pop5.png"),
              50);
    EXPECT_EQ(visiblePictures("", "_corn_piece1.png"), 0);
    // What the box scene reads: fifty names in the colour order and fifty depths 1 to 49.
    auto names = t.global("GenerateSprite");
    ASSERT_FALSE(names.empty());
    const rapidjson::Value& list = names.back()["value"];
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 50u);
    const char* colours[] = {"green_pop", "pink_pop", "purple_pop", "red_pop", "yellow_pop"};
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        EXPECT_EQ(std::string(list[i].GetString()).rfind(colours[i / 10], 0), 0u) << list[i].GetString();
    for (int i = 1; i <= 50; ++i) {
        auto slot = t.global("Random_No1[" + std::to_string(i) + "]");
        ASSERT_EQ(slot.size(), 1u) << i;
        EXPECT_GE(slot[0]["value"].GetInt(), 1);
        EXPECT_LE(slot[0]["value"].GetInt(), 49);
    }
    EXPECT_TRUE(t.global("Random_No1[51]").empty());
}

// The popper bowls (plain and coloured) played by script from the maker choice at 384 x 512,
// where every design point is half its value in pixels.
class PopperRun : public Runner {
  protected:
    // Two drags take the list to its right end, where maker 3 sits at x 176.8; the bowl opens
    // at 7.5 s and gets its oil and salt; `rest` goes on from the first kernel step's hint.
    Trace play(int route, const std::string& rest, double seconds) {
        writeText(file("popper.txt"),
                  "at 3.6 drag 350 280 50 280 0.3\n"
                  "at 4.3 drag 350 280 50 280 0.3\n"
                  "at 5.5 tap 176.8 280\n"
                  "at 8.7 drag 350 303 240 303 0.3\n"
                  "at 18.5 drag 332.5 313 235 300 0.3\n" +
                      rest);
        auto r = run({"--size", "384x512", "--start", "PopcornMaker_Selection", "--set",
                      "WhichPopcorn=" + std::to_string(route), "--script", file("popper.txt"), "--seconds",
                      std::to_string(seconds)});
        EXPECT_EQ(r.status, 0) << r.err;
        return trace();
    }
    // The route's scene came third, at 7.5 s, and its Next led to the box scene.
    static void expectPlayedToTheBox(const Trace& t, const std::string& scene) {
        std::vector<std::string> scenes = t.scenes();
        ASSERT_GE(scenes.size(), 3u);
        EXPECT_EQ(scenes[2], scene);
        EXPECT_NEAR(t.of("scene")[2].t, 7.5, 0.1);
        ASSERT_EQ(scenes.size(), 4u);
        EXPECT_EQ(scenes[3], "PopconAddTheBox");
    }
};

TEST_F(PopperRun, ThePlainRouteOpensThePopperBowlWhichPlaysToItsNext) {
    Trace t = play(1,
                   "at 25.3 drag 302.5 326 270 326 0.3\n"
                   "# the power switch on and, after the fifty pops, off; then Next\n"
                   "at 34.5 tap 200 132.5\n"
                   "at 42.5 tap 200 132.5\n"
                   "at 45.0 tap 355 415\n",
                   47);
    expectPlayedToTheBox(t, "PopcornMaker3");
    auto machine = t.global("MachineNo");
    ASSERT_FALSE(machine.empty());
    EXPECT_EQ(machine.back()["value"].GetInt(), 3);
    for (const char* sound : {"add oil.mp3", "add salt.mp3", "add corn kernels.mp3", "Popcorn_Poppig.mp3"})
        EXPECT_GE(t.find("effect.play", std::string("\"file\":\"") + sound + "\""), 0) << sound;
}

// The coloured route: five colours, each 5.3 s after the one before; the box scene is left
// the fifty names in colour order.
TEST_F(PopperRun, TheColouredRouteOpensTheColouredPopperBowlWhichPlaysToItsNext) {
    std::string colours;
    for (double t : {25.3, 30.6, 35.9, 41.2, 46.5})
        colours += "at " + std::to_string(t) + " drag 302.5 326 270 326 0.3\n";
    Trace t = play(2, colours + "at 51.6 tap 200 132.5\nat 59.6 tap 200 132.5\nat 62.1 tap 355 415\n", 63.5);
    expectPlayedToTheBox(t, "Color_PopcornMaker3");
    auto names = t.global("GenerateSprite");
    ASSERT_FALSE(names.empty());
    const rapidjson::Value& list = names.back()["value"];
    ASSERT_EQ(list.Size(), 50u);
    EXPECT_EQ(std::string(list[0].GetString()).rfind("green_pop", 0), 0u);
    EXPECT_EQ(std::string(list[49].GetString()).rfind("yellow_pop", 0), 0u);
}

// The pan scene's script (apps/runner/pan.script) plays it from the maker choice to Next:
// the four steps' sounds in order, the finish, and the switch to the box scene.
TEST_F(Runner, ThePanScriptPlaysTheScenePickedAtTheMakerChoiceToItsNext) {
    auto r = run({"--start", "PopcornMaker_Selection", "--set", "WhichPopcorn=1", "--set", "LevelNumber=2",
                  "--script", std::string(POPCORN_SOURCE_DIR) + "/apps/runner/pan.script", "--seconds", "48",
                  "--dump-scene", "45.9", file("finish.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    Trace t = trace();
    const std::vector<std::string> scenes = t.scenes();
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[2], "PopcornMaker1");
    int at = t.find("scene", "\"class\":\"PopcornMaker1\"");
    for (const char* sound :
         {"add oil.mp3", "pour_milk.mp3", "add salt.mp3", "add_powder.mp3", "add corn kernels.mp3",
          "Spill corn kernal.mp3", "Popcorn_Poppig.mp3", "particle.mp3"}) {
        at = t.find("effect.play", std::string("\"file\":\"") + sound + "\"", at);
        ASSERT_GE(at, 0) << sound;
    }
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(scenes[3], "PopconAddTheBox");

    // Next is up at the finish, over the pan in the middle.
    rapidjson::Document dump = readJson(file("finish.json"));
    const rapidjson::Value* layer = screenLayer(dump);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "PopcornMaker1");
    bool nextShown = false;
    for (const auto& child : (*layer)["children"].GetArray())
        if (std::string(child["class"].GetString()) == "Menu")
            for (const auto& item : child["children"].GetArray())
                if (item["visible"].GetBool() && std::abs(item["x"].GetDouble() - 710) < 1 &&
                    std::abs(item["y"].GetDouble() - 830) < 1)
                    nextShown = true;
    EXPECT_TRUE(nextShown);
}
