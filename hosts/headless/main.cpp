// dravolincase-headless: plays a script against the game and prints the trace.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/trace.h"
#include "hosts/headless/runner.h"

int main(int argc, char** argv) {
    headless::Options options;
    std::string script_path, error;
    if (!headless::parse_options(argc, argv, options, script_path, error)) {
        std::cerr << "dravolincase-headless: " << error << '\n'
                  << "usage: dravolincase-headless [--script FILE] [--store FILE] [--window WxH]"
                     " [--sizes FILE | --assets DIR] [--start CLASS]\n";
        return 2;
    }
    std::ifstream file;
    if (!script_path.empty()) {
        std::error_code ec;
        // A folder opens like a file and then reads as an empty script.
        if (!std::filesystem::is_directory(script_path, ec)) file.open(script_path);
        if (!file.is_open()) {
            std::cerr << "dravolincase-headless: cannot read the script " << script_path << '\n';
            return headless::kBadInput;
        }
    } else if (struct stat st; fstat(STDIN_FILENO, &st) == -1) {
        // Closed, it would read as an empty script, or as the next file opened on descriptor 0.
        std::cerr << "dravolincase-headless: cannot read the script: standard input is closed\n";
        return headless::kBadInput;
    } else if (S_ISDIR(st.st_mode)) {
        // It would fail only at the first read, after the game has booted and written its store.
        std::cerr << "dravolincase-headless: cannot read the script: standard input is a folder\n";
        return headless::kBadInput;
    }
    std::ios::sync_with_stdio(false);
    // The trace streams to standard output; keeping it in memory too would only grow.
    engine::trace().setKeepLines(false);
    headless::Runner runner(options, std::cout);
    if (!runner.booted()) {
        std::cerr << "dravolincase-headless: " << runner.error() << '\n';
        return runner.error_status();
    }
    return runner.run(script_path.empty() ? std::cin : file, std::cerr);
}
