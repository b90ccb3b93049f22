#include "analysis/yield.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>

#include "app/state_dump.h"
#include "support/drawn_network.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::AnalysisProgram;
using testing::make_lumped;
using testing::row_text;

TEST(Yield, TheIntervalIsAgrestiCoullAtNinetyFivePercent) {
    struct Case {
        int passed, trials;
        double percent, low, high;  // worked out by hand from the closed form
    };
    const Case cases[] = {
        {7, 10, 70.0, 39.232529797727, 89.6661582077575},
        {10, 10, 100.0, 67.9112694249454, 100.0},  // the upper end held to 100 %
        {0, 10, 0.0, 0.0, 32.0887305750546},       // the lower end held to 0 %
        {50, 100, 50.0, 40.3831530365996, 59.6168469634004},
        {95, 100, 95.0, 88.538221081223, 98.1323640801483},
        {1, 1, 100.0, 16.7499485479413, 100.0},
        {2, 3, 200.0 / 3.0, 20.2442270456966, 94.3725385624685},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passed) + " of " + std::to_string(c.trials));
        const std::optional<YieldFigure> y = yield_figure(c.passed, c.trials);
        ASSERT_TRUE(y);
        EXPECT_NEAR(y->percent, c.percent, 1e-12);
        EXPECT_NEAR(y->low_percent, c.low, 1e-9);
        EXPECT_NEAR(y->high_percent, c.high, 1e-9);
    }
    EXPECT_FALSE(yield_figure(0, 0));
    EXPECT_FALSE(yield_figure(3, 2));
    EXPECT_FALSE(yield_figure(-1, 5));
}

std::string monte_carlo_keys(const std::string& percent, const std::string& n) {
    std::string keys = "<F10> ";
    for (int i = 0; i < 6; ++i) keys += percent + " <Enter> ";
    return keys + n + " <Enter>";
}

// An L-network matching 25 + j10 ohm at 10 MHz (SWR 1.0 there, 1.96 at 15 MHz), or one
// that leaves SWR 2.4 at 10 MHz.
AnalysisProgram network(bool matched, double fo_mhz = 10.0) {
    return matched
               ? AnalysisProgram({make_lumped('L', 'S', 0.2387), make_lumped('C', 'P', 318.3)},
                                 fo_mhz)
               : AnalysisProgram({make_lumped('L', 'S', 0.4), make_lumped('C', 'P', 90.0)}, fo_mhz);
}

