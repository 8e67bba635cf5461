/*
 * Turns the text of an input script into events sorted by frame. loadScriptFile reads the file and
 * passes it to parseScript, which cuts it into lines, has parseScriptLine check each one and keeps
 * a running count of the events to come. The commands then go to the ScriptTimeline constructor,
 * which spreads each over its frames. frameOfTime does the rounding for both the count and the
 * timeline, so the two agree on the length of a drag.
 */
#include "apps/common/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/storage/FileUtils.h"

namespace apps {

namespace {

// The words are views into text, so they are valid only as long as the caller's buffer. Runs of
// blanks make no empty words: for "at 1  " the last pass finds i equal to start at the end and
// adds nothing.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The whole word must be one finite number: "12px" fails because ptr stops before end, and "inf",
// which from_chars accepts, fails the isfinite test. out may have been written even when the
// result is false.
bool parseNumber(std::string_view word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+') ++begin;  // from_chars takes no '+'
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Joins pieces of a message (GCC 12 warns falsely about `"text" + std::string`).
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out += p;
    return out;
}

std::string quoted(std::string_view word) {
    std::string out;
    out.reserve(word.size() + 2);
    out += '\'';
    out += word;
    out += '\'';
    return out;
}

// Reads words[first..first+count) as finite numbers into `out`.
bool readNumbers(const std::vector<std::string_view>& words, std::size_t first, std::size_t count,
                 const char* what, double* out, std::string& error) {
    // The words are indexed without a bounds check, so callers first compare the word count
    // through wantArgs. On failure out may be partly filled.
    for (std::size_t k = 0; k < count; ++k) {
        if (!parseNumber(words[first + k], out[k])) {
            error = join({what, ": ", quoted(words[first + k]), " is not a number"});
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<std::string_view>& hostCallbackNames() {
    static const std::vector<std::string_view> kNames = {
        "myCppFunction", "myInternetMessage", "AvailAd",           "NotAvailAd",
        "ShowBannerAd",  "HideBannerAd",      "initGameViaNative", "endGame",
    };
    return kNames;
}

const char* scriptKindName(ScriptCommand::Kind kind) {
    switch (kind) {
        case ScriptCommand::Kind::Tap:
            return "tap";
        case ScriptCommand::Kind::Drag:
            return "drag";
        case ScriptCommand::Kind::KeyBack:
            return "key";
        case ScriptCommand::Kind::Host:
            return "host";
        case ScriptCommand::Kind::Background:
            return "background";
        case ScriptCommand::Kind::Foreground:
            return "foreground";
    }
    return "?";
}

bool parseScriptLine(std::string_view text, int line, ScriptCommand& command, bool& empty,
                     std::string& error) {
    empty = false;
    // The cut comes before the split, so a comment may follow a word directly: "tap 5 6#x" leaves
    // "tap 5 6".
    if (std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    std::vector<std::string_view> words = splitWords(text);
    if (words.empty()) {
        empty = true;
        return true;
    }
    if (words[0] != "at") {
        error = join({"expected 'at T <action>', found ", quoted(words[0])});
        return false;
    }
    if (words.size() < 3) {
        error = "expected 'at T <action>': the time or the action is missing";
        return false;
    }
    // Work goes into a local command, so the caller's command stays untouched when a later check
    // fails.
    ScriptCommand c;
    c.line = line;
    if (!parseNumber(words[1], c.time) || c.time < 0 || c.time > kMaxScriptSeconds) {
        error = join({"the time ", quoted(words[1]), " is not a number of seconds from 0 to ",
                      std::to_string(int(kMaxScriptSeconds))});
        return false;
    }
    std::string_view verb = words[2];
    // The words left after "at", the time and the verb: "at 2.5 tap 10 20" has five words, so args
    // is 2.
    std::size_t args = words.size() - 3;
    auto wantArgs = [&](std::size_t n, const char* usage) {
        if (args == n) return true;
        error = quoted(verb);
        error += " takes ";
        error += usage;
        error += ", found ";
        error += std::to_string(args);
        error += args == 1 ? " word" : " words";
        return false;
    };
    if (verb == "tap") {
        double v[2];
        if (!wantArgs(2, "X Y") || !readNumbers(words, 3, 2, "tap", v, error)) return false;
        c.kind = ScriptCommand::Kind::Tap;
        c.x1 = c.x2 = float(v[0]);
        c.y1 = c.y2 = float(v[1]);
    } else if (verb == "drag") {
        double v[5];
        if (!wantArgs(5, "X1 Y1 X2 Y2 DURATION") || !readNumbers(words, 3, 5, "drag", v, error)) return false;
        // v[4] is the fifth argument, which is words[7] as the arguments start at index 3. Zero is
        // refused here, while a tiny duration is accepted and still gets one move in the timeline.
        if (v[4] <= 0 || v[4] > kMaxScriptSeconds) {
            error = join({"drag: the duration ", quoted(words[7]), " must be above 0 and at most ",
                          std::to_string(int(kMaxScriptSeconds))});
            return false;
        }
        c.kind = ScriptCommand::Kind::Drag;
        c.x1 = float(v[0]);
        c.y1 = float(v[1]);
        c.x2 = float(v[2]);
        c.y2 = float(v[3]);
        c.duration = v[4];
    } else if (verb == "key") {
        if (!wantArgs(1, "the key name 'back'")) return false;
        if (words[3] != "back") {
            error = join({"key: unknown key ", quoted(words[3]), " (only 'back')"});
            return false;
        }
        c.kind = ScriptCommand::Kind::KeyBack;
    } else if (verb == "host") {
        if (!wantArgs(1, "a callback name")) return false;
        const auto& names = hostCallbackNames();
        if (std::find(names.begin(), names.end(), words[3]) == names.end()) {
            error = join({"host: unknown callback ", quoted(words[3]), " (one of"});
            for (std::string_view n : names) {
                error += ' ';
                error += n;
            }
            error += ')';
            return false;
        }
        c.kind = ScriptCommand::Kind::Host;
        // Copied to a string because the words are views and the command may outlive the text.
        c.callback = std::string(words[3]);
    } else if (verb == "background" || verb == "foreground") {
        if (!wantArgs(0, "nothing")) return false;
        c.kind = verb == "background" ? ScriptCommand::Kind::Background : ScriptCommand::Kind::Foreground;
    } else {
        error = join({"unknown action ", quoted(verb), " (tap, drag, key, host, background, foreground)"});
        return false;
    }
    command = std::move(c);
    return true;
}

bool parseScript(std::string_view text, std::vector<ScriptCommand>& commands, ScriptError& error) {
    commands.clear();
    int line = 0;
    std::size_t events = 0;
    std::size_t pos = 0;
    // Each pass takes one line and pos then moves past its newline: for two lines of one letter
    // each it goes 0, 2, 4 and stops, as 4 exceeds the size 3. Empty text, or the rest after a
    // final newline, gives one blank line that adds no command.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++line;
        ScriptCommand command;
        bool empty = false;
        std::string message;
        if (!parseScriptLine(text.substr(pos, end - pos), line, command, empty, message)) {
            // Commands read before the bad line stay in the vector, so callers must go by the
            // return value.
            error = {line, message};
            return false;
        }
        if (!empty) {
            // What the command expands to: a drag is an event per frame.
            events += command.kind == ScriptCommand::Kind::Drag
                          ? std::size_t(std::max<int64_t>(1, frameOfTime(command.duration))) + 2
                          : 2;
            // Checked after each command, so an oversized script fails before its timeline is
            // built. A drag of 0.5 s counts 30 moves plus down and up, 32; one of a whole day
            // would count 5184002 and is refused. Commands that make a single event also count as
            // two, so the sum is an upper bound.
            if (events > kMaxScriptEvents) {
                error = {line, "the script expands to more than " + std::to_string(kMaxScriptEvents) +
                                   " events (long drags are an event per frame)"};
                return false;
            }
            commands.push_back(std::move(command));
        }
        pos = end + 1;
    }
    return true;
}

bool loadScriptFile(const std::string& path, std::vector<ScriptCommand>& commands, ScriptError& error) {
    engine::Bytes bytes;
    std::string why;
    if (!engine::FileUtils::readRegularFile(path, kMaxScriptBytes, bytes, why)) {
        error = {0, "cannot read the script file: " + why};
        return false;
    }
    return parseScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), commands,
                       error);
}

int64_t frameOfTime(double seconds) {
    // Rounds to the nearest frame: 0.02 s is 1.2 frames and gives 1, 0.03 s is 1.8 and gives 2.
    return std::llround(seconds * kFramesPerSecond);
}

ScriptTimeline::ScriptTimeline(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        int64_t f0 = frameOfTime(c.time);
        auto add = [&](ScriptEvent::Kind kind, int64_t frame, float x, float y, bool first) {
            ScriptEvent e;
            e.kind = kind;
            e.frame = frame;
            e.x = x;
            e.y = y;
            e.line = c.line;
            e.first = first;
            e.command = c.kind;
            if (kind == ScriptEvent::Kind::Host) e.callback = c.callback;
            events_.push_back(std::move(e));
        };
        switch (c.kind) {
            case ScriptCommand::Kind::Tap:
                add(ScriptEvent::Kind::TouchDown, f0, c.x1, c.y1, true);
                add(ScriptEvent::Kind::TouchUp, f0 + 1, c.x1, c.y1, false);
                break;
            case ScriptCommand::Kind::Drag: {
                // A duration under half a frame rounds to 0, so at least one step is forced: the
                // move to the end point still happens and the division below has no zero divisor.
                int64_t steps = std::max<int64_t>(1, frameOfTime(c.duration));
                add(ScriptEvent::Kind::TouchDown, f0, c.x1, c.y1, true);
                // k runs up to steps, so the last move lands on the end point. A drag at 1 s
                // lasting 0.2 s from x 0 to 120 has f0 60 and 12 steps: down in frame 60, x 60 in
                // frame 66, last move and up both in frame 72.
                for (int64_t k = 1; k <= steps; ++k) {
                    float a = float(k) / float(steps);
                    add(ScriptEvent::Kind::TouchMove, f0 + k, c.x1 + (c.x2 - c.x1) * a,
                        c.y1 + (c.y2 - c.y1) * a, false);
                }
                add(ScriptEvent::Kind::TouchUp, f0 + steps, c.x2, c.y2, false);
                break;
            }
            case ScriptCommand::Kind::KeyBack:
                add(ScriptEvent::Kind::KeyBack, f0, 0, 0, true);
                break;
            case ScriptCommand::Kind::Host:
                add(ScriptEvent::Kind::Host, f0, 0, 0, true);
                break;
            case ScriptCommand::Kind::Background:
                add(ScriptEvent::Kind::Background, f0, 0, 0, true);
                break;
            case ScriptCommand::Kind::Foreground:
                add(ScriptEvent::Kind::Foreground, f0, 0, 0, true);
                break;
        }
    }
    // By frame; within a frame by the order of the lines, each command's own events in order.
    std::stable_sort(events_.begin(), events_.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
        // The last move and the up of a drag have the same frame and line, so they compare equal
        // and only the stable sort keeps the up after the move.
        if (a.frame != b.frame) return a.frame < b.frame;
        return a.line < b.line;
    });
}

}  // namespace apps
