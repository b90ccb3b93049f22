#include "network/tuning.h"
#include "frame/state.h"

namespace kalvero {

void tune_value_up(State&, int) {}
void tune_value_down(State&, int) {}
void tune_aux_up(State&, int) {}
void tune_aux_down(State&, int) {}
void cycle_tuning_step(State&) {}

}  // namespace kalvero
