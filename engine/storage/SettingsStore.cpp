/*
 * Keeps typed settings in a sorted map and mirrors them to one text file. The constructor loads
 * the file through load, parse and readLine, then registers a frame-end hook. Setters change the
 * map and raise dirty_ only when something really differs; the hook, an explicit flush() or the
 * destructor then writes the whole map through serialize. writable_ guards the file on disk: once
 * setAside has failed to move an unusable file away, flush refuses to write for the rest of the
 * store's life.
 */
#include "engine/storage/SettingsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/LogText.h"
#include "engine/platform/Trace.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// load compares the first line with this text exactly, so changing it makes existing files count
// as foreign and get moved aside.
constexpr std::string_view kHeader = "popcorn-settings 1";

std::unique_ptr<SettingsStore>& instanceSlot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Tabs separate fields and '\n' ends a record, so neither may appear raw in a key or string.
// Escaping the backslash too keeps the step reversible: a real tab becomes the two characters \t,
// while a typed backslash and t become \\t.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// Reverses appendEscaped. On false, out holds the part decoded so far, so the caller must not use
// it.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is an error.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool parseInt(const std::string& text, int& out) {
    // strtol turns "" into 0 with end already on the terminator, so without this test an empty
    // field would pass as a valid 0.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing text such as "12abc". The explicit range is needed where long
    // has 64 bits: 2147483648 converts there without an error but does not fit an int.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return errno == 0 && *end == '\0';
}

}  // namespace

// The writable path is read only when the store is created; a later change of it has no effect
// until resetInstance.
SettingsStore& SettingsStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<SettingsStore>(FileUtils::getInstance().getWritablePath() + "settings.txt");
    return *slot;
}

// Destroys the store, so references obtained earlier from getInstance dangle.
void SettingsStore::resetInstance() {
    instanceSlot().reset();
}

// load leaves dirty_ false, so a store that is only read never rewrites its file. The hook
// captures this, which stays valid because the class cannot be copied and the destructor removes
// the hook.
SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    load();
    hook_ = addFrameEndHook([this] {
        if (!dirty_ || !writable_) return;
        // After a failed write, the next 60 frame ends with pending changes only count down and
        // the one after them tries again. A direct flush() ignores this wait.
        if (retryWait_ > 0) {
            --retryWait_;
            return;
        }
        if (!flush()) retryWait_ = kRetryFrames;
    });
}

SettingsStore::~SettingsStore() {
    // The hook goes first, so it cannot run on a store being destroyed. A flush that fails here
    // has no later retry.
    removeFrameEndHook(hook_);
    if (dirty_) flush();
}

// std::less<> lets the map compare a string_view directly, without building a std::string for each
// lookup.
const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool SettingsStore::has(std::string_view key) const {
    return find(key) != nullptr;
}

bool SettingsStore::getBool(std::string_view key) const {
    const Value* v = find(key);
    return v && std::holds_alternative<bool>(*v) ? std::get<bool>(*v) : false;
}

// Types are not converted: a key stored with setBool(key, true) reads 0 here, not 1.
int SettingsStore::getInt(std::string_view key) const {
    const Value* v = find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
    const Value* v = find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}

std::string SettingsStore::getString(std::string_view key) const {
    const Value* v = find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

template <class T>
void SettingsStore::set(std::string_view key, T value) {
    // Traced before the comparison, so sets that change nothing show up too, and before value is
    // moved from below.
    if (trace::enabled()) {
        trace::Event event("settings.set");
        event.str("key", key);
        if constexpr (std::is_same_v<T, bool>) {
            event.str("type", "bool").flag("value", value);
        } else if constexpr (std::is_same_v<T, int>) {
            event.str("type", "int").integer("value", value);
        } else if constexpr (std::is_same_v<T, float>) {
            event.str("type", "float").number("value", value);
        } else {
            event.str("type", "string").str("value", value);
        }
    }
    // Both type and value must match for a set to count as unchanged. Setting int 1 over bool true
    // replaces the entry and marks the store dirty, while setting int 1 over int 1 causes no
    // write.
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Value(std::move(value)));
        dirty_ = true;
    } else if (!(std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value)) {
        it->second = std::move(value);
        dirty_ = true;
    }
}

