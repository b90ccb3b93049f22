#include "analysis/yield.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "app/state_dump.h"
#include "support/drawn_network.h"
#include "support/screen_text.h"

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
    p.type("<Up> <Left> A Z");
    EXPECT_EQ(row_text(p.s.screen, 24, 60, 80), shown);
    // A run without a trial shows none and the dump has no interval.
    p.type(monte_carlo_keys("0", "0"));
    EXPECT_EQ(p.s.analysis.tolerance.yield_trials, 0);
    const nlohmann::json j = state_to_json(p.s);
    EXPECT_TRUE(j["yield_low"].is_null());
    EXPECT_TRUE(j["yield_high"].is_null());
}

}  // namespace
}  // namespace kalvero
