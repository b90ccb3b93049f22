#pragma once

namespace kalvero {

struct State;

// Recomputes elements recompute_from..recompute_to, redrawing their loci and the end marker.
void recompute_network(State& s);

}  // namespace kalvero