void SettingsStore::setBool(std::string_view key, bool value) {
    set<bool>(key, value);
}
void SettingsStore::setInt(std::string_view key, int value) {
    set<int>(key, value);
}
void SettingsStore::setFloat(std::string_view key, float value) {
    set<float>(key, value);
}
void SettingsStore::setString(std::string_view key, std::string_view value) {
    set<std::string>(key, std::string(value));
}

// Map order makes the output sorted by key, so equal contents give equal bytes. An int 3 under
// "lives" becomes i, tab, lives, tab, 3, and the file then closes with "end 1".
std::string SettingsStore::serialize() const {
    std::string out;
    out.reserve(64 + values_.size() * 40);
    out += kHeader;
    out += '\n';
    char buf[48];
    for (const auto& [key, value] : values_) {
        if (std::holds_alternative<bool>(value)) {
            out += "b\t";
        } else if (std::holds_alternative<int>(value)) {
            out += "i\t";
        } else if (std::holds_alternative<float>(value)) {
            out += "f\t";
        } else {
            out += "s\t";
        }
        appendEscaped(out, key);
        out += '\t';
        if (std::holds_alternative<bool>(value)) {
            out += std::get<bool>(value) ? '1' : '0';
        } else if (std::holds_alternative<int>(value)) {
            out += std::to_string(std::get<int>(value));
        } else if (std::holds_alternative<float>(value)) {
            // Nine significant digits are enough to restore any finite float exactly: 0.1f is
            // written as 0.100000001.
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(std::get<float>(value)));
            out += buf;
        } else {
            appendEscaped(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    // Lets parse notice a file cut off exactly between two lines, where every remaining line still
    // looks whole.
    out += "end " + std::to_string(values_.size()) + "\n";
    return out;
}

bool SettingsStore::flush() {
    // Tested before writable_, so a store that cannot write still reports success while nothing is
    // pending.
    if (!dirty_) return true;
    if (!writable_) return false;
    std::string data = serialize();
    bool ok = FileUtils::writeFileAtomic(path_, data.data(), data.size());
    trace::Event("settings.flush")
        .integer("keys", static_cast<long long>(values_.size()))
        .integer("bytes", static_cast<long long>(data.size()))
        .flag("ok", ok);
    // dirty_ is cleared only after a successful write, which is what keeps failed changes queued
    // for the hook.
    if (ok) {
        dirty_ = false;
        ++writes_;
    }
    return ok;
}

void SettingsStore::setAside(const char* why) {
    // A name no earlier copy has: "<file>.corrupt-<unix time>", then "-2", "-3", ... so a
    // second damage within the same second keeps the first copy.
    const std::string base = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    struct stat info {};
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name. Names
    // run from the bare base through "-2" up to "-1000".
    for (int n = 2; ::lstat(aside.c_str(), &info) == 0 && n <= kMaxAsideCopies; ++n)
        aside = base + "-" + std::to_string(n);
    const char* failure = "no free name";
    // The loop also stops at its limit or on another lstat error, so the name is confirmed free
    // here; rename would silently replace an existing file.
    if (::lstat(aside.c_str(), &info) != 0 && errno == ENOENT) {
        if (std::rename(path_.c_str(), aside.c_str()) == 0) {
            ENGINE_ERROR("settings file %s %s; kept as %s, starting with empty settings", path_.c_str(), why,
                         aside.c_str());
            return;
        }
        failure = std::strerror(errno);
    }
    // Nothing sets this back to true, so the file left in place is not overwritten by this store.
    writable_ = false;
    ENGINE_ERROR(
        "settings file %s %s and cannot be moved aside (%s); starting with empty settings, which "
        "are not saved",
        path_.c_str(), why, failure);
}

// The order of checks matters: type and size come from stat before the file is opened, since
// opening a FIFO could block and a huge file would be read into memory. A missing file is no error
// and leaves the store empty and writable.
void SettingsStore::load() {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        if (errno == ENOENT) return;  // a first run
        const std::string why = std::string("cannot be examined (") + std::strerror(errno) + ")";
        setAside(why.c_str());
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        setAside("is not a regular file");
        return;
    }
    const std::string tooLarge = "is larger than " + std::to_string(kMaxFileBytes) + " bytes and is not read";
    if (std::uint64_t(info.st_size) > kMaxFileBytes) {
        setAside(tooLarge.c_str());
        return;
    }
    Bytes bytes;
    if (!FileUtils::readFile(path_, bytes)) {
        // Relies on errno still holding the reason for the failed readFile.
        if (errno == ENOENT) return;  // removed in between
        const std::string why = std::string("cannot be read (") + std::strerror(errno) + ")";
        setAside(why.c_str());
        return;
    }
    // Checked again because the file may have grown between stat and the read.
    if (bytes.size() > kMaxFileBytes) {
        setAside(tooLarge.c_str());
        return;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The header must end in '\n', so an empty file is also set aside.
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos || text.substr(0, headerEnd) != kHeader) {
        setAside("is not a settings file (its first line is not \"popcorn-settings 1\")");
        return;
    }
    parse(text.substr(headerEnd + 1));
}

void SettingsStore::parse(std::string_view text) {
    // Line by line: a line that cannot be read costs only its own value.
    std::size_t lineNo = 1, keyLines = 0, skipped = 0;
    // Becomes true only on reaching a complete end line; a file without one is reported as damaged
    // even if every line was readable.
    bool ended = false;
    std::string key, value;
    // Counts every skipped line but logs only the first kMaxLoggedLines, so a badly damaged file
    // does not flood the log.
    auto skip = [&](std::string_view line, const char* why) {
        if (++skipped <= kMaxLoggedLines)
            ENGINE_WARN("settings file %s, line %zu %s; skipped: \"%s\"", path_.c_str(), lineNo, why,
                        printableForLog(line).c_str());
    };
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // A line without '\n' is dropped even if it looks complete: an int ending in 12 may be the
        // start of 123.
        if (nl == std::string_view::npos) {
            skip(line, "is cut off");
            break;
        }
        // Cannot be mistaken for a setting, whose second character is a tab.
        if (line.starts_with("end ")) {
            ended = true;
            if (std::string(line.substr(4)) != std::to_string(keyLines))
                ENGINE_WARN("settings file %s: the end line counts %s values, %zu lines were found",
                            path_.c_str(), printableForLog(line.substr(4)).c_str(), keyLines);
            if (!text.empty())
                ENGINE_WARN("settings file %s: %zu bytes after the end line are ignored", path_.c_str(),
                            text.size());
            break;
        }
        // Counts unreadable lines too, because the end line counted them when the file was
        // written.
        ++keyLines;
        if (const char* why = readLine(line, key, value)) skip(line, why);
    }
    if (skipped > kMaxLoggedLines)
        ENGINE_WARN("settings file %s: %zu more unreadable lines skipped", path_.c_str(),
                    skipped - kMaxLoggedLines);
    if (!ended) ENGINE_WARN("settings file %s has no end line: it may have been cut off", path_.c_str());
    // A wrong count alone gives the warning above but does not class the file as damaged.
    if (skipped > 0 || !ended)
        ENGINE_ERROR("settings file %s is damaged: %zu lines cannot be read; the other %zu values are kept",
                     path_.c_str(), skipped, values_.size());
}

