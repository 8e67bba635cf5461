#pragma once
// The key-value settings store: bool, int, float and string values by key.
//
// An absent key, or a key that holds another type than the one asked for, reads false, 0,
// 0.0 or "". Sets change memory at once; every set of a frame is written together at the end
// of that frame (a frame-end hook), and flush() writes at once (entering the background,
// exit). A write goes to a temporary file that is flushed to disk and renamed over the old
// one, so a crash leaves the old or the new file, never a mixture.
//
// Reading is line by line: a line that cannot be read (no tabs, a bad escape, an int out of
// range, an unknown type, a last line cut off) is logged and skipped, and every other value
// is kept. Only a file that is not a settings file at all (its first line is not the header)
// is moved aside, to "<file>.corrupt-<unix time>" (then "-2", "-3", ... so no earlier copy
// is ever overwritten), logged, and the store starts empty. So is one that cannot be read at
// all (permission denied, an I/O error: anything but "not found"), one larger than
// kMaxFileBytes (never read), and a settings path that is not a regular file (a FIFO, a
// directory, a device), which is never opened. When such a file cannot be moved aside the
// store never writes: nothing that could not be read is written over.
//
// File format (text, UTF-8): the line "popcorn-settings 1", one line per key
// "<type>\t<key>\t<value>" (type b, i, f or s; '\\', tab and line breaks escaped), and the
// line "end <count>".
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/MainThread.h"

namespace engine {

class SettingsStore {
  public:
    static constexpr int kRetryFrames = 60;
    // The game's file holds a few hundred short values (about 10 KB).
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    // The game's store: "settings.txt" in the writable directory, opened on first use.
    static SettingsStore& getInstance();
    // Drops the game's store (flushing it first); the next getInstance opens it again.
    static void resetInstance();

    // A store on the given file; registers its frame-end hook.
    explicit SettingsStore(std::string path);
    ~SettingsStore();  // flushes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBool(std::string_view key) const;
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool has(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Writes pending changes now. Returns false when the write failed: the changes stay in
    // memory and pending, and frame ends try again every kRetryFrames frames (not every
    // frame, so a full disk does not fill the log).
    bool flush();
    bool dirty() const { return dirty_; }
    // False when the file found at start could neither be read nor moved aside.
    bool writable() const { return writable_; }
    // How many times the file has been written (measures, tests).
    int writeCount() const { return writes_; }
    const std::string& path() const { return path_; }

  private:
    using Value = std::variant<bool, int, float, std::string>;
    template <class T>
    void set(std::string_view key, T value);
    const Value* find(std::string_view key) const;
    void load();
    // The lines after the header, into values_.
    void parse(std::string_view text);
    // One "<type>\t<key>\t<value>" line into values_; null, or why it cannot be read.
    const char* readLine(std::string_view line, std::string& key, std::string& value);
    static constexpr std::size_t kMaxLoggedLines = 10;
    static constexpr int kMaxAsideCopies = 1000;
    // Moves the file that could not be read aside; false (writes off) when that fails.
    void setAside(const char* why);
    std::string serialize() const;

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool writable_ = true;
    int writes_ = 0;
    int retryWait_ = 0;
    FrameHookId hook_ = 0;
};

}  // namespace engine
