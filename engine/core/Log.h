#pragma once
// The engine's debug log: printf-style lines with a tag. The desktop build writes them to
// stderr; a sink can be installed to capture them (tests, the trace).
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

// Replaces the sink (null restores stderr). Returns the previous one.
LogSink setLogSink(LogSink sink);
// Also writes to stderr when a sink is installed (default true).
void setLogEcho(bool echo);
// The least level written to stderr (default Debug: every line). The desktop programs
// raise it to Warning unless asked to be verbose; a sink still sees every line.
void setLogEchoLevel(LogLevel least);

void logMessage(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace engine

// The game's debug log line, tag "main".
#define ENGINE_LOG(...) ::engine::logMessage(::engine::LogLevel::Debug, "main", __VA_ARGS__)
#define ENGINE_WARN(...) ::engine::logMessage(::engine::LogLevel::Warning, "engine", __VA_ARGS__)
#define ENGINE_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, "engine", __VA_ARGS__)
