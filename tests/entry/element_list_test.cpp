#include "entry/element_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chart/chart_geometry.h"
#include "chart/locus.h"
#include "network/recompute.h"
#include "support/program.h"
#include "support/reference_locus.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::blank_cell;
using testing::Program;
using testing::same_pixels;
using testing::shows_text;
using testing::StartedProgram;

// A network with its start at R = 25 + j10 ohm (Z0 = 50, fo = 10 MHz).
struct Editor : StartedProgram {
    // F8 through the main loop, with the answers that follow it.
    void edit(const std::string& answers) { type("<F8> <Idle> " + answers); }
    void f6(int times = 1) {
        for (int i = 0; i < times; ++i) type("<F6>");
    }
};

TEST(ElementEditor, F8WithoutAStartOnlyBeeps) {
    Program p;
    const Screen before = p.s.screen;
    p.type("<F8> <Idle> L 100 <Enter> S");
    EXPECT_EQ(p.beeps(), 1u);
    EXPECT_EQ(p.s.net.element_count, 0);
    // The answers that followed went to the main loop: "L", "S" and digits are keys there
    // that do nothing without elements; the side panel below the read-outs is unchanged.
    EXPECT_TRUE(same_pixels(p.s.screen, before, 472, 14 * 11, 639, 14 * 24 - 1));
}

TEST(ElementEditor, AddsAnInductorAndShowsItsLine) {
    Editor p;
    p.edit("L 100 <Enter> S");
    const State& s = p.s;
    ASSERT_EQ(s.net.element_count, 1);
    const Element& e = s.net.element(1);
    EXPECT_EQ(code(e.type), 'L');
    EXPECT_DOUBLE_EQ(e.value, 100.0);
    EXPECT_EQ(code(e.conn), 'S');
    EXPECT_TRUE(shows_text(s.screen, 13, 60, "L +1.00E+02 S ", 15));
    EXPECT_TRUE(shows_text(s.screen, 13, 73, " A-Z", 15));
    EXPECT_TRUE(shows_text(s.screen, 21, 80, "*", 15));
    EXPECT_EQ(s.net.readout_row, 9);
    EXPECT_EQ(p.beeps(), 0u);
    // The network was recomputed: node 1 is the start plus j 2 pi 10 100 ohm in series.
    EXPECT_TRUE(s.net.nodes[1].locus_drawn);
    const double x = (10.0 + kTwoPi * 10.0 * 100.0) / 50.0, r = 0.5;
    const double n = (1 + r) * (1 + r) + x * x;
    EXPECT_NEAR(s.net.nodes[1].gamma_re, (r * r + x * x - 1) / n, 1e-9);
    EXPECT_NEAR(s.net.nodes[1].gamma_im, 2 * x / n, 1e-9);
}

TEST(ElementEditor, EveryTypeStoresItsFields) {
    Editor p;
    p.edit("Z 50 <Enter> -20 <Enter> P");
    p.edit("C 47 <Enter> S");
    p.edit("M 2 <Enter>");
    p.edit("T 1.5 <Enter> 75 <Enter> .66 <Enter> .1 <Enter> 4");
    ASSERT_EQ(p.s.net.element_count, 4);
    const Element& z = p.s.net.element(1);
    EXPECT_EQ(code(z.type), 'Z');
    EXPECT_EQ(code(z.conn), 'P');
    EXPECT_DOUBLE_EQ(z.x_or_zline, -20.0);
    EXPECT_EQ(code(p.s.net.element(2).conn), 'S');
    EXPECT_EQ(code(p.s.net.element(3).type), 'M');
    EXPECT_EQ(code(p.s.net.element(3).conn), ' ');
    const Element& t = p.s.net.element(4);
    EXPECT_EQ(code(t.conn), '4');
    EXPECT_DOUBLE_EQ(t.value, 1.5);
    EXPECT_DOUBLE_EQ(t.x_or_zline, 75.0);
    EXPECT_DOUBLE_EQ(t.velocity_factor, 0.66);
    EXPECT_DOUBLE_EQ(t.loss_db_per_m, 0.1);
    EXPECT_TRUE(shows_text(p.s.screen, 16, 60, "T +1.50E+00 4 ", 15));
    EXPECT_TRUE(shows_text(p.s.screen, 15, 60, "M +2.00E+00   ", 15));
    EXPECT_EQ(p.beeps(), 0u);
}