// The reasons returned are string literals, so the caller need not copy or free them. Nothing is
// stored unless the whole line is good, and a repeated key takes its last good value.
const char* SettingsStore::readLine(std::string_view line, std::string& key, std::string& value) {
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    // The type is one character, so the first tab must be at index 1. For i, tab, lives, tab, 3
    // the second tab is at 7, the key is the 5 characters from 2, and the value starts at 8.
    if (t1 != 1 || t2 == std::string_view::npos) return "is not \"<type>\\t<key>\\t<value>\"";
    if (!unescape(line.substr(2, t2 - 2), key) || !unescape(line.substr(t2 + 1), value))
        return "holds a bad escape";
    const char type = line[0];
    if (type == 'b' && (value == "0" || value == "1")) {
        values_[key] = value == "1";
    } else if (int i = 0; type == 'i' && parseInt(value, i)) {
        values_[key] = i;
    } else if (float f = 0; type == 'f' && parseFloat(value, f)) {
        values_[key] = f;
    } else if (type == 's') {
        values_[key] = value;
    } else {
        // Reached by a known type whose value failed its check, or by a type letter that no branch
        // handles.
        return type == 'b' || type == 'i' || type == 'f' ? "holds a value out of range or of another type"
                                                         : "has an unknown type";
    }
    return nullptr;
}

}  // namespace engine
