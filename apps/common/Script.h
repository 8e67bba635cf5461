#pragma once
// Timed input for the headless runner: one command per line,
//
//   at T tap X Y                      a finger down at (X, Y), up one frame later
//   at T drag X1 Y1 X2 Y2 DURATION    down at the start, moved every frame, up at the end
//   at T key back                     the back key (pressed and released)
//   at T host CALLBACK                a native callback of the host, by its short name
//   at T background                   the application leaves the foreground
//   at T foreground                   and returns to it
//
// T and DURATION are seconds of the simulated clock; points are surface pixels with y up.
// '#' starts a comment that runs to the end of the line; blank lines are ignored. Commands
// may come in any order: they run by time, lines of the same time in file order.
//
// A ScriptTimeline turns the commands into the events of each 1/60 s frame: an event of
// time T belongs to frame round(T * 60), and is applied before that frame is stepped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace apps {

struct ScriptCommand {
    enum class Kind { Tap, Drag, KeyBack, Host, Background, Foreground };
    Kind kind = Kind::Tap;
    double time = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double duration = 0;
    std::string callback;  // Host
    int line = 0;          // 1-based line of the script
};

struct ScriptError {
    int line = 0;  // 1-based
    std::string message;
};

// The short names a `host` line accepts (those of game::callNativeCallback).
const std::vector<std::string_view>& hostCallbackNames();

// Parses one line. Returns true with `command` filled, or true with `empty` set for a blank
// or comment line; false with `error` set for a malformed line.
bool parseScriptLine(std::string_view text, int line, ScriptCommand& command, bool& empty,
                     std::string& error);
// Parses a whole script; stops at the first malformed line.
bool parseScript(std::string_view text, std::vector<ScriptCommand>& commands, ScriptError& error);
// Reads and parses a file (a file that cannot be read, is not a regular file or is larger
// than kMaxScriptBytes is an error of line 0).
bool loadScriptFile(const std::string& path, std::vector<ScriptCommand>& commands, ScriptError& error);

constexpr int kFramesPerSecond = 60;
// Limits of a script and of the runner's times: times and durations of at most a day of
// the simulated clock, a script file of at most kMaxScriptBytes, and at most
// kMaxScriptEvents events once drags are spread over their frames.
constexpr double kMaxScriptSeconds = 86400;
constexpr std::size_t kMaxScriptBytes = 1u << 20;
constexpr std::size_t kMaxScriptEvents = 1000000;
// The frame an event of time `seconds` belongs to.
int64_t frameOfTime(double seconds);

struct ScriptEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, KeyBack, Host, Background, Foreground };
    Kind kind = Kind::TouchDown;
    int64_t frame = 0;
    float x = 0, y = 0;  // touches: surface pixels, y up
    int line = 0;        // the command it comes from
    bool first = false;  // the command's first event
    ScriptCommand::Kind command = ScriptCommand::Kind::Tap;
    std::string callback;  // Host
};

class ScriptTimeline {
  public:
    ScriptTimeline() = default;
    explicit ScriptTimeline(const std::vector<ScriptCommand>& commands);

    // The events of frames up to and including `frame` not yet taken, in order.
    template <class Fn>
    void takeUntil(int64_t frame, Fn&& fn) {
        while (next_ < events_.size() && events_[next_].frame <= frame) fn(events_[next_++]);
    }
    bool done() const { return next_ >= events_.size(); }
    // The frame of the last event (0 without events).
    int64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    const std::vector<ScriptEvent>& events() const { return events_; }

  private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
};

// One word for a command's kind ("tap", "drag", ...), for logs and the trace.
const char* scriptKindName(ScriptCommand::Kind kind);

}  // namespace apps
