#pragma once

namespace kalvero {

struct State;

// ctrl-E: asks for a series (12, 24 or 96) and moves every L and C value and the R of every Z
// element to the nearest value of that series, then draws the network again.
void round_to_standard_values(State& s);

}  // namespace kalvero
