// Faults found by robustness runs (random key scripts, hostile inputs), each kept as a case.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "chart/readouts.h"
#include "network/tuning.h"
#include "rf/rf.h"
#include "support/elements.h"
#include "support/network_fixture.h"
#include "support/network_setup.h"
#include "support/program.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero::testing {
namespace {

// Runs the program with `args` in `dir`; its exit status and the largest resident set of
// the children so far, in kB.
struct Run {
    int exit_status = -1;
    long max_rss_kb = 0;
};
Run run_program_in(const std::filesystem::path& dir, const std::string& args) {
    const std::string command =
        "cd '" + dir.string() + "' && '" KALVERO_BINARY "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

void directory_as_key_script_is_refused() {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "keys");
    EXPECT_EQ(run_program_in(dir.path(), "--headless --keys keys").exit_status, 2);
}

void long_key_script_runs_in_little_memory() {
    TempDir dir;
    {
        std::ofstream keys(dir.path() / "long.keys", std::ios::binary);
        keys << "E <Idle> x 50 <Enter> 14.2 <Enter> ";
        const std::string chunk(1 << 20, 'A');  // 16 MiB of keys that find no element to tune
        for (int i = 0; i < 16; ++i) keys << chunk << ' ';
        keys << "q y";
    }
    const Run r = run_program_in(dir.path(), "--headless --keys long.keys");
    EXPECT_EQ(r.exit_status, 0);
#ifndef __SANITIZE_ADDRESS__
    // Under AddressSanitizer the shadow memory and the quarantine make the resident size no
    // measure of the program's own.
    EXPECT_LT(r.max_rss_kb, 200 * 1024);
#endif
}

void tuning_past_the_largest_double_is_not_taken() {
    StartedProgram p;
    set_elements(p.s.net, {make_lumped('L', 'S', DBL_MAX / 1.005)});
    p.command([](State& s) { tune_value_up(s, 1); });
    EXPECT_EQ(p.s.net.element(1).value, DBL_MAX / 1.005);
    p.command([](State& s) { tune_value_down(s, 1); });  // and it can still be tuned back
    EXPECT_EQ(p.s.net.element(1).value, DBL_MAX / 1.005 * 0.99);
}

void matched_return_loss_is_shown_as_it_is() {
    NetworkFixture f;
    f.state().language = 'E';
    f.net().readout_gamma = {0.0, 0.0};
    compute_readouts(f.state());
    // "P" steps the lower rows to the return loss.
    for (int press = 0; press < 3 && row_text(f.screen(), 8, 60, 64) != " dB= "; ++press) {
        step_lower_readout_mode(f.state());
        compute_readouts(f.state());
    }
    EXPECT_EQ(row_text(f.screen(), 8, 60, 75), " dB= -10.000E+22");
}

void impedance_magnitude_stays_finite_for_huge_resistances() {
    const ReadoutValues v = rf::readout_values({0.9, 0.1}, 1e154, 1.0);
    EXPECT_GT(v.r, 1.3e154);
    EXPECT_TRUE(std::isfinite(v.z_mag)) << v.z_mag;
    EXPECT_NEAR(v.z_mag / std::hypot(v.r, v.x), 1.0, 1e-15);
}

// Found by the monkey: F6 selected an element, then F9 took the marker back to the cursor
// line and left the flag saying the read-outs showed an element.
void marker_back_at_the_cursor_line_clears_the_element_flag() {
    StartedProgram p;
    p.type("<F8> <Idle> C 100 <Enter> S <Idle> <F6> <Idle> <F9> <Idle>");
    ASSERT_EQ(p.s.net.element_count, 1);
    EXPECT_EQ(p.s.net.readout_row, 9);
    EXPECT_FALSE(p.s.net.readout_at_element);
}

struct FaultCase {
    const char* name;
    std::function<void()> check;
};

const FaultCase kFaults[] = {
    {"a directory as the key script exits 2", directory_as_key_script_is_refused},
    {"a 16 MiB key script runs in under 200 MB", long_key_script_runs_in_little_memory},
    {"a tuning step past the largest double is not taken",
     tuning_past_the_largest_double_is_not_taken},
    {"the matched return loss is not nudged", matched_return_loss_is_shown_as_it_is},
    {"|Z| stays finite above 1.3E154 ohm", impedance_magnitude_stays_finite_for_huge_resistances},
    {"the marker back at the cursor line clears the element flag",
     marker_back_at_the_cursor_line_clears_the_element_flag},
};

TEST(RobustnessFaults, EachFaultStaysMended) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

}  // namespace
}  // namespace kalvero::testing