TEST(ElementEditor, ReplacesTheElementUnderTheMarker) {
    Editor p;
    p.edit("L 1 <Enter> S");
    p.edit("C 100 <Enter> P");
    p.edit("L 2 <Enter> S");
    const Complex node2 = p.s.net.node_gamma(2);
    p.f6(3);
    ASSERT_EQ(p.s.net.readout_row, 3);
    p.edit("C 220 <Enter> S");
    EXPECT_EQ(p.s.net.element_count, 3);
    EXPECT_EQ(code(p.s.net.element(3).type), 'C');
    EXPECT_DOUBLE_EQ(p.s.net.element(3).value, 220.0);
    EXPECT_EQ(code(p.s.net.element(1).type), 'L');
    EXPECT_EQ(p.s.net.node_gamma(2), node2);
    EXPECT_TRUE(shows_text(p.s.screen, 15, 60, "C +2.20E+02 S ", 15));
    EXPECT_EQ(p.s.net.readout_row, 9);
    EXPECT_TRUE(blank_cell(p.s.screen, 15, 80));
    EXPECT_TRUE(shows_text(p.s.screen, 21, 80, "*", 15));

    // Same picture as the same network drawn fresh: the old locus of element 3 is gone.
    Editor fresh;
    fresh.edit("L 1 <Enter> S");
    fresh.edit("C 100 <Enter> P");
    fresh.edit("C 220 <Enter> S");
    EXPECT_EQ(fresh.s.net.node_gamma(3), p.s.net.node_gamma(3));
    EXPECT_TRUE(same_pixels(fresh.s.screen, p.s.screen, kChartViewportRect));
}

TEST(ElementEditor, NinthElementIsRefusedButAnExistingOneCanBeEdited) {
    Editor p;
    for (int i = 1; i <= 8; ++i) p.edit("L " + std::to_string(i) + " <Enter> S");
    ASSERT_EQ(p.s.net.element_count, 8);
    p.edit("C 10 <Enter> S");
    EXPECT_EQ(p.beeps(), 1u);
    EXPECT_EQ(p.s.net.element_count, 8);
    p.f6(2);
    p.edit("C 10 <Enter> S");
    EXPECT_EQ(p.beeps(), 1u);
    EXPECT_EQ(p.s.net.element_count, 8);
    EXPECT_EQ(code(p.s.net.element(2).type), 'C');
}

