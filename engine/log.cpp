/*
 * Formats a line, then emit() sends it to the platform's output and, in all cases, to the trace.
 * The stderr switch therefore never affects what the trace holds.
 */
#include "engine/log.h"

#include <cstdio>
#include <vector>

#include "engine/trace.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
bool g_stderr = true;

void emit(LogPriority priority, const char* tag, const std::string& text) {
#ifdef __ANDROID__
    // The enum's numbers go straight through, so they must match Android's own priorities.
    __android_log_write(static_cast<int>(priority), tag, text.c_str());
#else
    (void)priority;
    if (g_stderr) std::fprintf(stderr, "%s: %s\n", tag, text.c_str());
#endif
    trace().record("log", text);
}
}  // namespace

std::string formatString(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list; the writing pass below needs args untouched.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format error and an empty result both give an empty string.
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatString(format, args);
    va_end(args);
    return s;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatString(format, args);
    va_end(args);
    emit(LogPriority::Info, "dravolincase", s);
}

void logTagged(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatString(format, args);
    va_end(args);
    emit(priority, tag, s);
}

std::string printable(std::string_view text, std::size_t maxShown) {
    std::string shown;
    std::size_t i = 0;
    // The limit is tested before each byte, so an escape stays whole and may overrun it: with
    // maxShown 4, "abc" and a newline give abc\x0a, 7 characters.
    for (; i < text.size() && shown.size() < maxShown; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for control bytes.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
        } else {
            shown += text[i];
        }
    }
    return i == text.size() ? shown : shown + "...";
}

void setLogToStderr(bool on) { g_stderr = on; }

}  // namespace engine
