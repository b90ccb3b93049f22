#pragma once

namespace kalvero {

struct State;

void show_help_screen(State& s);
void help_command(State& s);

// ctrl-K: the page of the keys that the help screen does not list, drawn over the chart and
// put back pixel for pixel on any key, as "?" does with the help screen.
void show_key_page(State& s);
void key_page_command(State& s);

}  // namespace kalvero
