#pragma once

#include <span>

#include "rf/sweep_points.h"

namespace kalvero {

struct State;
struct SweepState;

// "!": fo from a start to a stop frequency by a step, a dot at each end point; fo, the
// points per arc and the message area are restored at the end.
void frequency_sweep(State& s);

// The points the last sweep kept, in sweep order.
[[nodiscard]] std::span<const rf::SweepPoint> swept_points(const SweepState& sweep);

}  // namespace kalvero
