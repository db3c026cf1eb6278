// dravolincase-headless: plays a script against the game and prints the trace.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <ostream>

#include "engine/log.h"
#include "engine/trace.h"
#include "hosts/headless/descriptor_io.h"
#include "hosts/headless/runner.h"

namespace {

// Why standard input can never give a script, or empty when it may. Asked before the game
// boots: a failing first read would come after the store was written.
std::string unreadable_stdin() {
    struct stat st {};
    // Closed, it would read as an empty script, or as the next file opened on descriptor 0.
    if (fstat(STDIN_FILENO, &st) == -1) return "standard input is closed";
    if (S_ISDIR(st.st_mode)) return "standard input is a folder";
    // A read of no bytes asks without taking any input: opened write-only, it fails.
    char none[1];
    if (read(STDIN_FILENO, none, 0) == -1 && errno != EAGAIN && errno != EINTR) {
        const char* why = std::strerror(errno);
        return std::string("standard input cannot be read (") + why + ")";
    }
    // A socket with no peer (listening, or never connected) answers that read, and fails or
    // waits forever at the first real one.
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (S_ISSOCK(st.st_mode) && getpeername(STDIN_FILENO, reinterpret_cast<sockaddr*>(&peer), &size) == -1 &&
        errno == ENOTCONN)
        return "standard input is a socket that is not connected";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    headless::Options options;
    std::string script_path, error;
    if (!headless::parse_options(argc, argv, options, script_path, error)) {
        std::cerr << "dravolincase-headless: " << error << '\n'
                  << "usage: dravolincase-headless [--script FILE] [--store FILE] [--window WxH]"
                     " [--sizes FILE | --assets DIR] [--start CLASS]\n";
        return 2;
    }
    int script_fd = STDIN_FILENO;
    struct stat script_file {};
    if (!script_path.empty()) {
        script_fd = ::open(script_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        // A folder opens like a file and then reads as an empty script.
        if (script_fd < 0 || ::fstat(script_fd, &script_file) != 0 || S_ISDIR(script_file.st_mode)) {
            std::cerr << "dravolincase-headless: cannot read the script " << engine::printable(script_path) << '\n';
            return headless::kBadInput;
        }
    } else if (const std::string why = unreadable_stdin(); !why.empty()) {
        std::cerr << "dravolincase-headless: cannot read the script: " << why << '\n';
        return headless::kBadInput;
    }
    headless::ScriptReader script(script_fd, headless::kMaxScriptLine);
    // A file's first read is tried before boot, as its open is; a FIFO's would wait for its writer.
    if (S_ISREG(script_file.st_mode) && !script.readAhead()) {
        std::cerr << "dravolincase-headless: cannot read the script " << engine::printable(script_path) << " ("
                  << std::strerror(script.error()) << ")\n";
        return headless::kBadInput;
    }
    // The trace streams to standard output; keeping it in memory too would only grow.
    engine::trace().setKeepLines(false);
    headless::DescriptorOutBuf trace_buf(STDOUT_FILENO);
    std::ostream trace_out(&trace_buf);
    // A message comes after the trace that led to it, as it happened, where both reach one reader.
    const headless::TiedFor tied(std::cerr, trace_out);
    headless::Runner runner(options, trace_out);
    if (!runner.booted()) {
        std::cerr << "dravolincase-headless: " << runner.error() << '\n';
        return runner.error_status();
    }
    return runner.run(script, std::cerr);
}
