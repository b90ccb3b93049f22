#pragma once

namespace kalvero {

struct State;

void compute_readouts(State& s);
void show_upper_readouts(State& s);
void show_lower_readouts(State& s);
void step_upper_readout_mode(State& s);  // key O
void step_lower_readout_mode(State& s);  // key P

}  // namespace kalvero
