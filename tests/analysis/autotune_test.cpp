#include "analysis/autotune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "chart/chart_geometry.h"
#include "entry/element_list.h"
#include "rf/rf.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::blank_cell;
using testing::DrawnNetwork;
using testing::make_lumped;
using testing::same_pixels;
using testing::shows_text;

// The run polls 210 times by itself; a left-over prompt still ends the test soon enough.
constexpr long kRunPolls = 1000;
constexpr int kCyclesInARun = 7 * 30;

// A network at Z0 = 50 ohm and fo = 10 MHz: the start typed in as R + jX ohm, the elements
// put into the table, drawn and listed as the editor leaves them. The cursor is on the chart
// centre.
struct Tuner : DrawnNetwork {
    Tuner(double r_ohm, double x_ohm, std::initializer_list<Element> elements)
        : DrawnNetwork(elements, {r_ohm, x_ohm}, 10.0, kRunPolls) {}

    [[nodiscard]] double value(int k) const { return s.net.element(k).value; }
    [[nodiscard]] double input_gamma_magnitude() const {
        const Complex g = s.net.node_gamma(s.net.element_count);
        return std::hypot(g.re, g.im);
    }
    void set_step(int tuning_step) { s.net.tuning_step = s.net.saved_tuning_step = tuning_step; }
};

// Esc answers the poll that ends cycle `cycle` of the run.
std::string autotune_until_cycle(int cycle) {
    std::string keys = "#";
    if (cycle > 1) keys += " <Idle:" + std::to_string(cycle - 1) + ">";
    return keys + " <Esc>";
}

// The L-network's design values for 10 ohm to 50 ohm at 10 MHz: Q = 2, so the series L has
// X = 20 ohm and the shunt C has B = 0.04 S.
constexpr double kOmega = 2.0 * 3.1415927 * 10.0;  // 1e6 / s
constexpr double kMatchedL = 20.0 / kOmega;        // microhenry
constexpr double kMatchedC = 0.04 / kOmega * 1e6;  // picofarad

TEST(Autotune, MatchesAPoorlyTunedLNetworkToTheCursorOnTheChartCentre) {
    Tuner t(10.0, 0.0, {make_lumped('L', 'S', 0.22), make_lumped('C', 'P', 450.0)});
    ASSERT_EQ(t.s.chart.cursor_x, kCursorHome.x);
    ASSERT_EQ(t.s.chart.cursor_y, kCursorHome.y);
    // |Γ| at the network input starts at 0.4160 ...
    EXPECT_NEAR(t.input_gamma_magnitude(), 0.4160, 1e-4);

    t.type("#");

    // ... and the run ends it at about 0.0003, with both values within 0.1 % of the design.
    EXPECT_EQ(t.s.analysis.autotune.autotune_target, (Complex{0.0, 0.0}));
    EXPECT_LT(t.input_gamma_magnitude(), 0.01);
    EXPECT_NEAR(t.value(1), kMatchedL, 1e-3 * kMatchedL);
    EXPECT_NEAR(t.value(2), kMatchedC, 1e-3 * kMatchedC);
}

TEST(Autotune, LeavesTheStepThePointsAndTheMessageAreaAsTheyWereAndRedrawsInFull) {
    Tuner t(10.0, 0.0, {make_lumped('L', 'S', 0.22), make_lumped('C', 'P', 450.0)});
    t.type("<F7> <F7> <Idle> <F6> <Idle>");  // a 10 % step; the read-outs on element 1
    ASSERT_EQ(t.s.net.tuning_step, 1000);
    ASSERT_EQ(t.s.net.readout_row, 1);
    const Screen before = t.s.screen;

    t.command(autotune);

    EXPECT_EQ(t.s.net.tuning_step, 1000);
    EXPECT_EQ(t.s.net.points_per_arc, 20.0);
    EXPECT_FALSE(t.s.net.autotune_active);
    EXPECT_EQ(t.s.net.readout_row, 9);
    EXPECT_TRUE(shows_text(t.s.screen, 21, 80, "*", 15));
    EXPECT_TRUE(same_pixels(t.s.screen, before, 472, 294, 639, 322));
    for (int column = 60; column <= 78; ++column) EXPECT_TRUE(blank_cell(t.s.screen, 24, column));
    // Until the main loop's next idle pass the loci are the run's one-point ones.
    EXPECT_TRUE(t.s.net.network_changed);
    EXPECT_EQ(t.s.net.recompute_from, 1);
    EXPECT_EQ(t.s.chart.loci.points_drawn[1], 1);

    t.type("<Idle>");
    EXPECT_FALSE(t.s.net.network_changed);
    EXPECT_EQ(t.s.chart.loci.points_drawn[1], 20);
    EXPECT_EQ(t.s.chart.loci.points_drawn[2], 20);
    EXPECT_EQ(t.s.net.drawn_points_per_arc, 20.0);
    Tuner fresh(10.0, 0.0, {make_lumped('L', 'S', t.value(1)), make_lumped('C', 'P', t.value(2))});
    EXPECT_TRUE(same_pixels(t.s.screen, fresh.s.screen, kChartViewportRect));
    EXPECT_TRUE(same_pixels(t.s.screen, fresh.s.screen, 472, 168, 639, 293));  // element list
}