TEST(ElementEditor, WrongTypeOrEmptyValueLeavesTheNetworkAndMessageAreaUnchanged) {
    struct Case {
        const char* answers;
        unsigned beeps;
    };
    const Case cases[] = {{"l", 1}, {"X", 1}, {"<Esc>", 1}, {"C <Enter>", 0}, {"T <Enter>", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        Editor p;
        p.edit("L 100 <Enter> S");
        const NetworkState net_before = p.s.net;
        const Screen before = p.s.screen;
        const auto beeps_before = p.beeps();
        p.edit(c.answers);
        EXPECT_EQ(p.beeps() - beeps_before, c.beeps);
        EXPECT_EQ(p.s.net.element_count, 1);
        EXPECT_EQ(p.s.net.element(1), net_before.element(1));
        EXPECT_EQ(p.s.net.element(2), Element{});
        // With an element in the network the message area is put back as it was.
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
    }
}

TEST(ElementEditor, WrongConnectionAsksAgainWithTheReactance) {
    Editor p;
    p.edit("Z 50 <Enter> 10 <Enter> s 20 <Enter> Q 30 <Enter> S");
    EXPECT_EQ(p.beeps(), 2u);
    ASSERT_EQ(p.s.net.element_count, 1);
    EXPECT_EQ(code(p.s.net.element(1).conn), 'S');
    EXPECT_DOUBLE_EQ(p.s.net.element(1).x_or_zline, 30.0);
    EXPECT_DOUBLE_EQ(p.s.net.element(1).value, 50.0);
}

TEST(ElementEditor, LineQuestionsStartAgainOnAnEmptyImpedanceOrSpeedFactor) {
    Editor p;
    p.edit("T 2 <Enter> <Enter> 60 <Enter> <Enter> 50 <Enter> .8 <Enter> <Enter> 0");
    EXPECT_EQ(p.beeps(), 0u);
    ASSERT_EQ(p.s.net.element_count, 1);
    const Element& t = p.s.net.element(1);
    EXPECT_DOUBLE_EQ(t.x_or_zline, 50.0);
    EXPECT_DOUBLE_EQ(t.velocity_factor, 0.8);
    EXPECT_DOUBLE_EQ(t.loss_db_per_m, 0.0);
    EXPECT_EQ(code(t.conn), '0');
}

TEST(ElementEditor, LineLegendComesAndGoesLeavingTheChartBandAsItWas) {
    Editor p;
    const Screen before = p.s.screen;
    Screen during;
    p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };
    // A wrong code, a look at the screen while the legend is up, then a right code.
    p.edit("T 0 <Enter> 50 <Enter> 1 <Enter> <Enter> 9 <Shot:legend> 3");
    EXPECT_EQ(p.beeps(), 1u);
    ASSERT_EQ(p.s.net.element_count, 1);
    EXPECT_EQ(code(p.s.net.element(1).conn), '3');
    // While shown: the yellow box over the middle band and the digits under the pictures.
    EXPECT_EQ(during.pixel(8, 118), 14);
    EXPECT_EQ(during.pixel(462, 231), 14);
    EXPECT_TRUE(shows_text(during, 16, 7, "0          1           2           3          4", 15));
    // Afterwards: with the new locus and the end marker taken off again, the chart is as
    // it was before the edit.
    p.command([](State& s) {
        testing::erase_element_locus(s, 1);
        toggle_end_marker(s);
    });
    EXPECT_TRUE(same_pixels(p.s.screen, before, kChartFrame));
    EXPECT_FALSE(p.s.frame.line_legend_shown);
}

