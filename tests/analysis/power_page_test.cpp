// ctrl-L: the power the network loses at fo, on a page over the chart until any key.
#include "analysis/power_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/chart_page.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::DrawnNetwork;
using testing::expect_page_lines;
using testing::make_line;
using testing::make_lumped;
using testing::PageLine;
using testing::Program;
using testing::row_text;
using testing::same_pixels;
using testing::screen_at_shot;

// 10 ohm matched to 50 ohm at 10 MHz by a series 0.3183 uH at the load and a shunt 636.6 pF.
DrawnNetwork l_match() {
    return DrawnNetwork({make_lumped('L', 'S', 0.3183), make_lumped('C', 'P', 636.6)}, {10, 0});
}

// The screen while the page waits for its key; the program goes on after the key.
std::optional<Screen> open_and_close(DrawnNetwork& p, const std::string& closing_key) {
    return screen_at_shot(p, "<Ctrl-L> <Shot:page> " + closing_key);
}

TEST(PowerPage, TheLMatchWithLossyPartsLosesWhatTheirQ0Says) {
    struct Case {
        const char* what;
        char language;
        std::string loss_keys;  // ctrl-Q on the inductor, and on the capacitor
        std::vector<PageLine> lines;
    };
    // Efficiency 0.9804 with the inductor's Q0 = 100, 0.9785 with the capacitor's 1000 as
    // well; the rest of the input power is what the two parts dissipate. |Γ| at the input
    // is 0.0099 and 0.0105: a mismatch of 0.0004 and 0.0005 dB. (Worked out apart from the
    // ladder, from the branch currents with V = 1 at the input.)
    const Case cases[] = {
        {"L of Q0 100",
         'E',
         "<F6> <Ctrl-Q> 100 <Enter> <Enter> Q",
         {{2, 16, "KALVERO"},
          {3, 8, "power the network loses at fo = 10 MHz"},
          {5, 4, "efficiency"},
          {5, 36, " 0.9804  (0.086 dB)"},
          {7, 4, "part of the input power dissipated in"},
          {8, 6, "element 1  L"},
          {8, 36, " 0.0196"},
          {9, 6, "element 2  C"},
          {9, 36, " 0.0000"},
          {17, 4, "mismatch loss at the input"},
          {17, 36, "  0.000 dB"},
          {18, 4, "transducer gain"},
          {18, 36, " -0.086 dB"},
          {24, 15, "     press a key to exit"}}},
        {"L of Q0 100 and C of Q0 1000",
         'I',
         "<F6> <Ctrl-Q> 100 <Enter> <Enter> Q <F6> <F6> <Ctrl-Q> 1000 <Enter> <Enter> Q",
         {{3, 8, "potenza persa dalla rete a fo = 10 MHz"},
          {5, 4, "efficienza"},
          {5, 36, " 0.9785  (0.095 dB)"},
          {7, 4, "parte della potenza d'ingresso persa in"},
          {8, 6, "elemento 1  L"},
          {8, 36, " 0.0196"},
          {9, 6, "elemento 2  C"},
          {9, 36, " 0.0020"},
          {17, 4, "perdita per disadattamento"},
          {17, 36, "  0.000 dB"},
          {18, 4, "guadagno di trasduttore"},
          {18, 36, " -0.095 dB"},
          {24, 15, "premere un tasto per uscire"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnNetwork p = l_match();
        p.s.language = c.language;
        p.type(c.loss_keys);
        const Screen before = p.s.screen;
        const PainterState painter_before = p.s.painter.state();

        const std::optional<Screen> during = open_and_close(p, "x");

        ASSERT_TRUE(during.has_value());
        expect_page_lines(*during, c.lines);
        EXPECT_NE(row_text(*during, 10, 6, 13), "element ");  // two elements only
        // The side panel stays as it was under the page; the key puts back every pixel.
        EXPECT_TRUE(same_pixels(*during, before, 471, 0, 639, 349));
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
        EXPECT_EQ(p.s.painter.state(), painter_before);
        EXPECT_EQ(p.beeps(), 0u);
    }
}

TEST(PowerPage, AnyKeyClosesThePageAndNothingElse) {
    for (const std::string closing_key : {"<Esc>", "<Up>", "A", "<Ctrl-L>", "q", "<Enter>"}) {
        SCOPED_TRACE(closing_key);
        DrawnNetwork p = l_match();
        p.type("<F6>");
        const Screen before = p.s.screen;
        const auto elements = p.s.net.elements;
        const std::optional<Screen> during = open_and_close(p, closing_key);
        ASSERT_TRUE(during.has_value());
        EXPECT_FALSE(same_pixels(*during, before, 0, 0, 470, 349));
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
        EXPECT_EQ(p.s.net.elements, elements);
        EXPECT_EQ(p.s.net.readout_row, 1);
        EXPECT_EQ(p.s.net.tuned_element, 0);
        EXPECT_FALSE(p.s.frame.quit_confirmed);
    }
}

TEST(PowerPage, ALosslessNetworkLosesNothingAndAReactiveOneTakesNoPower) {
    struct Case {
        const char* what;
        std::vector<Element> elements;
        testing::TypedStart start;
        std::vector<PageLine> lines;
    };
    const Case cases[] = {
        {"the lossless L match",
         {make_lumped('L', 'S', 0.3183), make_lumped('C', 'P', 636.6)},
         {10, 0},
         {{5, 36, " 1.0000  (0.000 dB)"}, {8, 36, " 0.0000"}, {9, 36, " 0.0000"}}},
        // A lossy line dissipates too: 1 dB of a matched 50 ohm line.
        {"a matched line of 1 dB",
         {make_line('0', 1.0, 50.0, 1.0, 1.0)},
         {50, 0},
         {{5, 36, " 0.7943  (1.000 dB)"},
          {8, 6, "element 1  T"},
          {8, 36, " 0.2057"},
          {17, 36, "  0.000 dB"},
          {18, 36, " -1.000 dB"}}},
        // A pure reactance at the end takes no power in: nothing to divide by.
        {"a reactive load",
         {make_lumped('L', 'S', 0.5)},
         {0, 25},
         {{5, 36, "no power enters"}, {8, 36, " 0.0000"}, {18, 36, "no power enters"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnNetwork p(c.elements, c.start);
        const std::optional<Screen> during = open_and_close(p, "x");
        ASSERT_TRUE(during.has_value());
        expect_page_lines(*during, c.lines);
    }
}

TEST(PowerPage, WithoutAStartOnlyBeeps) {
    Program p;
    const Screen before = p.s.screen;
    p.type("<Ctrl-L>");
    EXPECT_EQ(p.beeps(), 1u);
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
}

}  // namespace
}  // namespace kalvero
