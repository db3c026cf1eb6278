#pragma once
// Boots the game as the host would and plays a script of touches, keys, host calls and
// frames; everything observable comes out as trace lines.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/platform.h"
#include "hosts/headless/descriptor_io.h"

namespace headless {

struct Options {
    std::string store;  // settings file; empty: a fresh one in a temporary folder
    int width = 1024;   // window pixels
    int height = 768;
    std::string sizes;   // picture-size table; empty: every table in assets/sizes
    std::string assets;  // folder of PNG files whose headers give the sizes
    std::string start;   // screen class to run in place of the loading screen
};

// Parses the command-line options; returns false and sets error on a bad one.
bool parse_options(int argc, char** argv, Options& options, std::string& script, std::string& error);

// Longest script line; no command comes near it.
inline constexpr std::size_t kMaxScriptLine = 4096;
// No command may ask for more game time than this.
inline constexpr double kMaxGameSeconds = 24 * 60 * 60;

// Exit statuses: a bad line, option or input file; what the runner could not do.
inline constexpr int kBadInput = 2;
inline constexpr int kFailed = 1;

class Runner {
public:
    // Boots at once: start hook, context attributes, launch. One Runner at a time. When it
    // cannot (picture sizes unreadable, no folder for its own store, store held by another
    // process, no such start class) booted() is false and error() says why, with the exit
    // status in error_status().
    Runner(const Options& options, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // One script command; false with error set when the line is bad.
    bool execute(std::string_view line, std::string& error);
    // A whole script; returns the exit status: 0, kBadInput on a bad line or a script that
    // cannot be read, kFailed when the trace cannot be written or when the run's last store
    // write did not reach the disk (played to the end all the same); the message goes to err.
    // The script is tied to the trace while the run lasts: what was played is written out
    // before a read that waits.
    int run(ScriptReader& script, std::ostream& err);

    const std::string& store_path() const { return store_path_; }
    bool booted() const { return booted_; }
    const std::string& error() const { return error_; }
    int error_status() const { return error_status_; }

    // Design point to window pixels (origin top left), as a real touch would arrive.
    void touch(engine::TouchPhase phase, float x, float y);
    void frames(long count);
    void dump();

private:
    std::ostream& out_;
    std::string store_path_;
    std::string temp_dir_;
    bool booted_ = false;
    std::string error_;
    int error_status_ = 0;
};

}  // namespace headless
