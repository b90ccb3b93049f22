#pragma once

#include <cmath>

#include "analysis/analysis_state.h"
#include "chart/chart_geometry.h"
#include "rf/rf.h"
#include "state.h"

namespace kalvero::testing {

// Equal, or both not a number (a file's Z0 of 0 makes every node NaN).
inline bool same_value(Complex a, Complex b) {
    auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.re, b.re) && same(a.im, b.im);
}

// The invariants of the data model, as they hold after every main-loop pass: the name of
// the first one broken, or nullptr.
inline const char* broken_invariant(const State& s) {
    const NetworkState& n = s.net;
    if (n.element_count < 0 || n.element_count > kMaxElements) return "element count 0..8";
    // Elements are contiguous: the editor adds only the next slot. A network file that ends
    // early keeps the slots it did not reach as they were, so a loaded count may cover an
    // empty slot; such a slot is no step at all, and once recomputed its node is its input
    // (nudged off the edge as every element input is).
    for (int i = 1; i <= n.element_count; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (n.elements[slot].type == ElementType::none && !n.network_changed &&
            n.nodes[slot].locus_drawn &&
            !same_value(n.node_gamma(i), rf::nudge_node_input(n.node_gamma(i - 1))))
            return "an empty slot passes its input on";
    }
    if (n.recompute_from < 0 || n.recompute_from > kMaxElements + 1) return "recompute_from";
    if (n.recompute_to < 0 || n.recompute_to > kMaxElements) return "recompute_to";
    if (n.readout_row < 1 || n.readout_row > 9) return "read-out row 1..9";
    // A network file may bring the flag set while the marker is on the start/cursor line
    // (the file does not hold the line); an element line must be an existing element.
    if (n.readout_at_element && n.readout_row < 9 && n.readout_row > n.element_count)
        return "read-outs at an existing element";
    if (!(n.points_per_arc >= 1 && n.points_per_arc <= 100)) return "points per arc 1..100";
    for (int count : s.chart.loci.points_drawn)
        if (count < 0 || count > kMaxPointsPerArc) return "locus points 0..100";
    if (s.analysis.sweep.mark_count < 0 || s.analysis.sweep.mark_count > kMarkCapacity)
        return "mark count 0..5000";
    if (!kCursorBox.contains(s.chart.cursor_x, s.chart.cursor_y)) return "cursor inside the chart";
    if (n.tuning_step <= 0) return "tuning step positive";
    return nullptr;
}

}  // namespace kalvero::testing
