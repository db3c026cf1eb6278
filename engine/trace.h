#pragma once
// Records everything observable (logs, sounds, host calls, store writes, scene changes)
// as "FRAME KIND DETAIL" lines, so a run can be replayed and compared.
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace {
public:
    static Trace& instance();

    void record(std::string_view kind, std::string_view detail);

    // Frames run so far; the scene manager advances it. Atomic: a host thread that flushes
    // the store records while the engine's thread runs frames.
    void setFrame(long frame) { frame_.store(frame, std::memory_order_relaxed); }
    long frame() const { return frame_.load(std::memory_order_relaxed); }

    // Lines are kept in memory (tests read them) and optionally passed on live.
    void setSink(std::function<void(const std::string&)> sink);
    void setKeepLines(bool keep);
    const std::vector<std::string>& lines() const { return lines_; }
    void clear();

private:
    std::atomic<long> frame_ = 0;
    bool keep_ = true;
    std::function<void(const std::string&)> sink_;
    std::vector<std::string> lines_;
    std::mutex mutex_;
};

inline Trace& trace() { return Trace::instance(); }

}  // namespace engine
