#pragma once

namespace kalvero {

struct State;

// ctrl-B: asks f1 and f2 (MHz) and the number of points, then moves the values of the
// network's elements not excluded with "/" for the least worst SWR over the band, drawing the
// best so far on the chart (Esc stops after the current step, keeping it); the result, and
// the Bode-Fano limit below it, in a box over the chart until any key. On an empty network,
// the five best ladders of two to four positions, one taken with Enter.
void band_command(State& s);

}  // namespace kalvero
