#pragma once

namespace kalvero {

struct State;

void show_help_screen(State& s);
void help_command(State& s);
void show_calculator_legend(State& s);
void save_chart_area(State& s);
void restore_chart_area(State& s);

}  // namespace kalvero
