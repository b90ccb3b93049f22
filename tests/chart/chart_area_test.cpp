/*
 * Checks two drawing helpers against a screen buffer: the calculator legend, which must print in
 * whatever colour the painter holds, and the saved copy of the chart area, which must come back
 * pixel for pixel after the screen is wiped. Each test works on the state of a fresh Harness,
 * whose painter draws into the screen that the assertions read.
 */
#include "chart/chart_area.h"

#include <gtest/gtest.h>

#include <string>

#include "calculator/calculator.h"
#include "support/harness.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::fill_with_pattern;
using testing::Harness;
using testing::same_pixels;
using testing::shows_text;

constexpr int kChartRight = 470, kChartBottom = 348;  // the saved area covers (0,0)-(470,348)

struct HelpLine {
    char language;
    int row;
    int column;
    const char* text;
};

TEST(ChartLegend, CalculatorLegendUsesTheCurrentColour) {
    const HelpLine lines[] = {
        {'E', 3, 18, "COMPLEX NUMBERS CALCULATOR"},
        {'E', 22, 12, "\\    -> select the field vertically"},
        {'E', 24, 10, "space  -> select the field sequentially"},
        {'I', 3, 16, "CALCOLATRICE A NUMERI COMPLESSI"},
        {'I', 22, 12, "\\    -> seleziona campo verticale"},
        {'I', 24, 10, "spazio -> seleziona campo a rotazione"},
    };
    for (const HelpLine& line : lines) {
        SCOPED_TRACE(std::string(1, line.language) + " row " + std::to_string(line.row));
        Harness h;
        h.state.language = line.language;
        h.state.painter.set_colour(11);
        show_calculator_legend(h.state);
        EXPECT_TRUE(shows_text(h.state.screen, line.row, line.column, line.text, 11));
        // Printing must also leave the painter's colour as the caller set it.
        EXPECT_EQ(h.state.painter.colour(), 11);
    }
}

TEST(ChartArea, SavesThreeBandsAndPutsBackOnlyTheChartArea) {
    Harness h;
    fill_with_pattern(h.state.screen);
    const Screen before = h.state.screen;
    h.state.painter.use_chart_viewport();  // the copy is in screen pixels whatever is active
    save_chart_area(h.state);
    const auto& image = h.state.chart.saved_area;
    // Width 471 is columns 0 to 470. The heights add up to 117 + 116 + 116 = 349, which is rows 0
    // to 348, so the bands meet without a gap or an overlap.
    EXPECT_EQ(image[0].width, 471);
    EXPECT_EQ(image[0].height, 117);
    EXPECT_EQ(image[1].height, 116);
    EXPECT_EQ(image[2].height, 116);

    h.state.painter.use_full_screen();
    // Wiping the whole screen to 0 means that a pattern pixel seen afterwards can only have come
    // from the copy.
    h.state.painter.fill_box({0, 0, 639, 349}, 0);
    restore_chart_area(h.state);
    EXPECT_TRUE(same_pixels(h.state.screen, before, 0, 0, kChartRight, kChartBottom));
    // The frame column and row and the side panel are not part of the copy.
    EXPECT_EQ(h.state.screen.pixel(471, 10), 0);
    EXPECT_EQ(h.state.screen.pixel(10, 349), 0);
    EXPECT_EQ(h.state.screen.pixel(600, 10), 0);
    EXPECT_FALSE(h.state.painter.chart_viewport_active());  // the caller's viewport is kept
}

}  // namespace
}  // namespace kalvero
