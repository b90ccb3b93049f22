#pragma once

namespace kalvero {

struct State;

// ctrl-P: asks for the points per element locus (1 to 100; 0 or nothing keeps the old number).
void set_points_per_arc(State& s);

}  // namespace kalvero
