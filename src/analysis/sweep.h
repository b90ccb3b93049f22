#pragma once

namespace kalvero {

struct State;

// "!": fo from a start to a stop frequency by a step, a dot at each end point; fo, the
// points per arc and the message area are restored at the end.
void frequency_sweep(State& s);

}  // namespace kalvero
