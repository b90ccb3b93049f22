#pragma once

namespace kalvero {

struct State;

// ctrl-L: a page over the chart with the power the network loses at fo: the efficiency, the
// part of the input power each element dissipates, the mismatch loss at the input and the
// transducer gain. Any key puts the chart back pixel for pixel. Without a start: a beep.
void show_power_page(State& s);
void power_page_command(State& s);

}  // namespace kalvero
