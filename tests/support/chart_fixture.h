#pragma once

#include <cstdint>
#include <vector>

#include "chart/chart.h"
#include "support/harness.h"

namespace kalvero::testing {

// Every pixel of the screen, for before/after comparisons.
inline std::vector<std::uint8_t> snapshot(const Screen& screen) {
    return {screen.pixels().begin(), screen.pixels().end()};
}

// The screen as a new network leaves it: frame, viewport, sprites, layer Z with indicator Z,
// and the cursor at the chart centre. The picture comes from the data built with the program.
struct ChartFixture {
    ChartFixture() {
        State& s = h.state;
        s.screen.reset_mode();
        build_q_circle_table(s);
        make_letter_sprites(s);
        reset_chart_screen(s);
        make_dot_sprites(s);
        (void)load_chart_picture_file(s.chart.picture, KALVERO_DATA_DIR "/kvz.pic");
        toggle_layer(s, 0);
        s.chart.cursor_x = kCursorHome.x;
        s.chart.cursor_y = kCursorHome.y;
        invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    }
    Screen& screen() { return h.state.screen; }

    Harness h;
};

}  // namespace kalvero::testing
