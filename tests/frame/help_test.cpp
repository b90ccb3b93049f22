#include "frame/help.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chart/chart.h"
#include "frame/frame.h"
#include "support/harness.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::fill_with_pattern;
using testing::Harness;
using testing::same_pixels;
using testing::shows_text;

constexpr int kChartRight = 470, kChartBottom = 348;  // the saved chart area covers (0,0)-(470,348)

struct HelpLine {
    char language;
    int row;
    int column;
    const char* text;
};

// The title, the first and last key lines, and the two rows where the languages place "<#>".
const HelpLine kHelpLines[] = {
    {'E', 5, 6, "arrow keys   ->  cursor movements"},
    {'E', 16, 6, "<W>/<=>     ->  screen hardcopy / schematic"},
    {'E', 17, 4, "<Y>/<$>/<#>   ->  mark a point / calculator /autotuning"},
    {'E', 23, 14, "press <q> to quit or <r> to restart"},
    {'I', 5, 2, "tasti del cursore->  movimentazione del cursore "},
    {'I', 16, 4, "<W>/<=>/<#>   ->  stampa del video / schema / autoreg"},
    {'I', 17, 6, "<Y>/<$>     ->  marca il punto / calcolatrice"},
    {'I', 23, 10, "premere  q  per finire o  r  per nuovi dati"},
};

TEST(HelpScreen, PrintsEachLanguageAtItsPlacesInItsColours) {
    for (const HelpLine& line : kHelpLines) {
        SCOPED_TRACE(std::string(1, line.language) + " row " + std::to_string(line.row));
        Harness h;
        h.state.language = line.language;
        h.state.painter.set_colour(3);
        show_help_screen(h.state);
        EXPECT_TRUE(shows_text(h.state.screen, 2, 16, "KALVERO", 15));
        EXPECT_TRUE(shows_text(h.state.screen, line.row, line.column, line.text, 7));
        EXPECT_EQ(h.state.screen.palette()[7], 31);
        EXPECT_EQ(h.state.painter.colour(), 15);
        // Nothing of the help reaches the side panel or the prompt row.
        Screen blank;
        EXPECT_TRUE(same_pixels(h.state.screen, blank, 472, 0, 639, 349));
        EXPECT_TRUE(same_pixels(h.state.screen, blank, 0, 14 * 23, 639, 349));
    }
}

TEST(HelpCommand, RestoresTheChartExactlyAndNeverTouchesTheSidePanel) {
    for (const char* closing_key : {"x", "<Up>", "<Esc>"}) {
        SCOPED_TRACE(closing_key);
        Harness h;
        h.state.language = 'E';
        fill_with_pattern(h.state.screen);
        h.state.painter.use_chart_viewport();
        const Screen before = h.state.screen;
        std::optional<Screen> during;
        h.platform.on_output = [&](OutputKind, const std::string&) { during = h.state.screen; };
        h.keys(std::string("<Shot:during> ") + closing_key);

        ASSERT_TRUE(h.run(help_command));
        ASSERT_TRUE(during.has_value());
        EXPECT_TRUE(shows_text(*during, 24, 15, "     press a key to exit", 15));
        EXPECT_TRUE(shows_text(*during, 2, 16, "KALVERO", 15));
        EXPECT_TRUE(same_pixels(*during, before, 471, 0, 639, 349));

        EXPECT_TRUE(same_pixels(h.state.screen, before, 0, 0, 639, 349));
        EXPECT_EQ(h.state.screen.palette()[7], 31);  // until the next mode re-initialisation
        EXPECT_TRUE(h.state.painter.chart_viewport_active());
        EXPECT_TRUE(h.platform.script_used_up());
    }
}

TEST(HelpCommand, ClosingKeyIsNotPassedOnAndTheDeferredRecomputeRuns) {
    Harness h;
    h.state.language = 'E';
    h.state.frame.function_keys_bound = true;
    h.state.painter.use_chart_viewport();
    h.state.net.network_changed = true;
    h.keys("? A B");
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_FALSE(h.state.net.network_changed);  // "?" alone goes on to the deferred step
    EXPECT_EQ(h.state.net.tuned_element, 0);    // the "A" closed the help and went no further
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_EQ(h.state.net.tuned_element, 5);  // the next key is the main loop's again
}

TEST(HelpCommand, DiagramSwitchPressedDuringHelpTogglesTheRestoredChart) {
    Harness h;
    h.state.language = 'E';
    h.state.frame.function_keys_bound = true;
    make_letter_sprites(h.state);
    // A small layer Z: screen row 51 (text row 4, where the help prints nothing), x 100..119.
    auto& words = h.state.chart.picture.words;
    words[0] = 1050;
    for (int i = 1; i <= 20; ++i)
        words[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(99 + i);
    h.state.chart.picture.layer_lengths[0] = 20;
    h.state.screen.reset_mode();
    h.state.painter.use_full_screen();
    h.state.painter.box(kChartFrame, kYellow);
    h.state.painter.use_chart_viewport();
    const Screen before = h.state.screen;
    std::optional<Screen> during;
    h.platform.on_output = [&](OutputKind, const std::string&) { during = h.state.screen; };
    h.keys("? <F1> <Shot:during> x");

    ASSERT_TRUE(h.run(main_loop_pass));
    ASSERT_TRUE(during.has_value());
    EXPECT_TRUE(shows_text(*during, 2, 16, "KALVERO", 15));
    // While the help waited, neither the layer nor the Z indicator (viewport (398, 18)) was
    // drawn; after it, both are.
    EXPECT_TRUE(same_pixels(*during, before, 100, 51, 119, 51));
    EXPECT_TRUE(same_pixels(*during, before, 399, 19, 414, 33));
    for (int x = 100; x <= 119; ++x) EXPECT_EQ(h.state.screen.pixel(x, 51), 1) << x;
    EXPECT_FALSE(same_pixels(h.state.screen, before, 399, 19, 414, 33));
    // Toggling layer Z once more gives back the chart as it was before the help.
    toggle_layer(h.state, 0);
    EXPECT_TRUE(same_pixels(h.state.screen, before, 0, 0, 639, 349));
}

}  // namespace
}  // namespace kalvero
