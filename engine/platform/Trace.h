#pragma once
// The trace: one switchable stream of events as JSON Lines, for tests and the headless runner.
//
// Each line is one JSON object: {"t":<seconds>,"ev":"<type>", ...fields}. "t" is the time of
// the clock set with setClock (the director's simulated time), 0 until one is set. The stream
// is off until a file or a sink is set; while it is off, building an event costs nothing.
//
//     trace::Event("effect.play").str("file", name).flag("loop", loop).integer("id", id);
//
// The event is written when the Event object goes out of scope. Events the engine writes:
//   music.play {file,loop}  music.pause  music.resume  music.stop  effect.play {file,loop,id}
//   effect.stop {id}  effect.stopAll  effect.pauseAll  effect.resumeAll  audio.end
//   settings.set {key,type,value}  settings.flush {keys,bytes,ok}  file.write {name,bytes,ok}
//   http.request {url,tag}  http.complete {url,tag,code,success,bytes}  http.dropped {url,tag}
//   host.call {class,method,signature,args,found}  url.open {url,opened}
//   messageBox {title,message}
// The game adds its own types (scene run/replace, quit, ...). Safe to use from any thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::trace {

using Sink = std::function<void(std::string_view line)>;

// Writes the stream to a file (truncated). Returns false when the file cannot be opened or
// something other than a regular file is at `path` (a device or FIFO is never written to).
bool openFile(const std::string& path);
// Whether a line of the file opened last could not be written (or its close failed).
bool writeFailed();
// Sends every line to a sink instead (null turns the stream off).
void setSink(Sink sink);
// Turns the stream off and closes the file.
void close();
bool enabled();
// The time stamp source, in seconds (null: 0).
void setClock(std::function<double()> clock);

class Event {
  public:
    explicit Event(std::string_view type);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    Event& str(std::string_view key, std::string_view value);
    Event& integer(std::string_view key, long long value);
    Event& number(std::string_view key, double value);
    Event& flag(std::string_view key, bool value);
    Event& strings(std::string_view key, const std::vector<std::string>& values);

  private:
    void key(std::string_view name);
    std::string line_;
    bool on_;
};

// Appends `text` to `out` as a JSON string literal (quotes included).
void appendJsonString(std::string& out, std::string_view text);

// Collects the stream in memory while alive (tests). Restores "off" when destroyed.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<std::string> lines() const;
    // The lines whose "ev" is `type`.
    std::vector<std::string> ofType(std::string_view type) const;
    void clear();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine::trace
