#pragma once

namespace kalvero {

struct NetworkState;
struct State;

// Recomputes elements recompute_from..recompute_to, redrawing their loci and the end marker.
void recompute_network(State& s);
// Recomputes and redraws elements `first`..element_count.
void recompute_from_element(State& s, int first);
// Recomputes and redraws every element, from the start point on.
void recompute_whole_network(State& s);

// A tuning key changed element `e`: its recompute waits for the main loop's idle pass, and
// the pending range starts at the lowest element changed since the last recompute.
void defer_recompute(NetworkState& net, int e);
// Runs the deferred recompute when one is pending.
void run_deferred_recompute(State& s);
// Drops the deferred recompute: the network was recomputed by other means, or replaced.
void cancel_deferred_recompute(NetworkState& net);

}  // namespace kalvero
