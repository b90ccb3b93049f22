/*
 * Each test builds a ladder in a fixture, runs recompute and checks the nodes, the stored loci,
 * the figures or the screen. Node values are compared with rf::ladder_end_gamma on the same
 * elements. Drawing is checked by whole-screen snapshots against a chart taken before, a freshly
 * built one or loci plotted point by point, so one stray or missing pixel fails. Elements and
 * nodes count from 1, and node 0 is the start of the ladder. An element edited in place shows in
 * the nodes and on the screen only after the next recompute.
 */
#include "network/recompute.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "support/network_fixture.h"
#include "support/random_ladder.h"
#include "support/reference_locus.h"

namespace kalvero::testing {
namespace {

TEST(Recompute, NodesFollowTheLadderAndTheMarkFollowsTheEnd) {
    NetworkFixture f;
    add_mixed_ladder(f);
    f.recompute();
    const NetworkState& n = f.net();

    std::array<Complex, kElementSlots> expected{};
    const Complex end =
        rf::ladder_end_gamma(n.elements, n.element_count, n.node_gamma(0),
                             {n.z0_ohm, n.fo_mhz, n.light_speed_m_per_us}, expected);
    for (int i = 1; i <= n.element_count; ++i) {
        EXPECT_EQ(n.node_gamma(i), expected[static_cast<std::size_t>(i)]) << "node " << i;
        EXPECT_TRUE(n.nodes[static_cast<std::size_t>(i)].locus_drawn);
        // The last stored point of each locus is its node.
        const auto& column = f.state().chart.loci.store[static_cast<std::size_t>(i)];
        // A locus stores its points as x, y pairs, with point p at 2p and 2p + 1. The fixture
        // draws 20 points here, so the last pair is at 40 and 41.
        const Complex v = gamma_to_viewport(n.node_gamma(i));
        EXPECT_EQ(column[40], v.re);
        EXPECT_EQ(column[41], v.im);
    }
    // The end is kept as Γ, as a viewport position and as the mark's position; all three must
    // agree after a recompute.
    EXPECT_EQ(n.end_gamma, end);
    EXPECT_EQ(n.end_pixel, gamma_to_viewport(end));
    EXPECT_EQ(f.state().chart.mark_x, n.end_pixel.re);
    EXPECT_EQ(f.state().chart.mark_y, n.end_pixel.im);
}

TEST(Recompute, RedrawingIsStableAndErasingRestoresTheChart) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    add_mixed_ladder(f);
    f.recompute();
    const auto drawn = snapshot(f.screen());
    EXPECT_NE(drawn, before);
    f.recompute();
    EXPECT_EQ(snapshot(f.screen()), drawn)
        << "a second recompute must erase exactly what it redraws";
    f.erase_everything();
    EXPECT_EQ(snapshot(f.screen()), before);
}

// What a freshly built chart shows for the ladder drawn once with N points.
std::vector<std::uint8_t> drawn_fresh(double n, int tune_element = 0) {
    NetworkFixture f({0.3, -0.2}, n);
    add_mixed_ladder(f);
    if (tune_element) f.net().elements[static_cast<std::size_t>(tune_element)].value *= 1.1;
    f.recompute();
    return snapshot(f.screen());
}

TEST(Recompute, ChangingPointsPerArcLeavesNoStrayPixel) {
    NetworkFixture f({0.3, -0.2}, 20.0);
    add_mixed_ladder(f);
    f.recompute();
    // The loci on the screen still have 20 points each. Erasing has to go by that old count and
    // drawing by the new one, or pixels of the old loci would stay.
    f.net().points_per_arc = 50.0;
    f.recompute();
    EXPECT_EQ(snapshot(f.screen()), drawn_fresh(50.0));
    EXPECT_EQ(f.net().drawn_points_per_arc, 50.0);
    for (int i = 1; i <= f.net().element_count; ++i)
        EXPECT_EQ(f.state().chart.loci.points_drawn[i], 50);
}

TEST(Recompute, PartialRecomputeKeepsTheLowerLociAndMatchesAFullDrawing) {
    NetworkFixture f;
    add_mixed_ladder(f);
    f.recompute();
    // Nodes 1 and 2 do not depend on element 3, so a recompute from 3 can leave their loci alone.
    // Node 3 and all after it move.
    f.net().elements[3].value *= 1.1;
    f.recompute(3);
    EXPECT_EQ(snapshot(f.screen()), drawn_fresh(20.0, 3));
}

TEST(Recompute, FractionalPointCountEndsOnTheFullElement) {
    NetworkFixture f({0.3, -0.2}, 20.5);
    f.add(make_lumped('L', 'S', 0.9));
    f.recompute();
    const NetworkState& n = f.net();
    // 20.5 gives 20 points, and the last must lie at 20/20 of the element. Dividing by 20.5 would
    // stop at about 0.976 of it, short of the node.
    EXPECT_EQ(f.state().chart.loci.points_drawn[1], 20);
    const Complex full = rf::ladder_end_gamma(n.elements, 1, n.node_gamma(0),
                                              {n.z0_ohm, n.fo_mhz, n.light_speed_m_per_us});
    EXPECT_EQ(n.node_gamma(1), full);
}

// The loci as the straightforward evaluation draws them: step_gamma at t = p / N for every
// point of every element, plotted one at a time, and the end marker.
std::vector<std::uint8_t> drawn_step_by_step(const RandomLadder& r, double n) {
    NetworkFixture f(r.start, n);
    f.net().fo_mhz = r.fo_mhz;
    const NetworkState& net = f.net();
    const rf::Conditions c{net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us};
    std::array<Complex, kElementSlots> nodes{};
    (void)rf::ladder_end_gamma(r.elements, r.count, r.start, c, nodes);
    const int count = rf::arc_point_count(n);
    for (int i = 1; i <= r.count; ++i) {
        const rf::ElementStep step =
            rf::make_element_step(r.elements[static_cast<std::size_t>(i)], c);
        const rf::PreparedStep prepared =
            rf::prepare_step(step, rf::nudge_node_input(nodes[static_cast<std::size_t>(i - 1)]));
        for (int p = 1; p <= count; ++p)
            plot_locus_point(f.state(), i, p,
                             rf::step_gamma(prepared, static_cast<double>(p) / count));
    }
    toggle_end_marker(f.state());
    return snapshot(f.screen());
}

TEST(Recompute, RandomLaddersAreDrawnOnTheSamePixelsAsStepByStep) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 60; ++trial) {
        const RandomLadder r = random_ladder(rng);
        for (const double n : {100.0, 37.0}) {
            NetworkFixture f(r.start, n);
            f.net().fo_mhz = r.fo_mhz;
            for (int i = 1; i <= r.count; ++i) f.add(r.elements[static_cast<std::size_t>(i)]);
            f.recompute();
            f.recompute();  // a redraw over the first drawing
            EXPECT_EQ(snapshot(f.screen()), drawn_step_by_step(r, n)) << trial << ", N = " << n;
        }
    }
}

