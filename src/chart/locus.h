#pragma once

#include <span>

#include "common/complex.h"

namespace kalvero {

struct State;

// Element i's locus (1..8) drawn anew from gammas (points 1..N) and stored: when `erase`, that
// is, when the old locus is on the screen, its points are inverted out; each new point is
// inverted in at the pixel nearest to it. The same screen and store as taking every old point
// away and then plotting the new ones one by one.
void redraw_element_locus(State& s, int element, std::span<const Complex> gammas, bool erase);
void toggle_end_marker(State& s);

}  // namespace kalvero
