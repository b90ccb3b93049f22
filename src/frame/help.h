#pragma once

namespace kalvero {

struct State;

void show_help_screen(State& s);
void help_command(State& s);

}  // namespace kalvero