TEST(Recompute, NoElementsDrawsNothing) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    f.recompute();
    EXPECT_EQ(snapshot(f.screen()), before);
    EXPECT_FALSE(f.net().nodes[1].locus_drawn);
    EXPECT_EQ(f.net().q_penalty, 0.0);  // recompute_to = 0: no division by zero
}

TEST(Recompute, QPenaltyIsTheLargestTermPlusAThirdOfTheMean) {
    // Start matched (z = 1). A series L of reactance Z0 gives z = 1 + j (Q = 1), a series C of
    // the same reactance brings it back to z = 1 (Q = 0).
    NetworkFixture f({0.0, 0.0});
    const double w = kTwoPi * 10.0;
    // With w in rad/µs, 50 / w is about 0.796 µH and the capacitor about 318 pF, each 50 ohm of
    // reactance at 10 MHz.
    f.add(make_lumped('L', 'S', 50.0 / w));
    f.add(make_lumped('C', 'S', 1e6 / (50.0 * w)));
    f.net().q_weight = 1.0;
    f.recompute();
    // The terms are 1 and 0: largest 1, mean 1/2, so the penalty is 1 + 1/6, about 1.167.
    EXPECT_NEAR(f.net().q_penalty, 1.0 + (1.0 / 2.0) / 3.0, 1e-9);
    f.net().q_weight = 0.0;
    f.recompute();
    EXPECT_EQ(f.net().q_penalty, 0.0);

    // Only element 2 recomputed: the sum still goes over recompute_to.
    f.net().q_weight = 1.0;
    // Only element 2 adds a term now, Q = 1, but the sum is still divided by 2. Counting element 1
    // as well would make the mean 1 and the penalty 4/3.
    f.net().elements[2].value = 1e6 / (100.0 * w);  // -j2: now z = 1 - j at node 2
    f.recompute(2);
    EXPECT_NEAR(f.net().q_penalty, 1.0 + (1.0 / 2.0) / 3.0, 1e-9);
}

TEST(Recompute, AutotuneAlwaysStartsAtElementOne) {
    NetworkFixture f;
    f.add(make_lumped('L', 'S', 0.5));
    f.add(make_lumped('C', 'P', 50.0));
    f.recompute();
    const Complex node1 = f.net().node_gamma(1);
    // Element 1 changes but the call below asks for a start at 2. Node 1 can move only if the
    // active autotune overrides that argument.
    f.net().elements[1].value = 1.0;
    f.net().autotune_active = true;
    f.recompute(2);
    EXPECT_EQ(f.net().recompute_from, 1);
    EXPECT_NE(f.net().node_gamma(1), node1);
}

TEST(Recompute, NonFiniteAndFarAwayPointsAreSkippedAlike) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    f.add(make_lumped('Z', 'S', -49.0, 3.0));  // |Γ| far beyond 1: off the screen
    f.add(make_lumped('L', 'S', 0.2));
    f.add(make_line('0', 3.0, 50.0, 0.0));  // velocity factor 0: no number comes out
    f.add(make_lumped('C', 'S', 0.0));      // 0 pF in series: a division by zero
    f.recompute();
    // Element 4 starts from this node, so the non-finite value carries on into its locus too.
    EXPECT_FALSE(std::isfinite(f.net().node_gamma(3).re));
    // This erases the first drawing and draws again. A point skipped in one pass but not in the
    // other would leave a pixel behind for the last comparison to catch.
    f.recompute();
    f.erase_everything();
    EXPECT_EQ(snapshot(f.screen()), before);
}

}  // namespace
}  // namespace kalvero::testing
