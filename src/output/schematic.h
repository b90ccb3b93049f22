/*
 * Shows the network schematic or the line-connection legend over the chart.
 */
#pragma once

namespace kalvero {

struct State;

void schematic_view(State& s);
void line_connection_legend(State& s);
void close_line_connection_legend(State& s);

}  // namespace kalvero
