/*
 * Sweeps a small matching network, then opens the SWR and return loss plot over the result and
 * checks it against a golden image, by its text and pixel for pixel. The plot takes its data from
 * what the last sweep left in the program's state, so a sweep has to run before the plot has
 * anything to show. Most tests call the command directly; one goes through the main loop to check
 * the key that opens it.
 */
#include "analysis/sweep_plot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/sweep.h"
#include "support/drawn_network.h"
#include "support/golden.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::AnalysisProgram;
using testing::make_lumped;
using testing::shows_text;

// A series L and a shunt C matching 25 + j10 ohm to 50 ohm at 10 MHz, swept from 0.5 to
// 24 MHz: SWR below 2 from about 1.3 to 15 MHz.
struct SweptNetwork : AnalysisProgram {
    SweptNetwork()
        : AnalysisProgram({make_lumped('L', 'S', 0.2387), make_lumped('C', 'P', 318.3)}) {
        // From 0.5 to 24 in steps of 0.5 makes 48 passes, and each polls the keyboard once, so 60
        // idle polls let the sweep finish with some to spare.
        EXPECT_TRUE(command(frequency_sweep, "0.5 <Enter> 24 <Enter> .5 <Enter> <Idle:60>"));
    }
};

std::vector<std::uint8_t> every_pixel(const Screen& screen) {
    return {screen.pixels().begin(), screen.pixels().end()};
}

// Seven significant digits without trailing zeros: 1.5 gives "1.5", 14.98765432 gives "14.98765".
std::string edge_text(double mhz) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", mhz);
    return buf;
}

TEST(SweepPlot, ShowsSwrAndReturnLossOfTheLastSweep) {
    SweptNetwork p;
    // No key comes: the run ends with the plot on the screen.
    EXPECT_FALSE(p.command(sweep_plot));
    EXPECT_MATCHES_GOLDEN(p.s.screen, KALVERO_SOURCE_DIR "/tests/analysis/sweep-plot-golden.png");
    const rf::BandEdges& band = p.s.analysis.sweep.band;
    // Both edges are optional, and the text below dereferences them, so a missing one must end the
    // test here.
    ASSERT_TRUE(band.low_mhz && band.high_mhz);
    EXPECT_TRUE(shows_text(
        p.s.screen, 23, 2,
        "SWR < 2 from " + edge_text(*band.low_mhz) + " to " + edge_text(*band.high_mhz) + " MHz",
        kWhite));
}

TEST(SweepPlot, AnyKeyPutsBackEveryPixel) {
    for (const std::string key : {"x", "<Esc>", "<Enter>", "<Up>", "<Ctrl-G>"}) {
        SCOPED_TRACE(key);
        SweptNetwork p;
        const auto before = every_pixel(p.s.screen);
        const PainterState painter_before = p.s.painter.state();
        ASSERT_TRUE(p.command(sweep_plot, key));
        EXPECT_EQ(every_pixel(p.s.screen), before);
        EXPECT_EQ(p.s.painter.state(), painter_before);
        EXPECT_EQ(p.s.net.fo_mhz, 10.0);
    }
}

TEST(SweepPlot, ComesOnCtrlGInTheMainLoopInEitherLanguage) {
    struct Case {
        char language;
        std::string title;
    };
    const Case cases[] = {{'E', "SWR and return loss of the last sweep"},
                          {'I', "ROS e perdita di ritorno dell'ultimo sweep"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SweptNetwork p;
        p.s.language = c.language;
        p.h.keys("<Ctrl-G>");
        // The loop has no exit of its own; the run ends, returning false, when the script is used
        // up, with the plot still showing.
        EXPECT_FALSE(p.h.run([](State& st) {
            for (;;) main_loop_pass(st);
        }));
        EXPECT_TRUE(shows_text(p.s.screen, 2, 2, c.title, kWhite));
    }
}

TEST(SweepPlot, WithoutASweptPointItOnlyBeeps) {
    // Either no sweep at all, or one whose start of 20 is already past its stop of 10, which makes
    // no pass.
    for (const std::string sweep : {"", "20 <Enter> 10 <Enter> 1 <Enter>"}) {
        SCOPED_TRACE(sweep);
        AnalysisProgram p({make_lumped('L', 'S', 0.2387)});
        if (!sweep.empty()) {
            ASSERT_TRUE(p.command(frequency_sweep, sweep));
        }
        const auto before = every_pixel(p.s.screen);
        // Counted from here, so that beeps made before the plot command don't matter.
        const auto beeps = p.beeps();
        ASSERT_TRUE(p.command(sweep_plot, "x"));
        EXPECT_EQ(p.beeps() - beeps, 1u);
        EXPECT_EQ(every_pixel(p.s.screen), before);
        EXPECT_EQ(p.h.platform.poll_key(), "x");  // the key was left for the main loop
    }
}

}  // namespace
}  // namespace kalvero
