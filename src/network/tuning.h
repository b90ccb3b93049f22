#pragma once

namespace kalvero {

struct State;

// e = 1..8 an element, 0 the working frequency (value keys only).
void tune_value_up(State& s, int e);
void tune_value_down(State& s, int e);
void tune_aux_up(State& s, int e);
void tune_aux_down(State& s, int e);
void cycle_tuning_step(State& s);

}  // namespace kalvero
