#pragma once

namespace kalvero {

struct State;

// The "$" command: a two-operand complex calculator drawn over the middle of the chart,
// left by "$" again with the chart as it was.
void complex_calculator(State& s);

// The calculator's key summary over the chart, in the painter's colour.
void show_calculator_legend(State& s);

// Applies calc_operation to both terms and shows the result rows, or the error banner.
void calc_compute(State& s);

}  // namespace kalvero
