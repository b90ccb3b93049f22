/*
 * Keeps the chart area aside and puts it back, and draws the box and the text pages shown over it.
 * ChartState::saved_area has room for one copy, so a second save before the restore replaces the
 * first. Saving, restoring and the box select the full screen under a Painter::Guard, while
 * print_box_row and print_legend use the painter as it stands.
 */
#include "chart/chart_area.h"

#include <array>
#include <string>

#include "platform/graphics/colours.h"
#include "state.h"

namespace kalvero {
namespace {

// The three bands of the chart area that ChartState::saved_area holds, screen pixels.
constexpr int kChartAreaRight = 470;
// Top and bottom row of each band, both included: 117, 116 and 116 rows, which join without gap or
// overlap to 349.
constexpr std::array<std::array<int, 2>, 3> kChartAreaBands{{{0, 116}, {117, 232}, {233, 348}}};

// The box's cells and its frame, screen pixels.
constexpr Rect kChartBoxCells{8, 14, 463, 293};
constexpr Rect kChartBoxFrame{12, 21, 459, 286};

}  // namespace

void save_chart_area(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    for (std::size_t band = 0; band < kChartAreaBands.size(); ++band) {
        const auto [top, bottom] = kChartAreaBands[band];
        s.chart.saved_area[band] = s.painter.get_block({0, top, kChartAreaRight, bottom});
    }
}

void restore_chart_area(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    for (std::size_t band = 0; band < kChartAreaBands.size(); ++band)
        s.painter.put_block(s.chart.saved_area[band], {0, kChartAreaBands[band][0]});
}

void draw_chart_box(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    s.painter.fill_box(kChartBoxCells, kBlack);
    s.painter.box(kChartBoxFrame, kYellow);
}

void print_box_row(State& s, int row, std::string_view text, std::uint8_t colour) {
    std::string line(text.substr(0, kChartBoxWidth));
    // Blanks up to the full width wipe a longer text printed on this row before.
    line.resize(kChartBoxWidth, ' ');
    s.painter.print_at(row, kChartBoxColumn, line, colour);
}

void print_legend(State& s, std::span<const LegendLine> lines) {
    const bool english = s.language == 'E';
    for (const LegendLine& line : lines) {
        if (english)
            s.painter.print_at(line.row, line.english_column, line.english);
        else
            s.painter.print_at(line.row, line.italian_column, line.italian);
    }
}

void apply_layer_colours(State& s) {
    static constexpr int kEntries[] = {1, 2, 4, 8};
    // Entry kEntries[k] is 1 shifted left by k, for the first three the bit draw_picture_layer
    // flips for layer k. kEntries needs an entry for each configured colour.
    for (std::size_t k = 0; k < s.config.layer_colours.size(); ++k) {
        const int colour = s.config.layer_colours[k];
        if (colour >= 0 && colour <= 63) s.screen.set_palette_entry(kEntries[k], colour);
    }
}

}  // namespace kalvero
