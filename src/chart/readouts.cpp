#include "chart/readouts.h"
#include "frame/state.h"

namespace kalvero {

void compute_readouts(State&) {}
void show_upper_readouts(State&) {}
void show_lower_readouts(State&) {}
void step_upper_readout_mode(State&) {}
void step_lower_readout_mode(State&) {}

}  // namespace kalvero
