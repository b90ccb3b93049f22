#include "chart/chart.h"
#include "frame/state.h"

namespace kalvero {

void build_q_circle_table(State&) {}
void toggle_layer(State&, int) {}
void toggle_q_circles(State&) {}

}  // namespace kalvero
