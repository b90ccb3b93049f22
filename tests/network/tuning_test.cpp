/*
 * Drives the tuning routines both directly and through the main loop's keys, and checks values,
 * recompute flags and pixels. An element key changes its value at once but leaves the nodes stale,
 * with network_changed set, until a pass finds no key waiting; a frequency key recomputes within
 * its own pass. Most expected drawings come from a second network built with the final values, so
 * an incremental redraw has to match a fresh one inside the chart viewport.
 */
#include "network/tuning.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string>

#include "chart/chart_geometry.h"
#include "entry/element_list.h"
#include "network/recompute.h"
#include "network/reference_entry.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::blank_cell;
using testing::DrawnNetwork;
using testing::make_lumped;
using testing::Program;
using testing::same_pixels;
using testing::shows_text;

const std::initializer_list<Element> kThreeElements = {
    make_lumped('L', 'S', 0.5), make_lumped('C', 'P', 150.0), make_lumped('Z', 'S', 20.0, 15.0)};

// Start 25 + j10 ohm (Z0 = 50, fo = 10 MHz) and the given elements, drawn.
struct Network : DrawnNetwork {
    explicit Network(std::initializer_list<Element> elements = kThreeElements)
        : DrawnNetwork(elements) {}

    // One main-loop pass with whatever key comes next.
    void pass() { h.run(main_loop_pass); }
};

// A step up multiplies by 1 + f and a step down by 1 - f, with f = step / 10000, so the pair does
// not return to the start. With step 100, 33 becomes 33.33 and then 32.9967. Because steps are
// relative, a negative value keeps its sign and 0 stays 0.
TEST(Tuning, UpThenDownLandsOnValueTimesOneMinusStepSquared) {
    using Tune = void (*)(State&, int);
    struct Pair {
        Tune up, down;
        bool auxiliary;
    };
    const Pair pairs[] = {{tune_value_up, tune_value_down, false},
                          {tune_aux_up, tune_aux_down, true}};
    for (const int step : {10, 100, 1000}) {
        for (const Pair& pair : pairs) {
            for (const double start : {33.0, -2.5, 0.0}) {
                SCOPED_TRACE("step " + std::to_string(step) + " value " + std::to_string(start));
                // A Z element carries both numbers, so the same element serves the main and the
                // auxiliary pair.
                Network n({make_lumped('Z', 'S', 1.0, 1.0)});
                Element& e = n.s.net.element(1);
                (pair.auxiliary ? e.x_or_zline : e.value) = start;
                n.s.net.tuning_step = step;
                pair.up(n.s, 1);
                const double after_up = pair.auxiliary ? e.x_or_zline : e.value;
                EXPECT_DOUBLE_EQ(after_up, start * (1.0 + step / 10000.0));
                pair.down(n.s, 1);
                const double f = step / 10000.0;
                EXPECT_DOUBLE_EQ(pair.auxiliary ? e.x_or_zline : e.value, start * (1.0 - f * f));
                EXPECT_TRUE(n.s.net.network_changed);
                EXPECT_EQ(n.s.net.tuned_element, 1);
            }
        }
    }
}

TEST(Tuning, KeysForAMissingElementDoNothingAtAll) {
    // With two elements in the list, "D" addresses the first missing one, element 3; the other
    // keys must be ignored in the same way.
    for (const char* key : {"K", ",", "k", ";", "D"}) {
        SCOPED_TRACE(key);
        Network n({make_lumped('L', 'S', 0.5), make_lumped('C', 'P', 150.0)});
        n.s.painter.print_at(25, 60, "!", 15);  // the status cell is not even cleared
        const Screen screen_before = n.s.screen;
        const NetworkState net_before = n.s.net;
        n.type(key);
        EXPECT_TRUE(same_pixels(n.s.screen, screen_before, 0, 0, 639, 349));
        EXPECT_EQ(n.s.net.elements, net_before.elements);
        EXPECT_FALSE(n.s.net.network_changed);
        EXPECT_EQ(n.s.net.node_gamma(2), net_before.node_gamma(2));
        EXPECT_EQ(n.s.net.recompute_from, net_before.recompute_from);
    }
}

