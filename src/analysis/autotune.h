#pragma once

namespace kalvero {

struct State;

// "#": coordinate descent of the element values towards the point under the cursor.
void autotune(State& s);
// Recomputes and redraws the whole network and returns the cost of its end point.
double evaluate_network(State& s);

}  // namespace kalvero