// One tunable element and Esc at the end of the first cycle: exactly one try. s is the step.
TEST(Autotune, OneTryUpThenTwiceDownThenBack) {
    const double l_at_optimum = 50.0 / kOmega;  // cancels the start's -j50 ohm exactly
    struct Case {
        const char* what;
        double start_x_ohm;
        Element element;
        int ups, downs;  // the value ends at (1 + s)^ups (1 - s)^downs of the start
    };
    const Case cases[] = {
        {"a step up that lowers the cost is kept", -50.0, make_lumped('L', 'S', 0.1), 1, 0},
        {"up loses, down twice gains", 0.0, make_lumped('L', 'S', 0.1), 1, 2},
        {"both lose: one step back up", -50.0, make_lumped('L', 'S', l_at_optimum), 2, 2},
        // A series capacitor this large is a short: every cost is equal. An equal cost after
        // the step up is no gain, an equal cost after the two steps down is a success.
        {"equal costs", 0.0, make_lumped('C', 'S', 1e100), 1, 2},
    };
    for (const int step : {100, 1000}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(step));
            Tuner t(10.0, c.start_x_ohm, {c.element});
            t.set_step(step);
            const double before = t.value(1);

            t.type(autotune_until_cycle(1));

            const double s = step / 10000.0;
            EXPECT_DOUBLE_EQ(t.value(1),
                             before * std::pow(1.0 + s, c.ups) * std::pow(1.0 - s, c.downs));
            EXPECT_EQ(t.s.net.tuning_step, step);
            EXPECT_EQ(t.s.chart.loci.points_drawn[1], 20);
        }
    }
}

// With every cost equal, each cycle multiplies the value by (1 + s)(1 - s)²: the factor
// shows which step each of the cycles run so far used.
TEST(Autotune, TheStepIsTheUsersForFivePassesAndATenthOfAPercentAfter) {
    struct Case {
        int user_step;
        std::string keys;
        int cycles;
    };
    const Case cases[] = {
        {100, autotune_until_cycle(1), 1},
        {100, "# x <Esc>", 2},  // another key is consumed and the run goes on
        {100, autotune_until_cycle(150), 150},
        {1000, autotune_until_cycle(151), 151},
        {10, autotune_until_cycle(180), 180},
        {1000, "#", kCyclesInARun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + " with step " + std::to_string(c.user_step));
        Tuner t(10.0, 0.0, {make_lumped('C', 'S', 1e100)});
        t.set_step(c.user_step);
        double expected = t.value(1);

        t.type(c.keys);

        for (int cycle = 1; cycle <= c.cycles; ++cycle) {
            const double s = (cycle <= 150 ? c.user_step : 10) / 10000.0;
            expected = expected * (1.0 + s) * (1.0 - s) * (1.0 - s);
        }
        EXPECT_DOUBLE_EQ(t.value(1), expected);
        EXPECT_EQ(t.s.net.tuning_step, c.user_step);
    }
}

// q_weight as the run leaves it when Esc ends cycle c: 1/7 at the start of every pass, 0
// from cycle 15 of each pass, 1/3000 at the start of pass 6; 0 throughout with no more than
// two tunable elements.
TEST(Autotune, QWeightFollowsThePassesUnlessTwoElementsOrFewerAreTunable) {
    struct Case {
        int cycle;
        double q_weight;
    };
    const Case cases[] = {{1, 1.0 / 7.0},   {14, 1.0 / 7.0},     {15, 0.0},           {30, 0.0},
                          {31, 1.0 / 7.0},  {151, 1.0 / 3000.0}, {164, 1.0 / 3000.0}, {165, 0.0},
                          {181, 1.0 / 7.0}, {194, 1.0 / 7.0},    {kCyclesInARun, 0.0}};
    for (const bool exclude_one : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("cycle " + std::to_string(c.cycle) +
                         (exclude_one ? ", element 2 excluded" : ""));
            Tuner t(10.0, 0.0,
                    {make_lumped('L', 'S', 0.2), make_lumped('C', 'P', 400.0),
                     make_lumped('L', 'S', 0.05)});
            if (exclude_one) t.type("<F6> <F6> / <F6> <F6>");
            ASSERT_EQ(t.s.analysis.autotune.excluded_count, exclude_one ? 1 : 0);

            t.type(autotune_until_cycle(c.cycle));

            EXPECT_EQ(t.s.net.q_weight, exclude_one ? 0.0 : c.q_weight);
            EXPECT_EQ(t.value(2) == 400.0, exclude_one);
            EXPECT_NE(t.value(1), 0.2);
            EXPECT_NE(t.value(3), 0.05);
        }
    }
}

