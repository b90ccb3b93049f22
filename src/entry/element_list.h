#pragma once

namespace kalvero {

struct State;

enum class ShownValue { main, auxiliary };

void draw_key_legend(State& s);
void show_element_line(State& s, int slot, ShownValue which);
void move_readout_to_cursor(State& s);
// When the read-outs show a selected node: blank its "*" and step the selection on from the
// last element line, which takes the marker and the read-outs back to the cursor.
void return_readouts_to_cursor(State& s);
void edit_element(State& s);
void select_readout_row(State& s);
void toggle_autotune_exclusion(State& s);
void show_element_parameters(State& s);

}  // namespace kalvero
