#pragma once

namespace kalvero {

struct State;

// Ctrl-G: SWR and return loss of the last sweep against frequency over the chart, with the
// limit line at SWR 2, the band below it shaded and its edges; any key puts the chart back.
// Without a swept point it only beeps.
void sweep_plot(State& s);

}  // namespace kalvero