TEST(Autotune, WithNothingToTuneTheRunOnlyPollsThroughItsCycles) {
    struct Case {
        const char* what;
        std::initializer_list<Element> elements;
        const char* exclusions;
    };
    const Case cases[] = {
        {"no element", {}, ""},
        {"every element excluded",
         {make_lumped('L', 'S', 0.2), make_lumped('C', 'P', 400.0)},
         "<F6> / <F6> / <F6>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tuner t(10.0, 0.0, c.elements);
        t.type(c.exclusions);
        const NetworkState net_before = t.s.net;
        const Screen before = t.s.screen;
        const std::uint64_t polls_before = t.h.platform.poll_count;

        ASSERT_TRUE(t.command(autotune));

        EXPECT_EQ(t.h.platform.poll_count - polls_before, std::uint64_t{kCyclesInARun});
        EXPECT_EQ(t.s.net.elements, net_before.elements);
        EXPECT_FALSE(t.s.net.network_changed);
        EXPECT_EQ(t.s.net.points_per_arc, 20.0);
        EXPECT_TRUE(same_pixels(t.s.screen, before, kChartViewportRect));
        EXPECT_TRUE(same_pixels(t.s.screen, before, 472, 168, 639, 322));
    }
}

TEST(Autotune, TheCostIsTheSquaredDistanceToTheTargetPlusTheQPenalty) {
    Tuner t(10.0, 0.0, {make_lumped('L', 'S', 0.2), make_lumped('C', 'P', 400.0)});
    t.s.analysis.autotune.autotune_target = {0.25, -0.5};
    for (const double q_weight : {0.0, 1.0 / 7.0}) {
        SCOPED_TRACE(q_weight);
        t.s.net.q_weight = q_weight;
        const double cost = evaluate_network(t.s);
        const Complex end = t.s.net.node_gamma(2);
        const double distance = std::pow(end.re - 0.25, 2) + std::pow(end.im + 0.5, 2);
        EXPECT_DOUBLE_EQ(cost, distance + t.s.net.q_penalty);
        EXPECT_EQ(t.s.analysis.autotune.autotune_cost, cost);
        EXPECT_EQ(t.s.net.q_penalty > 0.0, q_weight > 0.0);
    }
}

// The run tunes the values of a lossy network through its loss, and leaves the loss as it is.
TEST(Autotune, MatchesALossyLNetworkAndItsElementsKeepTheirQ0) {
    Tuner t(10.0, 0.0, {make_lumped('L', 'S', 0.22), make_lumped('C', 'P', 450.0)});
    t.type("<F6> <Ctrl-Q> 30 <Enter> <Enter> S <F6> <F6> <Ctrl-Q> 200 <Enter> <Enter> E");
    const Element l = t.s.net.element(1), c = t.s.net.element(2);
    ASSERT_TRUE(is_lossy(l) && is_lossy(c));

    t.type("#");

    const Element& tuned_l = t.s.net.element(1);
    const Element& tuned_c = t.s.net.element(2);
    for (const auto& [tuned, before] : {std::pair{tuned_l, l}, std::pair{tuned_c, c}}) {
        EXPECT_EQ(tuned.q0, before.q0);
        EXPECT_EQ(tuned.q0_f0_mhz, before.q0_f0_mhz);
        EXPECT_EQ(tuned.loss_law, before.loss_law);
        EXPECT_NE(tuned.value, before.value);
    }
    // The lossy ladder worked out apart from the run ends on the chart centre.
    const rf::Conditions at{t.s.net.z0_ohm, t.s.net.fo_mhz, t.s.net.light_speed_m_per_us};
    const Complex end = rf::ladder_end_gamma(t.s.net.elements, 2, t.s.net.node_gamma(0), at);
    EXPECT_LT(std::hypot(end.re, end.im), 0.01);
    // The same values without the loss miss it: the run tuned for the loss.
    auto ideal = t.s.net.elements;
    for (Element& e : ideal) e.loss_law = LossLaw::lossless;
    const Complex ideal_end = rf::ladder_end_gamma(ideal, 2, t.s.net.node_gamma(0), at);
    EXPECT_GT(std::hypot(ideal_end.re, ideal_end.im), 0.01);
}

}  // namespace
}  // namespace kalvero