TEST(Yield, WithEveryToleranceZeroEveryTrialPassesOrNoneDoes) {
    struct Case {
        bool matched;
        int passed;
        std::string shown;
    };
    const Case cases[] = {{true, 40, "Y:100.0% (89.6-100.0)"}, {false, 0, "Y:0.0% (0.0-10.4)    "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        AnalysisProgram p = network(c.matched);
        p.type(monte_carlo_keys("0", "40") + " <Idle:40>");
        EXPECT_EQ(p.s.analysis.tolerance.yield_trials, 40);
        EXPECT_EQ(p.s.analysis.tolerance.yield_passed, c.passed);
        EXPECT_EQ(row_text(p.s.screen, 24, 60, 80), c.shown);
        const nlohmann::json j = state_to_json(p.s);
        EXPECT_EQ(j["yield_trials"], 40);
        EXPECT_EQ(j["yield_passed"], c.passed);
        const std::optional<YieldFigure> y = yield_figure(c.passed, 40);
        EXPECT_EQ(j["yield_low"], y->low_percent);
        EXPECT_EQ(j["yield_high"], y->high_percent);
    }
}

TEST(Yield, TwoFreshStartsGiveTheSameFigure) {
    std::array<std::string, 2> shown;
    std::array<int, 2> passed{};
    for (std::size_t run = 0; run < 2; ++run) {
        // At the band edge: about half the trials pass.
        AnalysisProgram p = network(true, 15.0);
        p.type(monte_carlo_keys("5", "300") + " <Idle:300>");
        ASSERT_EQ(p.s.analysis.tolerance.yield_trials, 300);
        passed[run] = p.s.analysis.tolerance.yield_passed;
        shown[run] = row_text(p.s.screen, 24, 60, 80);
    }
    EXPECT_GT(passed[0], 0);
    EXPECT_LT(passed[0], 300);
    EXPECT_EQ(passed[0], passed[1]);
    EXPECT_EQ(shown[0], shown[1]);
}

TEST(Yield, CountsTheTrialsThatRanAndStaysUntilSomethingPrintsThere) {
    AnalysisProgram p = network(true);
    // Esc in the fifth trial's poll: five trials ran.
    p.type(monte_carlo_keys("0", "100") + " <Idle:4> <Esc>");
    EXPECT_EQ(p.s.analysis.tolerance.yield_trials, 5);
    EXPECT_EQ(p.s.analysis.tolerance.yield_passed, 5);
    const std::string shown = row_text(p.s.screen, 24, 60, 80);
    EXPECT_EQ(shown, "Y:100.0% (51.1-100.0)");
    p.type("<Up> <Left>");
    EXPECT_EQ(row_text(p.s.screen, 24, 60, 80), shown);
    // A run without a trial shows none and the dump has no interval.
    p.type(monte_carlo_keys("0", "0"));
    EXPECT_EQ(p.s.analysis.tolerance.yield_trials, 0);
    const nlohmann::json j = state_to_json(p.s);
    EXPECT_TRUE(j["yield_low"].is_null());
    EXPECT_TRUE(j["yield_high"].is_null());
}

// The line describes the network it was worked out for: it goes when the network, the start
// or fo change, and stays while only the cursor moves.
TEST(Yield, TheLineGoesOnceTheNetworkUnderItChanges) {
    struct Case {
        const char* name;
        const char* keys;
        bool stays;
    };
    const Case cases[] = {
        {"cursor moves", "<Up> <Left> <Idle> <Right> <Idle>", true},
        {"a tuning key", "A", false},
        {"fo by a key", "+", false},
        {"fo typed", "<F5> <Idle> 12 <Enter>", false},
        {"the start at the cursor", "<Up> <Up> <Idle> <F9> <Idle>", false},
        {"the start typed", "I I 30 <Enter> X 0 <Enter>", false},
        {"an element edited", "<F8> <Idle> L 0.3 <Enter> S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisProgram p = network(true);
        p.type(monte_carlo_keys("0", "5") + " <Idle:5>");
        ASSERT_EQ(row_text(p.s.screen, 24, 60, 80), "Y:100.0% (51.1-100.0)");
        p.type(c.keys);
        EXPECT_EQ(row_text(p.s.screen, 24, 60, 80),
                  c.stays ? "Y:100.0% (51.1-100.0)" : std::string(21, ' '));
    }
}

// 99,999 trials that all pass: "100.0" three times is a cell too many with the blank.
TEST(Yield, TheLineFitsItsCellsWithEveryFigureAtAHundred) {
    AnalysisProgram p = network(true);
    p.type(monte_carlo_keys("0", "99999") + " <Idle:99999>");
    ASSERT_EQ(p.s.analysis.tolerance.yield_trials, 99999);
    EXPECT_EQ(row_text(p.s.screen, 24, 60, 80), "Y:100.0%(100.0-100.0)");
}

// With fo outside a measured start's frequencies row 24 says so; a run's yield goes on row 23
// above it, and both go once fo is back inside.
TEST(Yield, TheRangeNoticeOfAMeasuredStartKeepsItsRow) {
    testing::TempDir dir;
    std::ofstream(dir.file("load.s1p"), std::ios::binary)
        << "# MHz S RI R 50\n5 0.2 0.1\n15 0.4 -0.3\n";
    testing::CurrentDirectory cwd(dir.path());
    AnalysisProgram p = network(true, 20.0);
    p.type("<Ctrl-T> load.s1p <Enter>");
    ASSERT_EQ(row_text(p.s.screen, 24, 60, 79), "fo above the file   ");
    p.type(monte_carlo_keys("0", "5") + " <Idle:5>");
    EXPECT_EQ(row_text(p.s.screen, 24, 60, 79), "fo above the file   ");
    EXPECT_EQ(row_text(p.s.screen, 23, 60, 80).substr(0, 2), "Y:");
    p.type("<F5> <Idle> 12 <Enter>");
    EXPECT_EQ(row_text(p.s.screen, 24, 60, 80), std::string(21, ' '));
    EXPECT_EQ(row_text(p.s.screen, 23, 60, 80).find("Y:"), std::string::npos);
}

}  // namespace
}  // namespace kalvero
