/*
 * Builds JSON lines piece by piece in Event objects and writes each finished line to one output, a
 * sink or a file. The constructor writes the time and type, the field methods append, and the
 * destructor closes the object and sends it. g_mutex guards the output and the clock, and is held
 * while a sink or the clock runs, so neither may create events or call the functions here that
 * lock it. Capture installs a sink that stores lines in memory.
 */
#include "engine/platform/Trace.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine::trace {
namespace {
std::mutex g_mutex;
// Atomic so that enabled() needs no lock; the destructor of Event looks at the output again under
// g_mutex.
std::atomic<bool> g_on{false};
Sink g_sink;
std::FILE* g_file = nullptr;
std::function<double()> g_clock;
bool g_writeFailed = false;

// The caller must hold g_mutex, which cannot be locked twice by one thread.
void closeLocked() {
    if (g_file && std::fclose(g_file) != 0) g_writeFailed = true;
    g_file = nullptr;
    g_sink = nullptr;
    g_on = false;
}
}  // namespace

bool openFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    closeLocked();
    // Reset after closeLocked(), so a failed close of the previous file does not count against the
    // new one.
    g_writeFailed = false;
    // Only a regular file or a new name: a device or a FIFO is never written to.
    struct stat st {};
    // stat() fails with ENOENT for a new name, which is accepted; any other failure returns false
    // with the stream off.
    if (::stat(path.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT) return false;
    g_file = std::fopen(path.c_str(), "w");
    g_on = g_file != nullptr;
    return g_on;
}

bool writeFailed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_writeFailed;
}

void setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    closeLocked();
    g_sink = std::move(sink);
    g_on = static_cast<bool>(g_sink);
}

void close() {
    std::lock_guard<std::mutex> lock(g_mutex);
    closeLocked();
}

bool enabled() {
    return g_on.load(std::memory_order_relaxed);
}

void setClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clock = std::move(clock);
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// on_ is fixed here, so an event begun while the stream is off stays silent even if it is turned
// on before the end.
Event::Event(std::string_view type) : on_(enabled()) {
    if (!on_) return;
    line_.reserve(128);
    line_ = "{\"t\":";
    double t = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_clock) t = g_clock();
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", t);
    line_ += buf;
    line_ += ",\"ev\":";
    appendJsonString(line_, type);
}

Event::~Event() {
    if (!on_) return;
    line_ += '}';
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(line_);
    } else if (g_file) {
        bool ok = std::fwrite(line_.data(), 1, line_.size(), g_file) == line_.size();
        // fputc comes first in the condition so that the newline is attempted even after a short
        // write.
        ok = std::fputc('\n', g_file) != EOF && ok;
        if (std::fflush(g_file) != 0 || !ok) g_writeFailed = true;
    }
}

void Event::key(std::string_view name) {
    line_ += ',';
    appendJsonString(line_, name);
    line_ += ':';
}

Event& Event::str(std::string_view k, std::string_view value) {
    if (!on_) return *this;
    key(k);
    appendJsonString(line_, value);
    return *this;
}

Event& Event::integer(std::string_view k, long long value) {
    if (!on_) return *this;
    key(k);
    line_ += std::to_string(value);
    return *this;
}

Event& Event::number(std::string_view k, double value) {
    if (!on_) return *this;
    key(k);
    // JSON has no infinity or NaN.
    if (!std::isfinite(value)) {
        line_ += "null";
        return *this;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", value);
    line_ += buf;
    return *this;
}

Event& Event::flag(std::string_view k, bool value) {
    if (!on_) return *this;
    key(k);
    line_ += value ? "true" : "false";
    return *this;
}

Event& Event::strings(std::string_view k, const std::vector<std::string>& values) {
    if (!on_) return *this;
    key(k);
    line_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) line_ += ',';
        appendJsonString(line_, values[i]);
    }
    line_ += ']';
    return *this;
}

struct Capture::State {
    std::mutex mutex;
    std::vector<std::string> lines;
};

Capture::Capture() : state_(std::make_shared<State>()) {
    // The sink holds the state by shared_ptr, not through this, so it does not depend on the
    // Capture's lifetime.
    auto state = state_;
    setSink([state](std::string_view line) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->lines.emplace_back(line);
    });
}

Capture::~Capture() {
    close();
}

std::vector<std::string> Capture::lines() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->lines;
}

std::vector<std::string> Capture::ofType(std::string_view type) const {
    // The needle includes the closing quote, so "http" does not match "http.request". Text inside
    // a value cannot match, as its quotes are escaped with a backslash.
    std::string needle = ",\"ev\":";
    appendJsonString(needle, type);
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const auto& line : state_->lines) {
        auto pos = line.find(needle);
        if (pos != std::string::npos &&
            (line.size() > pos + needle.size() &&
             (line[pos + needle.size()] == ',' || line[pos + needle.size()] == '}')))
            out.push_back(line);
    }
    return out;
}

void Capture::clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine::trace
