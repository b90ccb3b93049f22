#pragma once

namespace kalvero {

struct State;

// The working network as a new network starts it, and as a network file's load starts from
// before its values come in: no elements, no start point, fo 1 MHz, nothing deferred.
void reset_network_state(State& s);

}  // namespace kalvero
