#pragma once

namespace kalvero {

struct State;
class RandomGenerator;

// F10: trials of the network with every value drawn within its tolerance band, a dot at each
// end point; the nominal network is drawn again at the end.
void monte_carlo(State& s);

// x scaled by a fresh draw within [1 - tol, 1 + tol).
[[nodiscard]] double perturb(RandomGenerator& random, double x, double tol);

}  // namespace kalvero
