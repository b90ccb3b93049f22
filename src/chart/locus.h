#pragma once

#include <span>

#include "common/complex.h"

namespace kalvero {

struct State;

// Plots point p (1..N) of element i's locus and stores it.
void plot_locus_point(State& s, int element, int point, Complex gamma);
void erase_element_locus(State& s, int element);
// Element i's locus drawn anew from gammas (points 1..N); the same screen and store as
// erase_element_locus (when `erase`, that is, when the old locus is on the screen) followed by
// plot_locus_point for every point.
void redraw_element_locus(State& s, int element, std::span<const Complex> gammas, bool erase);
void toggle_end_marker(State& s);

}  // namespace kalvero
