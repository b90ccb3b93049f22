#include "entry/element_list.h"
#include "frame/state.h"

namespace kalvero {

void draw_key_legend(State&) {}
void show_element_line(State&, int, ShownValue) {}
void move_readout_to_cursor(State&) {}
void edit_element(State&) {}
void select_readout_row(State&) {}
void toggle_autotune_exclusion(State&) {}
void show_element_parameters(State&) {}

}  // namespace kalvero
