#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kalvero {

struct State;

// The chart area, x 0..470 of rows 0..348, kept aside while a page of text or a plot covers
// it, and put back pixel for pixel. Both work in screen pixels whatever viewport is active.
void save_chart_area(State& s);
void restore_chart_area(State& s);

// The box over the chart that lists and results are shown in: text rows 2 to 21, columns 2 to
// 58, its frame half a cell inside; the text from row 3 to 20, from column 3, 55 wide.
inline constexpr int kChartBoxColumn = 3;
inline constexpr std::size_t kChartBoxWidth = 55;
// The box cleared to black and framed in yellow, whatever viewport is active.
void draw_chart_box(State& s);
// `text` on a row of the box from its first column, cut or filled with blanks to its width.
void print_box_row(State& s, int row, std::string_view text, std::uint8_t colour);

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
