#include "chart/chart_area.h"

#include <array>

#include "state.h"

namespace kalvero {
namespace {

// The three bands of the chart area that ChartState::saved_area holds, screen pixels.
constexpr int kChartAreaRight = 470;
constexpr std::array<std::array<int, 2>, 3> kChartAreaBands{{{0, 116}, {117, 232}, {233, 348}}};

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
    for (std::size_t k = 0; k < s.config.layer_colours.size(); ++k) {
        const int colour = s.config.layer_colours[k];
        if (colour >= 0 && colour <= 63) s.screen.set_palette_entry(kEntries[k], colour);
    }
}

}  // namespace kalvero
