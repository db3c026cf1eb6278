// dravolincase-headless: plays a script against the game and prints the trace.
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
        file.open(script_path);
        if (!file) {
            std::cerr << "dravolincase-headless: cannot read " << script_path << '\n';
            return 2;
        }
    }
    std::ios::sync_with_stdio(false);
    // The trace streams to standard output; keeping it in memory too would only grow.
    engine::trace().setKeepLines(false);
    headless::Runner runner(options, std::cout);
    if (!runner.booted()) {
        std::cerr << "dravolincase-headless: no screen class " << options.start << '\n';
        return 2;
    }
    return runner.run(script_path.empty() ? std::cin : file, std::cerr);
}
