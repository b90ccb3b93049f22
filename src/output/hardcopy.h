#pragma once

namespace kalvero {

struct State;

// The "W" command: asks for the printer and, for the laser printer, the size; then prints.
void hardcopy_menu(State& s);

// The parts of a printout, each sent to the printer as it is made. None of them ends the
// print job; the menu does.
void print_network_table(State& s);
void print_screen_epson(State& s);
void print_screen_pcl(State& s);

}  // namespace kalvero
