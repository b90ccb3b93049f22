#include "analysis/monte_carlo.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/marks.h"
#include "common/random.h"
#include "support/drawn_network.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::AnalysisProgram;
using testing::make_line;
using testing::make_lumped;
using testing::make_transformer;
using testing::row_text;
using testing::shows_text;

// Every kind of element once; the L carries a stray auxiliary value that must never vary.
AnalysisProgram mixed_network() {
    Element l = make_lumped('L', 'S', 0.3);
    l.x_or_zline = 7.0;
    return AnalysisProgram({make_lumped('Z', 'S', 10.0, -15.0), make_lumped('C', 'P', 150.0), l,
                            make_line('0', 2.0, 75.0, 0.66, 0.02), make_transformer(1.3)});
}

// The answers to the six tolerance questions (percent) and to N.
std::string answers(const std::array<std::string, 6>& tolerances, const std::string& n) {
    std::string script;
    for (const std::string& t : tolerances) script += t + " <Enter> ";
    return script + n + " <Enter> ";
}

std::vector<Element> nominal_elements(const AnalysisProgram& p) {
    return {p.s.net.elements.begin(), p.s.net.elements.end()};
}

TEST(MonteCarlo, AsksTheSixTolerancesAndTheNumberOfTrials) {
    const std::string pm = "\xF1%=\xFE               ";  // field at column 63
    const std::string plain = "%=\xFE                ";  // field at column 62
    struct Case {
        std::string typed;  // the run ends where the script does
        std::string caption, field_line;
    };
    const Case cases[] = {
        {"", "  Tolerance of Z   ", pm},
        {"1 <Enter>", "  Tolerance of C   ", plain},
        {"1 <Enter> 1 <Enter>", "  Tolerance of L   ", pm},
        {"1 <Enter> 1 <Enter> 1 <Enter>", "  Tol. lenght of T ", pm},
        {"1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter>", "Tol. impedance of T", pm},
        {"1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter>", "  Tolerance of N   ", pm},
        {"1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter>", "    MonteCarlo     ",
         "N=\xFE                "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AnalysisProgram p = mixed_network();
        EXPECT_FALSE(p.command(monte_carlo, c.typed));
        EXPECT_EQ(row_text(p.s.screen, 22, 60, 78), c.caption);
        EXPECT_EQ(row_text(p.s.screen, 23, 60, 78), c.field_line);
    }
    // The progress line as the second trial's poll finds it.
    AnalysisProgram p = mixed_network();
    std::string progress, hint;
    p.h.platform.on_output = [&](OutputKind, const std::string&) {
        progress = row_text(p.s.screen, 23, 60, 78);
        hint = row_text(p.s.screen, 24, 60, 78);
    };
    ASSERT_TRUE(p.command(monte_carlo, answers({"20", "20", "20", "20", "20", "20"}, "3") +
                                           "<Idle> <Text:unused.txt> <Esc>"));
    EXPECT_EQ(progress, "N= 2     K= 2      ");
    EXPECT_EQ(hint, "press <ESC> to quit");
}

TEST(MonteCarlo, TolerancesOutsideTheirRangeAskAgainAndTheTrialCountIsHeldToItsLimits) {
    // The tolerances as typed into the prompts, and the trial count.
    struct Tolerances {
        double tol_z, tol_c, tol_l, tol_t_length, tol_t_impedance, tol_n, trial_count;
    };
    struct Case {
        std::string script;
        Tolerances expected;
        std::uint64_t beeps;
    };
    const Case cases[] = {
        {answers({"101 <Enter> -1 <Enter> 100", "0", "0", "0", "0", "0"}, "0"),
         {1.0, 0, 0, 0, 0, 0, 0},
         2},
        {answers({"0", "150", "0", "0", "0", "0"}, "0"), {0, 1.5, 0, 0, 0, 0, 0}, 0},
        {answers({"0", "-20", "0", "0", "0", "0"}, "0"), {0, -0.2, 0, 0, 0, 0, 0}, 0},
        {answers({"0", "0", "100.5 <Enter> 12.5", "1000 <Enter> 40", "0", "2"}, "0"),
         {0, 0, 0.125, 0.4, 0, 0.02, 0},
         2},
        {answers({"0", "0", "0", "0", "-0.1 <Enter> 100", "0"}, "0"), {0, 0, 0, 0, 1.0, 0, 0}, 1},
        {answers({"0", "0", "0", "0", "0", "0"}, "-5"), {0, 0, 0, 0, 0, 0, 0}, 1},
        {answers({"0", "0", "0", "0", "0", "0"}, "100000") + "<Esc>", {0, 0, 0, 0, 0, 0, 99999}, 1},
        {answers({"0", "0", "0", "0", "0", "0"}, "99999") + "<Esc>", {0, 0, 0, 0, 0, 0, 99999}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AnalysisProgram p = mixed_network();
        const auto beeps = p.beeps();
        ASSERT_TRUE(p.command(monte_carlo, c.script));
        const ToleranceState& t = p.s.analysis.tolerance;
        EXPECT_DOUBLE_EQ(t.tol_z, c.expected.tol_z);
        EXPECT_DOUBLE_EQ(t.tol_c, c.expected.tol_c);
        EXPECT_DOUBLE_EQ(t.tol_l, c.expected.tol_l);
        EXPECT_DOUBLE_EQ(t.tol_t_length, c.expected.tol_t_length);
        EXPECT_DOUBLE_EQ(t.tol_t_impedance, c.expected.tol_t_impedance);
        EXPECT_DOUBLE_EQ(t.tol_n, c.expected.tol_n);
        EXPECT_EQ(t.trial_count, c.expected.trial_count);
        EXPECT_EQ(p.beeps() - beeps, c.beeps);
    }
}

// The dots of twenty one-trial runs, each erased with "^" before the next, against the
// values drawn apart from the program: element by element, the main value before the
// auxiliary one, each from its nominal value, one generator continued from run to run. A
// draw u in [0, 1) picks the point that far along the band from x (1 - tol) to x (1 + tol).
TEST(MonteCarlo, EachTrialDrawsEveryValueAfreshInTheOrderOfTheElements) {
    AnalysisProgram p = mixed_network();
    const std::vector<Element> nominal = nominal_elements(p);
    const double tz = 0.10, tc = 0.20, tl = 0.30, tt_length = 0.15, tt_z = 0.25, tn = 0.05;
    RandomGenerator reference;
    auto vary = [&](double x, double tol) {
        const double low = x - x * tol, high = x + x * tol;
        return low + (high - low) * reference.next_unit();
    };
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<Element> trial = nominal;
        trial[1].value = vary(trial[1].value, tz);
        trial[1].x_or_zline = vary(trial[1].x_or_zline, tz);
        trial[2].value = vary(trial[2].value, tc);
        trial[3].value = vary(trial[3].value, tl);
        trial[4].value = vary(trial[4].value, tt_length);
        trial[4].x_or_zline = vary(trial[4].x_or_zline, tt_z);
        trial[5].value = vary(trial[5].value, tn);

        ASSERT_TRUE(p.command(monte_carlo, answers({"10", "20", "30", "15", "25", "5"}, "1")));
        ASSERT_EQ(p.marks(), std::vector<Point>{p.end_pixel_of(trial, p.s.net.fo_mhz)});
        EXPECT_EQ(nominal_elements(p), nominal);
        erase_marks(p.s);
    }
}

TEST(MonteCarlo, WithEveryToleranceZeroEachTrialEndsAtTheNominalPoint) {
    AnalysisProgram p = mixed_network();
    const Point nominal_end = p.end_pixel_at(p.s.net.fo_mhz);
    const auto before = p.chart();
    ASSERT_TRUE(p.command(monte_carlo, answers({"0", "0", "0", "0", "0", "0"}, "30")));
    // The first trial marks the point; every later one finds its own dot there and leaves it.
    EXPECT_EQ(p.marks(), std::vector<Point>{nominal_end});
    erase_marks(p.s);
    EXPECT_EQ(p.chart(), before);
}

TEST(MonteCarlo, PerturbStaysWithinTheToleranceBandAndFillsIt) {
    // The first three draws of the program's generator, 0.31027, 0.20245 and 0.57515 (worked
    // out apart from it), put 100 +- 10 % at these points of the band from 90 to 110.
    RandomGenerator first;
    EXPECT_NEAR(perturb(first, 100.0, 0.1), 96.2054603159672, 1e-9);
    EXPECT_NEAR(perturb(first, 100.0, 0.1), 94.0490136385052, 1e-9);
    EXPECT_NEAR(perturb(first, 100.0, 0.1), 101.502907903075, 1e-9);

    RandomGenerator g;
    double low = 1e9, high = -1e9;
    for (int i = 0; i < 100000; ++i) {
        const double c = perturb(g, 100.0, 0.1);
        ASSERT_GE(c, 90.0);
        ASSERT_LT(c, 110.0);
        low = c < low ? c : low;
        high = c > high ? c : high;
    }
    EXPECT_LT(low, 90.01);
    EXPECT_GT(high, 109.99);
}

TEST(MonteCarlo, ACapacitorAtTenPercentLandsBetweenItsBandEnds) {
    AnalysisProgram p({make_lumped('C', 'S', 100.0)});
    Element c = p.s.net.element(1);
    std::array<Element, kElementSlots> ends{};
    c.value = 90.0;
    ends[1] = c;
    const Point at_90 = p.end_pixel_of(ends, p.s.net.fo_mhz);
    c.value = 110.0;
    ends[1] = c;
    const Point at_110 = p.end_pixel_of(ends, p.s.net.fo_mhz);
    ASSERT_TRUE(p.command(monte_carlo, answers({"0", "10", "0", "0", "0", "0"}, "40")));
    ASSERT_GT(p.marks().size(), 5u);
    for (const Point m : p.marks()) {
        EXPECT_GE(m.x, std::min(at_90.x, at_110.x));
        EXPECT_LE(m.x, std::max(at_90.x, at_110.x));
        EXPECT_GE(m.y, std::min(at_90.y, at_110.y));
        EXPECT_LE(m.y, std::max(at_90.y, at_110.y));
    }
}

TEST(MonteCarlo, TheNominalNetworkComesBackHoweverTheRunEnds) {
    struct Case {
        std::string name, script;
        int marks;  // -1: some
    };
    const std::string wide = answers({"50", "50", "50", "50", "50", "50"}, "99999");
    const Case cases[] = {
        {"Esc", answers({"10", "10", "10", "10", "10", "10"}, "500") + "<Idle:2> <Esc>", -1},
        {"no trial", answers({"10", "10", "10", "10", "10", "10"}, "0"), 0},
        // Without the end at the 5000th dot the run would use up the script, which ends it.
        {"full store", wide + "<Idle:30000>", kMarkCapacity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisProgram p({make_lumped('C', 'P', 120.0), make_lumped('L', 'S', 0.9),
                           make_lumped('Z', 'S', 12.0, -30.0),
                           make_line('0', 4.0, 75.0, 0.66, 0.03), make_line('4', 2.5, 50.0, 0.8),
                           make_transformer(1.4), make_lumped('C', 'S', 330.0),
                           make_lumped('L', 'P', 1.8)});
        const std::vector<Element> nominal = nominal_elements(p);
        const auto chart = p.chart();
        std::vector<std::string> list;
        for (int row = 13; row <= 20; ++row) list.push_back(row_text(p.s.screen, row, 60, 80));
        const auto message_area = p.s.painter.get_block({472, 294, 639, 322});
        const Complex end = p.s.net.end_gamma;

        ASSERT_TRUE(p.command(monte_carlo, c.script));
        if (c.marks >= 0) {
            EXPECT_EQ(p.s.analysis.sweep.mark_count, c.marks);
        } else {
            EXPECT_GT(p.s.analysis.sweep.mark_count, 1);
        }
        EXPECT_EQ(nominal_elements(p), nominal);
        EXPECT_EQ(p.s.net.end_gamma.re, end.re);
        EXPECT_EQ(p.s.net.end_gamma.im, end.im);
        EXPECT_EQ(p.s.net.points_per_arc, 20.0);
        EXPECT_EQ(p.s.net.drawn_points_per_arc, 20.0);
        for (int row = 13; row <= 20; ++row)
            EXPECT_EQ(row_text(p.s.screen, row, 60, 80), list[static_cast<std::size_t>(row - 13)]);
        EXPECT_EQ(p.s.painter.get_block({472, 294, 639, 322}).pixels, message_area.pixels);
        // The hint is gone; a run with trials leaves its yield there instead.
        EXPECT_EQ(row_text(p.s.screen, 24, 60, 61), c.marks == 0 ? "  " : "Y:");
        EXPECT_EQ(row_text(p.s.screen, 24, 60, 78).find("ESC"), std::string::npos);
        erase_marks(p.s);
        EXPECT_EQ(p.chart(), chart);  // the loci, markers and cursor as before, once the dots go
    }
}

TEST(MonteCarlo, TwoFreshStartsDrawTheSameDotsAndASecondRunContinuesTheSequence) {
    const std::string run = "<F10> " + answers({"20", "20", "20", "20", "20", "20"}, "25");
    AnalysisProgram first = mixed_network();
    AnalysisProgram second = mixed_network();
    first.type(run);
    second.type(run);
    ASSERT_GT(first.marks().size(), 10u);
    EXPECT_EQ(first.marks(), second.marks());
    EXPECT_EQ(first.chart(), second.chart());
    const std::vector<Point> first_run = first.marks();
    first.type(run);
    EXPECT_NE(first.marks(), first_run);
}

// The loss rides through every trial; Q0, f0 and the law are never varied.
TEST(MonteCarlo, ALossyNetworkKeepsTheQ0OfEachElementAndItsTrialsAreLossy) {
    AnalysisProgram p({make_lumped('L', 'S', 0.3), make_lumped('C', 'P', 150.0)});
    p.type("<F6> <Ctrl-Q> 5 <Enter> <Enter> Q <F6> <F6> <Ctrl-Q> 20 <Enter> 30 <Enter> E");
    ASSERT_TRUE(is_lossy(p.s.net.element(1)));
    ASSERT_TRUE(is_lossy(p.s.net.element(2)));
    const std::vector<Element> nominal = nominal_elements(p);

    // Every tolerance 0: the trials end where the lossy network does, not the ideal one.
    std::vector<Element> ideal = nominal;
    for (Element& e : ideal) e.loss_law = LossLaw::lossless;
    const Point lossy_end = p.end_pixel_at(p.s.net.fo_mhz);
    ASSERT_NE(lossy_end, p.end_pixel_of(ideal, p.s.net.fo_mhz));
    ASSERT_TRUE(p.command(monte_carlo, answers({"0", "0", "0", "0", "0", "0"}, "3")));
    EXPECT_EQ(p.marks(), std::vector<Point>{lossy_end});
    EXPECT_EQ(nominal_elements(p), nominal);
    erase_marks(p.s);

    p.type("<F10> " + answers({"20", "20", "20", "20", "20", "20"}, "25"));
    EXPECT_GT(p.marks().size(), 10u);
    EXPECT_EQ(nominal_elements(p), nominal);
    for (const int k : {1, 2})
        EXPECT_TRUE(testing::shows_text(p.s.screen, 12 + k, 79, "q", kWhite));
}

}  // namespace
}  // namespace kalvero
