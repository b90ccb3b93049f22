// The program's start as a user meets it: the built `kalvero` run as a new process, to its
// end, for `--version` and for `kalvero eval` of an 8-element network file. Nearly all of it
// is the dynamic loader's work on the libraries the program needs. Run pinned to one core
// (taskset -c N kalvero_bench --benchmark_filter=ProgramStart --benchmark_repetitions=20)
// and read the median. KALVERO_BENCH_BINARY names another build of the program to measure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/network_setup.h"
#include "../tests/support/sweep_ladder.h"
#include "files/network_file.h"

extern char** environ;

namespace {

using namespace kalvero;

const char* program() {
    const char* other = std::getenv("KALVERO_BENCH_BINARY");
    return other != nullptr ? other : KALVERO_BINARY;
}

// One run of the program with `args`, its output to /dev/null; false when it did not end well.
bool run_program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void run(benchmark::State& bench, const std::vector<std::string>& args) {
    for (auto _ : bench) {
        if (!run_program(args)) {
            bench.SkipWithError("the program did not end with exit status 0");
            break;
        }
    }
}

void BM_ProgramStartVersion(benchmark::State& bench) { run(bench, {"--version"}); }
BENCHMARK(BM_ProgramStartVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProgramStartEval8(benchmark::State& bench) {
    NetworkFileValues v;
    testing::set_new_network(v.net, 50.0, 10.0, testing::sweep_load_gamma());
    v.net.elements = testing::sweep_ladder();
    v.net.element_count = kMaxElements;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "kalvero-start-bench.kvz";
    std::ofstream(path, std::ios::binary) << network_file_text(v);
    run(bench, {"eval", path.string()});
    std::filesystem::remove(path);
}
BENCHMARK(BM_ProgramStartEval8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
