#pragma once

#include "analysis/analysis_state.h"
#include "chart/chart_geometry.h"
#include "state.h"

namespace kalvero::testing {

// The invariants of the data model, as they hold after every main-loop pass: the name of
// the first one broken, or nullptr.
inline const char* broken_invariant(const State& s) {
    const NetworkState& n = s.net;
    if (n.element_count < 0 || n.element_count > kMaxElements) return "element count 0..8";
    for (int i = 1; i <= n.element_count; ++i)
        if (n.elements[static_cast<std::size_t>(i)].type == ElementType::none)
            return "elements 1..count are defined";
    if (n.recompute_from < 0 || n.recompute_from > kMaxElements + 1) return "recompute_from";
    if (n.recompute_to < 0 || n.recompute_to > kMaxElements) return "recompute_to";
    if (n.readout_row < 1 || n.readout_row > 9) return "read-out row 1..9";
    if (n.readout_at_element && n.readout_row > n.element_count)
        return "read-outs at an existing element";
    if (!(n.points_per_arc >= 1 && n.points_per_arc <= 100)) return "points per arc 1..100";
    for (int count : n.locus_points_drawn)
        if (count < 0 || count > kMaxPointsPerArc) return "locus points 0..100";
    if (s.analysis.sweep.mark_count < 0 || s.analysis.sweep.mark_count > kMarkCapacity)
        return "mark count 0..5000";
    if (!kCursorBox.contains(s.chart.cursor_x, s.chart.cursor_y)) return "cursor inside the chart";
    if (n.tuning_step <= 0) return "tuning step positive";
    return nullptr;
}

}  // namespace kalvero::testing
