#pragma once

namespace kalvero {

struct State;

// Ctrl-A: a two-port Touchstone file (asked for the first time) and its box over the chart:
// stability, gains, the conjugate match and the noise parameters at fo; keys that show or
// remove the stability, gain and noise circles on the chart, put the cursor on Gamma_MS,
// Gamma_ML or the point of the gain or noise circle nearest the chart centre, open the
// read-out page of the cursor, and take another file.
void amplifier_command(State& s);

// The cursor taken as the source and as the load reflection of the two-port: the read-out
// page, until a key.
void amplifier_readout_page(State& s);

// The circles wanted, at the current fo and Z0: those that moved are drawn again, those no
// longer wanted or no longer there taken away. After a change of fo or Z0.
void refresh_amplifier_circles(State& s);

// The screen was drawn anew and holds none of the circles: the wanted ones are drawn at the
// next refresh. `keep_wanted` false (a new network) forgets which were wanted.
void forget_amplifier_circles(State& s, bool keep_wanted);

}  // namespace kalvero
