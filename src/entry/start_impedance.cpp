#include "entry/start_impedance.h"
#include "frame/state.h"

namespace kalvero {

void enter_start_impedance(State&) {}
void set_start_at_cursor(State&) {}
void recompute_start_impedance(State&) {}
void place_start_marker(State&, Complex) {}

}  // namespace kalvero
