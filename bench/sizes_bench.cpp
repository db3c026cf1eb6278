// The headless runner's peak memory with the default picture sizes as one table, and with the
// same table where every line carries a long note, 64 MiB in all. A table is read as it comes
// and a note is never held, so the long one should cost no more memory than the short one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_play.h"

namespace {

namespace fs = std::filesystem;
using benchplay::bench_dir;

// The lines of every default table, in the order the runner reads them.
std::vector<std::string> default_sizes() {
    std::vector<fs::path> tables;
    for (const auto& entry : fs::directory_iterator(DRAVOLIN_DEFAULT_SIZES))
        if (entry.path().extension() == ".txt") tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    std::vector<std::string> lines;
    for (const fs::path& table : tables) {
        std::ifstream in(table);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
}

// Those lines as one table, each with a note of noteBytes after it (none for 0).
fs::path write_sizes(const std::string& name, const std::vector<std::string>& lines, std::size_t noteBytes) {
    const fs::path file = bench_dir() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string note = noteBytes ? " # " + std::string(noteBytes, 'n') : "";
    for (const std::string& line : lines) out << line << note << '\n';
    return file;
}

void BM_RunnerPeakWithLongSizes(benchmark::State& state) {
    const std::vector<std::string> lines = default_sizes();
    const fs::path short_table = write_sizes("short-sizes.txt", lines, 0);
    const fs::path long_table = write_sizes("long-sizes.txt", lines, (std::size_t{64} << 20) / lines.size());
    const fs::path script = bench_dir() / "sizes.script";
    std::ofstream(script) << "wait 10\n";  // the loading screen, then the home screen
    auto run_on = [&](const fs::path& table) {
        return benchplay::run_runner(
            {"--sizes", table.string(), "--script", script.string(), "--store", benchplay::fresh_store("sizes").store});
    };
    benchplay::ChildRun short_run, long_run;
    for (auto _ : state) {
        short_run = run_on(short_table);
        long_run = run_on(long_table);
    }
    state.counters["long_table_MB"] = double(fs::file_size(long_table)) / double(1 << 20);
    state.counters["short_table_peak_MB"] = double(short_run.max_rss_kb) / 1024.0;
    state.counters["long_table_peak_MB"] = double(long_run.max_rss_kb) / 1024.0;
    state.SetLabel("boot to the home screen on the default sizes, short and with long notes");
}
BENCHMARK(BM_RunnerPeakWithLongSizes)->Unit(benchmark::kMillisecond);

}  // namespace