TEST(ElementList, DisplayNudgeKeepsTheStoredValue) {
    struct Case {
        const char* value;
        double stored;
        const char* shown;
    };
    const Case cases[] = {
        {"99.99", 99.99, "+9.99E+01"},    // fifth character 9: 99.89 shown, not +1.00E+02
        {"9.996", 9.996, "+9.99E+00"},    // fifth character 9
        {"1.9051", 1.9051, "+1.90E+00"},  // fourth character 9: 1.9032 shown, not +1.91E+00
        {"1.8151", 1.8151, "+1.82E+00"},  // no 9 in either place
        {"100", 100.0, "+1.00E+02"},     {"-0.5", -0.5, "-5.00E-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Editor p;
        p.edit(std::string("C ") + c.value + " <Enter> S");
        EXPECT_DOUBLE_EQ(p.s.net.element(1).value, c.stored);
        EXPECT_TRUE(shows_text(p.s.screen, 13, 62, c.shown, 15));
    }
}

TEST(ElementList, F6VisitsEveryElementThenTheCursorLine) {
    Editor p;
    p.edit("L 1 <Enter> S");
    p.edit("C 100 <Enter> P");
    p.edit("L 2 <Enter> S");
    const int expected_rows[] = {13, 14, 15, 21, 13};
    for (int row : expected_rows) {
        SCOPED_TRACE(row);
        p.f6();
        EXPECT_EQ(p.s.net.readout_row + 12, row);
        for (int r = 13; r <= 21; ++r)
            EXPECT_TRUE(r == row ? shows_text(p.s.screen, r, 80, "*", 15)
                                 : blank_cell(p.s.screen, r, 80))
                << r;
        if (row == 21) {
            EXPECT_FALSE(p.s.net.readout_at_element);
            EXPECT_EQ(p.s.net.readout_gamma, (Complex{0.0, 0.0}));  // the cursor, at the centre
        } else {
            EXPECT_TRUE(p.s.net.readout_at_element);
            EXPECT_EQ(p.s.net.readout_gamma, p.s.net.node_gamma(row - 12));
        }
    }

    Editor empty;
    empty.f6();
    EXPECT_EQ(empty.s.net.readout_row, 9);
}

// Found by the monkey: F6 selected an element, then F9 took the marker back to the cursor
// line and left the flag saying the read-outs showed an element.
TEST(ElementList, MarkerBackAtTheCursorLineClearsTheElementFlag) {
    StartedProgram p;
    p.type("<F8> <Idle> C 100 <Enter> S <Idle> <F6> <Idle> <F9> <Idle>");
    ASSERT_EQ(p.s.net.element_count, 1);
    EXPECT_EQ(p.s.net.readout_row, 9);
    EXPECT_FALSE(p.s.net.readout_at_element);
}

TEST(ElementList, ExclusionMarkTogglesAndIsCounted) {
    Editor p;
    p.edit("L 1 <Enter> S");
    p.edit("C 100 <Enter> P");
    const Screen untouched = p.s.screen;
    p.type("/");  // on the cursor line: nothing
    EXPECT_EQ(p.s.analysis.autotune.excluded_count, 0);
    EXPECT_TRUE(same_pixels(p.s.screen, untouched, 0, 0, 639, 349));

    p.f6(2);
    const Screen before = p.s.screen;
    p.type("/");
    EXPECT_TRUE(p.s.analysis.autotune.excluded[2]);
    EXPECT_EQ(p.s.analysis.autotune.excluded_count, 1);
    EXPECT_TRUE(shows_text(p.s.screen, 14, 78, "X", 12));
    EXPECT_EQ(p.s.painter.colour(), 15);
    p.type("/");
    EXPECT_FALSE(p.s.analysis.autotune.excluded[2]);
    EXPECT_EQ(p.s.analysis.autotune.excluded_count, 0);
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
}

TEST(ElementList, ParameterBoxShowsTheSelectedSlotAndGoesAway) {
    Editor p;
    p.edit("T 1.5 <Enter> 75 <Enter> .66 <Enter> .1 <Enter> 0");
    p.f6();
    const Screen before = p.s.screen;
    Screen during;
    p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };
    p.type("U <Shot:box> <Space>");
    EXPECT_TRUE(shows_text(during, 22, 2, "elem   val        \xE0          v        Zt/X", 15));
    EXPECT_TRUE(shows_text(during, 23, 2, " T", 15));
    EXPECT_TRUE(shows_text(during, 23, 5, "+1.500E+00", 15));
    EXPECT_TRUE(shows_text(during, 23, 16, "+1.000E-01", 15));
    EXPECT_TRUE(shows_text(during, 23, 27, "+6.600E-01", 15));
    EXPECT_TRUE(shows_text(during, 23, 38, "+7.500E+01", 15));
    EXPECT_EQ(during.pixel(6, 292), 14);    // viewport (5, 291)
    EXPECT_EQ(during.pixel(386, 323), 14);  // viewport (385, 322)
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));

    // On the cursor line: the empty slot 9.
    p.f6();
    ASSERT_EQ(p.s.net.readout_row, 9);
    p.type("U <Shot:box> <Space>");
    EXPECT_TRUE(blank_cell(during, 23, 3));
    EXPECT_TRUE(shows_text(during, 23, 5, "+0.000E+00", 15));
}

// The worked example of the README: 10 + j20 ohm at 14.2 MHz matched to 50 ohm by a series
// C of 280.2 pF (X = -40 ohm leaves 10 - j20 ohm, whose conductance is already 1/50 S) and a
// shunt L of 0.2802 uH (B = -0.04 S cancels the +0.04 S left).
TEST(ElementEditor, LNetworkOfTheReadmeLandsAtTheChartCentre) {
    Program p(50.0, 14.2);
    p.type(
        "I I 10 <Enter> X 20 <Enter> <F8> <Idle> C 280.2 <Enter> S <F8> <Idle> L .2802 <Enter> P");
    ASSERT_EQ(p.s.net.element_count, 2);
    const Complex end = p.s.net.end_gamma;
    EXPECT_LT(std::hypot(end.re, end.im), 1e-3);
    EXPECT_NEAR(p.s.net.end_pixel.re, kChartCentre.x, 0.5);  // the end marker at the centre pixel
    EXPECT_NEAR(p.s.net.end_pixel.im, kChartCentre.y, 0.5);
}

}  // namespace
}  // namespace kalvero
