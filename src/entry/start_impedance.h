#pragma once

#include "common/complex.h"

namespace kalvero {

struct State;

void enter_start_impedance(State& s);
void set_start_at_cursor(State& s);
void recompute_start_impedance(State& s);
void place_start_marker(State& s, Complex gamma);

}  // namespace kalvero
