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

void logMessage(LogLevel level, const char* tag, const char* format, ...) {
    char stack[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(stack, sizeof stack, format, args);
    va_end(args);
    std::string text;
    if (needed < 0) {
        text = format;
    } else if (static_cast<size_t>(needed) < sizeof stack) {
        text.assign(stack, static_cast<size_t>(needed));
    } else {
        text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, copy);
        text.resize(static_cast<size_t>(needed));
    }
    va_end(copy);

    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) g_sink(level, tag, text);
    if (!g_sink || g_echo) std::fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, text.c_str());
}

}  // namespace engine
