#pragma once

#include "common/complex.h"

namespace kalvero {

struct State;

// Plots point p (1..N) of element i's locus and stores it.
void plot_locus_point(State& s, int element, int point, Complex gamma);
void erase_element_locus(State& s, int element);
void toggle_end_marker(State& s);

}  // namespace kalvero
