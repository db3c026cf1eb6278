/*
 * Formats each event before locking, then passes it on and stores it under one mutex, so sink and
 * kept lines share one order.
 */
#include "engine/trace.h"

namespace engine {

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

void Trace::record(std::string_view kind, std::string_view detail) {
    std::string line = std::to_string(frame());
    line += ' ';
    line += kind;
    line += ' ';
    line += detail;
    std::lock_guard lock(mutex_);
    // Runs with mutex_ held, so a sink must not call record, clear or the setters itself.
    if (sink_) sink_(line);
    if (keep_) lines_.push_back(std::move(line));
}

void Trace::setSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void Trace::setKeepLines(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
}

void Trace::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    // Only lines and frame reset; sink_ and keep_ stay.
    setFrame(0);
}

}  // namespace engine
