#include "chart/locus.h"
#include "frame/state.h"

namespace kalvero {

void plot_locus_point(State&, int, int, Complex) {}
void erase_element_locus(State&, int) {}
void toggle_end_marker(State&) {}

}  // namespace kalvero
