#include "network/recompute.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "chart/locus.h"
#include "rf/arc.h"
#include "rf/rf.h"
#include "state.h"

namespace kalvero {

namespace {

// The fractions of an arc of n points, made again only when n changes: a long run recomputes
// the network thousands of times with the same n.
const rf::ArcFractions& fractions_of(int n) {
    static rf::ArcFractions fractions = rf::arc_fractions(1);
    if (fractions.count != n) fractions = rf::arc_fractions(n);
    return fractions;
}

}  // namespace

void recompute_network(State& s) {
    NetworkState& net = s.net;
    if (net.nodes[1].locus_drawn) toggle_end_marker(s);
    if (net.autotune_active) net.recompute_from = 1;

    double q_max = 0.0;
    double q_sum = 0.0;
    const rf::Conditions conditions{net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us};
    const int n = rf::arc_point_count(net.points_per_arc);
    // Only slots that hold an element are drawn, whatever range a caller or a file asked for.
    const int first = std::max(net.recompute_from, 1);
    const int last = std::min({net.recompute_to, net.element_count, kMaxElements});

    const rf::ArcFractions& fractions = fractions_of(n);
    for (int i = first; i <= last; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        NodeState& node = net.nodes[slot];
        const bool on_screen = node.locus_drawn;
        node.locus_drawn = true;

        const rf::ElementStep step = rf::make_element_step(net.elements[slot], conditions);
        const rf::PreparedStep prepared =
            rf::prepare_step(step, rf::nudge_node_input(net.node_gamma(i - 1)));
        // The whole locus first, then the plotting: the points do not depend on one another,
        // and their arithmetic overlaps best with no drawing call between them.
        const std::span points =
            std::span(s.chart.loci.arc_points).first(static_cast<std::size_t>(n));  // points[p - 1]
        rf::arc_gammas(prepared, fractions, points);
        redraw_element_locus(s, i, points, on_screen);
        const Complex g = points[static_cast<std::size_t>(n - 1)];
        node.gamma_re = g.re;
        node.gamma_im = g.im;
        net.end_gamma = g;

        const double term = rf::q_term(g, net.z0_ohm, net.q_weight);
        if (term > q_max) q_max = term;
        q_sum += term;
    }
    // The sum is averaged over recompute_to (not over the elements recomputed); a range that
    // ends at 0 has no terms, and is not divided by zero.
    const double mean = net.recompute_to != 0 ? q_sum / net.recompute_to : 0.0;
    net.q_penalty = q_max + mean / 3.0;

    if (!net.nodes[1].locus_drawn) return;
    toggle_end_marker(s);
    s.chart.mark_x = net.end_pixel.re;
    s.chart.mark_y = net.end_pixel.im;
}

void recompute_from_element(State& s, int first) {
    s.net.recompute_from = first;
    s.net.recompute_to = s.net.element_count;
    recompute_network(s);
}

void recompute_whole_network(State& s) { recompute_from_element(s, 1); }

void defer_recompute(NetworkState& net, int e) {
    // Several keys may come before the deferred recompute: a range that started at a lower
    // element must keep it, or that element's locus and every node after it would be left
    // stale.
    const bool pending = net.network_changed && net.recompute_from >= 1;
    net.recompute_from = pending ? std::min(net.recompute_from, e) : e;
    net.recompute_to = net.element_count;
    net.network_changed = true;
}

void run_deferred_recompute(State& s) {
    if (!s.net.network_changed) return;
    s.net.network_changed = false;
    recompute_network(s);
}

void cancel_deferred_recompute(NetworkState& net) { net.network_changed = false; }

}  // namespace kalvero
