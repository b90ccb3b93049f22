#pragma once

#include "common/complex.h"

namespace kalvero {

struct NetworkState;
struct StartState;
struct State;

// Node 0 at `fo_mhz` as a change of fo leaves it, computed without the screen: from the typed
// values for a start given with a capacitance or an inductance, from the Touchstone load for
// a measured start, node 0 as it stands for a fixed start.
[[nodiscard]] Complex start_gamma_at(const NetworkState& net, const StartState& st, double fo_mhz);

void enter_start_impedance(State& s);
void set_start_at_cursor(State& s);
void recompute_start_impedance(State& s);
void place_start_marker(State& s, Complex gamma);

}  // namespace kalvero
