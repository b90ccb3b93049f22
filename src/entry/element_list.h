#pragma once

#include "rf/element.h"

namespace kalvero {

struct State;

// The element table beside the chart: its header on row 12 from column 60, a line for each
// element below it, and the start/cursor line on row 21.
inline constexpr int kTableHeaderRow = 12;
inline constexpr int kTableColumn = 60;

void draw_key_legend(State& s);
// Shows element `slot`'s line of the table, with the field `which` in the value column and a
// "q" in column 79 when the element has a loss.
void show_element_line(State& s, int slot, ElementField which);
void move_readout_to_cursor(State& s);
// When the read-outs show a selected node: blank its "*" and step the selection on from the
// last element line, which takes the marker and the read-outs back to the cursor.
void return_readouts_to_cursor(State& s);
void edit_element(State& s);
void select_readout_row(State& s);
void toggle_autotune_exclusion(State& s);
// The "X" of every element the auto-tuner and the band match leave alone, after a redraw.
void show_exclusion_marks(State& s);
void show_element_parameters(State& s);

}  // namespace kalvero
