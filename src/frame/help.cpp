#include "frame/help.h"
#include "frame/state.h"

namespace kalvero {

void show_help_screen(State&) {}
void help_command(State&) {}
void show_calculator_legend(State&) {}
void save_chart_area(State&) {}
void restore_chart_area(State&) {}

}  // namespace kalvero
