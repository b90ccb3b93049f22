#pragma once

#include <span>

#include "rf/sweep_points.h"

namespace kalvero {

struct State;
struct SweepState;

// "!": fo from a start to a stop frequency by a step, a dot at each end point; fo, the
// points per arc and the message area are restored at the end.
void frequency_sweep(State& s);

// The points the last sweep kept, in sweep order. Their efficiencies may not be worked out
// yet: what needs them takes swept_points_with_power.
[[nodiscard]] std::span<const rf::SweepPoint> swept_points(const SweepState& sweep);
// The same points with each one's efficiency, worked out (once) as the pass would have: the
// network's efficiency from that pass's start at its frequency, the ladder as it was swept.
[[nodiscard]] std::span<const rf::SweepPoint> swept_points_with_power(SweepState& sweep);

}  // namespace kalvero
