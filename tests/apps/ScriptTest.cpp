// The runner's script language: which lines parse to what, which are refused with which
// message, and how commands become per-frame input.
#include <gtest/gtest.h>

#include <fstream>

#include "apps/common/Script.h"
#include "game/app/NativeCallbacks.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

using apps::ScriptCommand;
using apps::ScriptEvent;
using Kind = ScriptCommand::Kind;

// Each row is parsed on its own with line number 7, and every field of the command is checked,
// including those its action doesn't use, which must come out as 0 or an empty callback. The rows
// also pin the tolerated spelling: leading blanks, tabs, signs, exponents, a trailing comment and
// a carriage return from a CRLF file.
TEST(ScriptParser, GoodLines) {
    struct Case {
        const char* text;
        Kind kind;
        double time;
        // A tap has a single point, and the parser copies it into both pairs: "tap 462 286" gives
        // x1 = x2 = 462 and y1 = y2 = 286, with duration 0.
        float x1, y1, x2, y2;
        double duration;
        const char* callback;
    } cases[] = {
        {"at 14 tap 462 286", Kind::Tap, 14, 462, 286, 462, 286, 0, ""},
        {"  at\t0.5   tap -3.25 +7  ", Kind::Tap, 0.5, -3.25f, 7, -3.25f, 7, 0, ""},
        {"at 1e1 tap 1 2 # the Play button", Kind::Tap, 10, 1, 2, 1, 2, 0, ""},
        {"at 2 drag 10 20 30 40 0.5", Kind::Drag, 2, 10, 20, 30, 40, 0.5, ""},
        {"at 0 key back", Kind::KeyBack, 0, 0, 0, 0, 0, 0, ""},
        {"at 3 host AvailAd", Kind::Host, 3, 0, 0, 0, 0, 0, "AvailAd"},
        {"at 3 host endGame\r", Kind::Host, 3, 0, 0, 0, 0, 0, "endGame"},
        {"at 4 background", Kind::Background, 4, 0, 0, 0, 0, 0, ""},
        {"at 5.25 foreground", Kind::Foreground, 5.25, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ScriptCommand command;
        // Starts as true, the opposite of the expected result, so the check below passes only if
        // the parser really clears it.
        bool empty = true;
        std::string error;
        // ASSERT rather than EXPECT: after a refused line the field checks would only add noise,
        // so the test ends here with the parser's own message.
        ASSERT_TRUE(apps::parseScriptLine(c.text, 7, command, empty, error)) << c.text << ": " << error;
        EXPECT_FALSE(empty) << c.text;
        EXPECT_EQ(command.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(command.time, c.time) << c.text;
        EXPECT_FLOAT_EQ(command.x1, c.x1) << c.text;
        EXPECT_FLOAT_EQ(command.y1, c.y1) << c.text;
        EXPECT_FLOAT_EQ(command.x2, c.x2) << c.text;
        EXPECT_FLOAT_EQ(command.y2, c.y2) << c.text;
        EXPECT_DOUBLE_EQ(command.duration, c.duration) << c.text;
        EXPECT_EQ(command.callback, c.callback) << c.text;
        EXPECT_EQ(command.line, 7) << c.text;
    }
    // Blank and comment-only lines are a success with empty set, not an error. The flag is how a
    // caller tells "nothing to run" from a usable command, and it starts as false here so that the
    // parser has to set it.
    for (const char* blank : {"", "   ", "# only a comment", "\t# indented comment", "\r"}) {
        ScriptCommand command;
        bool empty = false;
        std::string error;
        EXPECT_TRUE(apps::parseScriptLine(blank, 1, command, empty, error)) << blank;
        EXPECT_TRUE(empty) << "'" << blank << "'";
    }
}

TEST(ScriptParser, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* text;
        // Only this fragment has to appear, so the wording around it can change freely, but the
        // quoted word must stay because it shows the script's writer which token was refused.
        const char* message;  // a part of the error
    } cases[] = {
        {"tap 1 2", "expected 'at T <action>'"},
        {"At 1 tap 1 2", "expected 'at T <action>'"},
        {"at", "missing"},
        {"at 1", "missing"},
        {"at x tap 1 2", "the time 'x'"},
        {"at -1 tap 1 2", "the time '-1'"},
        {"at nan tap 1 2", "the time 'nan'"},
        {"at inf tap 1 2", "the time 'inf'"},
        {"at 1s tap 1 2", "the time '1s'"},
        {"at 1e308 host endGame", "the time '1e308'"},  // past the frame range
        {"at 86401 tap 1 2", "the time '86401'"},
        {"at 1 tap 1", "'tap' takes X Y, found 1 word"},
        {"at 1 tap 1 2 3", "'tap' takes X Y, found 3 words"},
        {"at 1 tap 1 y", "'y' is not a number"},
        {"at 1 tap 1,5 2", "'1,5' is not a number"},
        {"at 1 drag 1 2 3 4", "'drag' takes X1 Y1 X2 Y2 DURATION"},
        {"at 1 drag 1 2 3 4 0", "must be above 0"},
        {"at 1 drag 1 2 3 4 -1", "must be above 0"},
        {"at 1 drag 1 2 3 4 1e9", "at most 86400"},
        {"at 1 key", "'key' takes the key name 'back'"},
        {"at 1 key home", "unknown key 'home'"},
        {"at 1 key back now", "'key' takes"},
        {"at 1 host", "'host' takes a callback name"},
        {"at 1 host availAd", "unknown callback 'availAd'"},
        {"at 1 host Java_org_emberkit_cpp_AppActivity_AvailAd", "unknown callback"},
        {"at 1 background now", "'background' takes nothing"},
        {"at 1 press 1 2", "unknown action 'press'"},
    };
    for (const Case& c : cases) {
        ScriptCommand command;
        bool empty = false;
        std::string error;
        // EXPECT lets the loop go on, so one run lists every row that was wrongly accepted or has
        // the wrong message.
        EXPECT_FALSE(apps::parseScriptLine(c.text, 1, command, empty, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(ScriptParser, AScriptStopsAtItsFirstBadLineAndNamesIt) {
    std::vector<ScriptCommand> commands;
    apps::ScriptError error;
    EXPECT_TRUE(apps::parseScript("# title\n\nat 1 tap 1 2\nat 2 key back\n", commands, error));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].line, 4);

    EXPECT_FALSE(
        apps::parseScript("at 1 tap 1 2\r\n# fine\r\nat 2 tapp 1 2\nat 3 nonsense\n", commands, error));
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.message.find("unknown action 'tapp'"), std::string::npos) << error.message;

    EXPECT_FALSE(apps::loadScriptFile("/nonexistent/script.txt", commands, error));
    // A file that can't be loaded has no line to blame, so the line is 0. The same error object
    // held 3 from the call above, so this also shows that the old value is overwritten.
    EXPECT_EQ(error.line, 0);
}

TEST(ScriptParser, ScriptsAreCappedInSizeAndInTheEventsTheyExpandTo) {
    std::vector<ScriptCommand> commands;
    apps::ScriptError error;
    // Drags are an event per frame: a few long ones would be billions of events.
    std::string drags;
    // 86400 is the longest duration a drag line may have, so no single line is refused for its
    // length; it is the running total that must go over the cap. At 60 frames per second each drag
    // adds 86400 * 60 = 5184000 moves.
    for (int i = 0; i < 5; ++i) drags += "at 1 drag 1 2 3 4 86400\n";
    EXPECT_FALSE(apps::parseScript(drags, commands, error));
    // The division gives how many whole drags fit under the cap, and the line after those is the
    // one blamed. If the cap holds n drags, the error is on line n + 1. Five lines are enough only
    // while the cap stays below five such drags, so raising it may mean adding lines here.
    EXPECT_EQ(error.line, 1 + int(apps::kMaxScriptEvents / (86400 * apps::kFramesPerSecond)));
    EXPECT_NE(error.message.find("expands to more than"), std::string::npos) << error.message;
    EXPECT_TRUE(apps::parseScript("at 1 drag 1 2 3 4 10000\n", commands, error));

    // Only a regular file of at most kMaxScriptBytes is read: a directory, a device.
    for (const char* path : {"/tmp", "/dev/zero"}) {
        EXPECT_FALSE(apps::loadScriptFile(path, commands, error)) << path;
        EXPECT_EQ(error.line, 0);
        EXPECT_NE(error.message.find("not a regular file"), std::string::npos) << error.message;
    }
    testing_support::TempDir dir;
    // One byte over the limit. The content is a single long comment, which would parse without
    // error, so only the size can cause the refusal. The unnamed stream is destroyed at the end of
    // this statement, which flushes and closes the file before it is loaded.
    std::ofstream(dir.file("big.txt")) << std::string(apps::kMaxScriptBytes + 1, '#');
    EXPECT_FALSE(apps::loadScriptFile(dir.file("big.txt"), commands, error));
    EXPECT_NE(error.message.find("larger than"), std::string::npos) << error.message;
}

// The script is deliberately out of time order, and the table gives the merged result. Time
// becomes a frame at 60 per second, so 0.5 is frame 30 and 1 is frame 60. The drag lasts 0.05 * 60
// = 3 frames, so each move covers a third of the way: (20, 10), (40, 20), (60, 30). Its lift
// shares frame 33 with the last move and must come after it.
TEST(ScriptTimeline, CommandsBecomeFramesInTimeThenLineOrder) {
    std::vector<ScriptCommand> commands;
    apps::ScriptError error;
    ASSERT_TRUE(
        apps::parseScript("at 1 host AvailAd\n"
                          "at 0.5 tap 10 20\n"
                          "at 1 key back\n"
                          "at 0.5 drag 0 0 60 30 0.05\n",
                          commands, error));
    apps::ScriptTimeline timeline(commands);
    struct Want {
        ScriptEvent::Kind kind;
        int64_t frame;
        float x, y;
        int line;
    } want[] = {
        {ScriptEvent::Kind::TouchDown, 30, 10, 20, 2},  // same frame: file order
        {ScriptEvent::Kind::TouchDown, 30, 0, 0, 4},
        {ScriptEvent::Kind::TouchUp, 31, 10, 20, 2},    // a tap lifts one frame later
        {ScriptEvent::Kind::TouchMove, 31, 20, 10, 4},  // a drag moves every frame
        {ScriptEvent::Kind::TouchMove, 32, 40, 20, 4},
        {ScriptEvent::Kind::TouchMove, 33, 60, 30, 4},
        {ScriptEvent::Kind::TouchUp, 33, 60, 30, 4},
        {ScriptEvent::Kind::Host, 60, 0, 0, 1},
        {ScriptEvent::Kind::KeyBack, 60, 0, 0, 3},
    };
    const auto& events = timeline.events();
    // Must stop the test on a mismatch, because the loop and the events[7] check below index both
    // lists by position.
    ASSERT_EQ(events.size(), std::size(want));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, want[i].kind) << i;
        EXPECT_EQ(events[i].frame, want[i].frame) << i;
        EXPECT_FLOAT_EQ(events[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(events[i].y, want[i].y) << i;
        EXPECT_EQ(events[i].line, want[i].line) << i;
    }
    EXPECT_EQ(events[7].callback, "AvailAd");
    EXPECT_EQ(timeline.lastFrame(), 60);

    int taken = 0;
    // The bound is inclusive: two events on frame 30 and two on frame 31 make 4. Events are handed
    // out once, so repeating the call with the same frame adds nothing, and the later call
    // delivers the remaining 5.
    timeline.takeUntil(31, [&](const ScriptEvent&) { ++taken; });
    EXPECT_EQ(taken, 4);
    timeline.takeUntil(31, [&](const ScriptEvent&) { ++taken; });
    EXPECT_EQ(taken, 4);
    timeline.takeUntil(1000, [&](const ScriptEvent&) { ++taken; });
    EXPECT_EQ(taken, 9);
    EXPECT_TRUE(timeline.done());
}

using HostNames = testing_support::GameTest;

// Every name a `host` line accepts reaches a callback of the game.
TEST_F(HostNames, EveryScriptCallbackNameIsANativeCallback) {
    // The callbacks really run, one after another within the same fixture, so each must cope with
    // what the earlier ones left behind. The name is copied into a std::string because a
    // string_view need not end in a null character; the temporary lives until the call returns.
    for (std::string_view name : apps::hostCallbackNames())
        EXPECT_TRUE(game::callNativeCallback(std::string(name).c_str())) << name;
}