TEST(Tuning, HeldKeyChangesTheValueAtEveryRepeatAndRecomputesWhenItStops) {
    Network n;
    const Complex node1 = n.s.net.node_gamma(1);
    // Each pass takes one key from the queue, so the first three passes tune and the fourth finds
    // the queue empty.
    n.h.keys("A A A");
    for (int repeat = 1; repeat <= 3; ++repeat) {
        n.pass();
        EXPECT_DOUBLE_EQ(n.s.net.element(1).value, 0.5 * std::pow(1.01, repeat));
        EXPECT_TRUE(n.s.net.network_changed);
        EXPECT_EQ(n.s.net.node_gamma(1), node1);  // not yet recomputed
    }
    // The element line follows every repeat although the chart waits: 0.5 * 1.01^3 = 0.51515,
    // shown as 5.15E-01.
    EXPECT_TRUE(shows_text(n.s.screen, 13, 60, "L +5.15E-01 S ", 15));
    n.pass();  // no key: the deferred recompute
    EXPECT_FALSE(n.s.net.network_changed);
    EXPECT_NE(n.s.net.node_gamma(1), node1);

    // The factors are applied one after another, as the three key presses do, and not through
    // std::pow, whose last bit may differ; the node comparison below is exact.
    Network fresh({make_lumped('L', 'S', 0.5 * 1.01 * 1.01 * 1.01), make_lumped('C', 'P', 150.0),
                   make_lumped('Z', 'S', 20.0, 15.0)});
    EXPECT_EQ(n.s.net.node_gamma(3), fresh.s.net.node_gamma(3));
    EXPECT_TRUE(same_pixels(n.s.screen, fresh.s.screen, kChartViewportRect));
}

TEST(Tuning, TwoElementsTunedBeforeTheRecomputeAreBothRedrawn) {
    Network n;
    // "A" (element 1) then "D" (element 3) with no empty poll between them.
    n.type("A D");
    // Element 1 shifts every node after it, so the single deferred recompute has to start there.
    // Starting at element 3, the last one tuned, would leave nodes 1 and 2 at their old values.
    EXPECT_FALSE(n.s.net.network_changed);
    Network fresh({make_lumped('L', 'S', 0.5 * 1.01), make_lumped('C', 'P', 150.0),
                   make_lumped('Z', 'S', 20.0 * 1.01, 15.0)});
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(n.s.net.node_gamma(i), fresh.s.net.node_gamma(i)) << i;
    EXPECT_TRUE(same_pixels(n.s.screen, fresh.s.screen, kChartViewportRect));

    // The other order leaves the range at the lower element too.
    Network reverse;
    reverse.type("D A");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(reverse.s.net.node_gamma(i), fresh.s.net.node_gamma(i)) << i;
}

TEST(Tuning, FrequencyKeysRecomputeAtOnce) {
    Network n;
    const Complex end = n.s.net.node_gamma(3);
    n.h.keys("+");
    n.pass();
    // Frequency steps are added, not multiplied: tuning_step / 100 MHz each. The initial step of
    // 100 gives 10 + 1 = 11 MHz, and two steps down at 10 give 11 - 0.2 = 10.8 MHz.
    EXPECT_DOUBLE_EQ(n.s.net.fo_mhz, 11.0);
    EXPECT_FALSE(n.s.net.network_changed);
    // 0 means that no element is being tuned, so a frequency key leaves no deferred work behind.
    EXPECT_EQ(n.s.net.tuned_element, 0);
    EXPECT_NE(n.s.net.node_gamma(3), end);
    EXPECT_TRUE(shows_text(n.s.screen, 2, 60, "     11.0000 MHz", 15));

    n.s.net.tuning_step = 10;
    n.h.keys("- -");
    n.pass();
    n.pass();
    // 0.1 has no exact binary form, so repeated steps may miss 10.8 by a rounding error.
    EXPECT_NEAR(n.s.net.fo_mhz, 10.8, 1e-12);
    EXPECT_TRUE(shows_text(n.s.screen, 2, 60, "     10.8000 MHz", 15));
    Network fresh;
    // Copying the stepped frequency instead of writing 10.8 carries its rounding error along,
    // which the exact node comparison below depends on.
    fresh.s.net.fo_mhz = n.s.net.fo_mhz;
    fresh.command(refresh_after_fo_change);
    EXPECT_EQ(n.s.net.node_gamma(3), fresh.s.net.node_gamma(3));
    EXPECT_TRUE(same_pixels(n.s.screen, fresh.s.screen, kChartViewportRect));

    Program empty;  // the frequency keys work with no elements
    empty.type("+");
    EXPECT_DOUBLE_EQ(empty.s.net.fo_mhz, 11.0);
}

