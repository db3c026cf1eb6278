#pragma once
// printf-style diagnostic lines. Every line goes to the trace, and also to the Android log
// on Android, or elsewhere to standard error when enabled.
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class LogPriority { Debug = 3, Info = 4, Warn = 5, Error = 6 };

// The game's own lines: default tag, info priority.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logTagged(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
std::string formatString(const char* format, va_list args);
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text from outside (a path, a script word) as a log line or message may show it: control
// bytes as \xNN, so a newline never splits a line and nothing reaches a terminal raw; past
// maxShown characters the rest is "...".
std::string printable(std::string_view text, std::size_t maxShown = std::string_view::npos);
// A path, the same way. A path itself only: a string or a literal would convert to either
// form, so they take the one above.
template <std::same_as<std::filesystem::path> Path>
std::string printable(const Path& path, std::size_t maxShown = std::string_view::npos) {
    return printable(std::string_view(path.native()), maxShown);
}

// On by default; hosts that print the trace turn it off.
void setLogToStderr(bool on);

}  // namespace engine
