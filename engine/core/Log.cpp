#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex g_mutex;
LogSink g_sink;
bool g_echo = true;
LogLevel g_echoLevel = LogLevel::Debug;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}
}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void setLogEcho(bool echo) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo = echo;
}

void setLogEchoLevel(LogLevel least) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echoLevel = least;
}

void logMessage(LogLevel level, const char* tag, const char* format, ...) {
    char stack[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(stack, sizeof stack, format, args);
    va_end(args);
    // Lines that fit the stack buffer are passed on from it (logging allocates nothing then).
    std::string text;
    std::string_view line;
    if (needed < 0) {
        line = format;
    } else if (static_cast<size_t>(needed) < sizeof stack) {
        line = std::string_view(stack, static_cast<size_t>(needed));
    } else {
        text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, copy);
        text.resize(static_cast<size_t>(needed));
        line = text;
    }
    va_end(copy);

    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) g_sink(level, tag, line);
    if ((!g_sink || g_echo) && level >= g_echoLevel)
        std::fprintf(stderr, "%s/%s: %.*s\n", levelName(level), tag, static_cast<int>(line.size()),
                     line.data());
}

}  // namespace engine
