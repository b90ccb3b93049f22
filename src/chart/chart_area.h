#pragma once

#include <span>
#include <string_view>

namespace kalvero {

struct State;

// The chart area, x 0..470 of rows 0..348, kept aside while a page of text or a plot covers
// it, and put back pixel for pixel. Both work in screen pixels whatever viewport is active.
void save_chart_area(State& s);
void restore_chart_area(State& s);

// One line of a page of keys drawn over the chart: its text row, and the column and text in
// each language.
struct LegendLine {
    int row;
    int english_column;
    std::string_view english;
    int italian_column;
    std::string_view italian;
};

// Each line in the language of the program, in the painter's colour.
void print_legend(State& s, std::span<const LegendLine> lines);

// The diagram colours of the configuration into palette entries 1, 2, 4 and 8 (a value
// outside 0..63 leaves its entry as it is).
void apply_layer_colours(State& s);

}  // namespace kalvero
