#pragma once
// Records everything observable (logs, sounds, host calls, store writes, scene changes)
// as "FRAME KIND DETAIL" lines, so a run can be replayed and compared.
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

    // Frames run so far; the scene manager advances it.
    void setFrame(long frame) { frame_ = frame; }
    long frame() const { return frame_; }

    // Lines are kept in memory (tests read them) and optionally passed on live.
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
    void setKeepLines(bool keep) { keep_ = keep; }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear();

private:
    long frame_ = 0;
    bool keep_ = true;
    std::function<void(const std::string&)> sink_;
    std::vector<std::string> lines_;
    std::mutex mutex_;
};

inline Trace& trace() { return Trace::instance(); }

}  // namespace engine