TEST(Tuning, TuningTheSelectedNodeSendsTheReadoutsBackToTheCursor) {
    Network n;
    // Puts the read-outs on an element, the state that tuning has to end.
    n.type("<F6>");
    ASSERT_TRUE(n.s.net.readout_at_element);
    n.type("S");
    EXPECT_FALSE(n.s.net.readout_at_element);
    EXPECT_EQ(n.s.net.readout_row, 9);
    EXPECT_TRUE(blank_cell(n.s.screen, 13, 80));
    EXPECT_TRUE(shows_text(n.s.screen, 21, 80, "*", 15));
    EXPECT_EQ(n.s.net.readout_gamma, (Complex{0.0, 0.0}));  // the cursor at the centre
}

TEST(Tuning, LowerCaseKeysShowTheAuxiliaryValue) {
    Network n;
    n.type("d");
    // The auxiliary value takes the place of the main one in the element line: 15 * 1.01 = 15.15
    // is shown, while 20 stays stored unchanged.
    EXPECT_DOUBLE_EQ(n.s.net.element(3).x_or_zline, 15.0 * 1.01);
    EXPECT_DOUBLE_EQ(n.s.net.element(3).value, 20.0);
    EXPECT_TRUE(shows_text(n.s.screen, 15, 60, "Z +1.51E+01 S ", 15));
}

TEST(Tuning, F7CyclesTheStepWithABeep) {
    Program p;
    // The program starts at 100, so the first press gives 10; the fourth shows the cycle closing.
    // The saved step has to follow each change.
    const int expected[] = {10, 1000, 100, 10};
    for (int i = 0; i < 4; ++i) {
        p.type("<F7>");
        EXPECT_EQ(p.s.net.tuning_step, expected[i]);
        EXPECT_EQ(p.s.net.saved_tuning_step, expected[i]);
        EXPECT_EQ(p.beeps(), static_cast<std::uint64_t>(i + 1));
    }
    p.s.net.tuning_step = 50;  // not one of the three: kept
    p.command(cycle_tuning_step);
    EXPECT_EQ(p.s.net.tuning_step, 50);
    EXPECT_EQ(p.s.net.saved_tuning_step, 50);
}

// Found by a robustness run: a step up from just below the largest double would overflow to
// infinity; it is not taken, and the value can still be tuned back down.
TEST(Tuning, AStepPastTheLargestDoubleIsNotTaken) {
    // One step up would give 1.01 / 1.005, about 1.005 times DBL_MAX. The start value itself is
    // finite, so the step down to 0.99 of it works as usual.
    testing::StartedProgram p;
    testing::set_elements(p.s.net, {make_lumped('L', 'S', DBL_MAX / 1.005)});
    p.command([](State& s) { tune_value_up(s, 1); });
    EXPECT_EQ(p.s.net.element(1).value, DBL_MAX / 1.005);
    p.command([](State& s) { tune_value_down(s, 1); });
    EXPECT_EQ(p.s.net.element(1).value, DBL_MAX / 1.005 * 0.99);
}

}  // namespace
}  // namespace kalvero
