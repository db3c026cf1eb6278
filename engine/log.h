#pragma once
// printf-style diagnostic lines. Every line goes to the trace, and also to the Android log
// on Android, or elsewhere to standard error when enabled.
#include <cstdarg>
#include <string>

namespace engine {

enum class LogPriority { Debug = 3, Info = 4, Warn = 5, Error = 6 };

// The game's own lines: default tag, info priority.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logTagged(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
std::string formatString(const char* format, va_list args);
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// On by default; hosts that print the trace turn it off.
void setLogToStderr(bool on);

}  // namespace engine
