// The program as the command line starts it: how it takes its key script.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace kalvero::testing {
namespace {

// Runs the program with `args` in `dir`; its exit status and the largest resident set of
// the children so far, in kB.
struct ProgramRun {
    int exit_status = -1;
    long max_rss_kb = 0;
};
ProgramRun run_program_in(const std::filesystem::path& dir, const std::string& args) {
    const std::string command =
        "cd '" + dir.string() + "' && '" KALVERO_BINARY "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// Found by a robustness run: a directory given as the key script is refused, not read as an
// empty script.
TEST(KeyScriptFile, ADirectoryIsRefusedWithExitStatus2) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "keys");
    EXPECT_EQ(run_program_in(dir.path(), "--headless --keys keys").exit_status, 2);
}

// Found by a robustness run: the script is read as the keys are asked for, so a long one costs
// no memory per key.
TEST(KeyScriptFile, A16MiBScriptRunsInUnder200MB) {
    TempDir dir;
    {
        std::ofstream keys(dir.path() / "long.keys", std::ios::binary);
        keys << "E <Idle> x 50 <Enter> 14.2 <Enter> ";
        const std::string chunk(1 << 20, 'A');  // 16 MiB of keys that find no element to tune
        for (int i = 0; i < 16; ++i) keys << chunk << ' ';
        keys << "q y";
    }
    const ProgramRun r = run_program_in(dir.path(), "--headless --keys long.keys");
    EXPECT_EQ(r.exit_status, 0);
#ifndef __SANITIZE_ADDRESS__
    // Under AddressSanitizer the shadow memory and the quarantine make the resident size no
    // measure of the program's own.
    EXPECT_LT(r.max_rss_kb, 200 * 1024);
#endif
}

}  // namespace
}  // namespace kalvero::testing
