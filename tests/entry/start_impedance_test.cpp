/*
 * Types whole key sequences into a fresh Program and checks the start point they leave in node 0:
 * its Gamma, the marker's pixels, the read-outs and the text of the message rows. The table runs
 * the ways of typing a point in, and the later tests take refused input, a changed working
 * frequency, zero reactances, the cursor key and repeated starts. State carries over between the
 * type calls of one test, so a later check depends on the keys before it.
 */
#include "entry/start_impedance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::marker_coloured_pixels;
using testing::Program;
using testing::shows_text;
using testing::start_marker_at;

// One typed start and what it must leave. The marker's place follows from Gamma: re = -1 lies at x
// = 2 and re = +1 at x = 466, so the centre is 234 and the radius 232. For re = 0.2 that gives 234
// + 232 * 0.2 = 280.4, drawn at 280.
struct StartCase {
    const char* script;
    double re, im;           // node 0
    int marker_x, marker_y;  // viewport
    const char* line22;
    const char* line23;
    // StartMode as a number: 0 for magnitude and phase, 1 for R with X and also for G with B.
    int start_mode;
};

// Z0 = 50, fo = 10 MHz.
const StartCase kStartCases[] = {
    {"I I 50 <Enter> X 0 <Enter>", 0.0, 0.0, 234, 173, "  R= +5.0000E+01", "  X= +0.0000E+00", 1},
    {"I C 1 <Enter> 180 <Enter>", -1.0, 0.0, 2, 173, "|r|= +1.0000E+00", "phi= +180.00", 0},
    {"I A .02 <Enter> B 0 <Enter>", 0.0, 0.0, 234, 173, "  G= +2.0000E-02", "  B= +0.0000E+00", 1},
    // r = 1, x = 1: Gamma = (1 + 1 - 1, 2) / 5.
    {"I I 50 <Enter> X 50 <Enter>", 0.2, 0.4, 280, 104, "  R= +5.0000E+01", "  X= +5.0000E+01", 1},
    // g = 1, b = 1: Gamma = -(1 + 1 - 1, 2) / 5.
    {"I A .02 <Enter> B .02 <Enter>", -0.2, -0.4, 188, 242, "  G= +2.0000E-02", "  B= +2.0000E-02",
     1},
    {"I C .5 <Enter> 90 <Enter>", 0.0, 0.5, 234, 87, "|r|= +5.0000E-01", "phi=  +90.00", 0},
};

TEST(StartImpedance, EachFormSetsNodeZeroTheMarkerAndLeavesTheValuesShown) {
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.script);
        Program p;
        p.type(c.script);
        const State& s = p.s;
        EXPECT_TRUE(s.net.start_set());
        EXPECT_NEAR(s.net.nodes[0].gamma_re, c.re, 1e-6);
        EXPECT_NEAR(s.net.nodes[0].gamma_im, c.im, 1e-6);
        EXPECT_TRUE(start_marker_at(s, c.marker_x, c.marker_y));
        // One marker has 8 pixels of its colour, so this also catches a second marker or a partly
        // drawn one.
        EXPECT_EQ(marker_coloured_pixels(s), 8);
        EXPECT_TRUE(shows_text(s.screen, 22, 60, c.line22, 15));
        EXPECT_TRUE(shows_text(s.screen, 23, 60, c.line23, 15));
        EXPECT_EQ(static_cast<int>(s.net.start_mode), c.start_mode);
        EXPECT_EQ(s.net.readout_row, 9);
        EXPECT_TRUE(shows_text(s.screen, 21, 80, "*", 15));
        // The read-outs show the start point.
        EXPECT_NEAR(s.net.readout_gamma.re, c.re, 1e-6);
        // The magnitude is derived from the same pair: (0.2, 0.4) must read sqrt(0.04 + 0.16) =
        // 0.4472.
        EXPECT_NEAR(s.readouts.gamma_mag, std::hypot(c.re, c.im), 1e-6);
        EXPECT_EQ(p.beeps(), 0u);
    }
}

TEST(StartImpedance, MagnitudeOfTenIsRefusedWithABeepAndBothValuesAskedAgain) {
    Program p;
    // The magnitude is judged only after the phase is entered: 10 and 45 are both read, then one
    // beep discards the pair and 9.99 and 0 answer the repeated questions. The pair 10 and 9.99
    // brackets the limit.
    p.type("I C 10 <Enter> 45 <Enter> 9.99 <Enter> 0 <Enter>");
    EXPECT_EQ(p.beeps(), 1u);
    EXPECT_DOUBLE_EQ(p.s.start.start_magnitude, 9.99);
    EXPECT_DOUBLE_EQ(p.s.start.start_phase_deg, 0.0);
    EXPECT_DOUBLE_EQ(p.s.net.nodes[0].gamma_re, 9.99);
    EXPECT_TRUE(p.s.net.start_set());
    // Far outside the chart: nothing of the marker is on the screen.
    EXPECT_EQ(marker_coloured_pixels(p.s), 0);

    Program negative;
    // A negative magnitude is refused, not turned into the same point at 180 degrees. The new
    // Program starts its own beep count, so the 1 below belongs to this refusal alone.
    negative.type("I C -.5 <Enter> 0 <Enter> .5 <Enter> 0 <Enter>");
    EXPECT_EQ(negative.beeps(), 1u);
    EXPECT_DOUBLE_EQ(negative.s.net.nodes[0].gamma_re, 0.5);
}

TEST(StartImpedance, WrongFormOrUnitKeyBeepsAndAsksAgain) {
    Program p;
    // Lower case is not an answer; a wrong unit asks for R again.
    p.type("I i I 30 <Enter> x 60 <Enter> L 1 <Enter>");
    EXPECT_EQ(p.beeps(), 2u);
    EXPECT_EQ(p.s.start.start_kind, 'I');
    EXPECT_EQ(p.s.start.start_unit, 'L');
    EXPECT_DOUBLE_EQ(p.s.start.start_entry_1, 60.0);
    EXPECT_DOUBLE_EQ(p.s.start.start_entry_2, 1.0);
    EXPECT_EQ(p.s.net.start_mode, StartMode::series_inductance);
    EXPECT_TRUE(shows_text(p.s.screen, 22, 60, "  R= +6.0000E+01", 15));
    EXPECT_TRUE(shows_text(p.s.screen, 23, 60, "  L= +1.0000E+00", 15));
    // MHz times uH gives ohms directly: 2 * pi * 10 * 1 = 62.83.
    EXPECT_NEAR(p.s.readouts.x, kTwoPi * 10.0 * 1.0, 1e-9);
}

TEST(StartImpedance, CapacitorStartFollowsTheWorkingFrequency) {
    Program p;
    p.type("I I 50 <Enter> C 100 <Enter>");
    EXPECT_EQ(p.s.net.start_mode, StartMode::series_capacitance);
    EXPECT_NEAR(p.s.readouts.r, 50.0, 1e-6);
    // X = -1 / (2 * pi * 10 MHz * 100 pF) = -159.15 ohm. Doubling the frequency below halves it to
    // -79.58.
    EXPECT_NEAR(p.s.readouts.x, -159.15, 0.005);
    const Complex before = p.s.net.node_gamma(0);

    p.type("<F5> <Idle> 20 <Enter>");
    EXPECT_DOUBLE_EQ(p.s.net.fo_mhz, 20.0);
    EXPECT_NEAR(p.s.readouts.x, -79.58, 0.005);
    EXPECT_NE(p.s.net.node_gamma(0), before);
    // The entry stays in pF as typed; Gamma is what gets worked out again from it.
    EXPECT_DOUBLE_EQ(p.s.start.start_entry_2, 100.0);
    // The marker moved with node 0: still exactly one on the screen, at the new place.
    const Complex g = p.s.net.node_gamma(0);
    // The expected pixel is computed from the new Gamma. The minus sign on im is there because
    // screen rows count downwards.
    EXPECT_TRUE(
        start_marker_at(p.s, static_cast<int>(std::lround(kChartRadiusX * g.re + kChartCentre.x)),
                        static_cast<int>(std::lround(-kChartRadiusY * g.im + kChartCentre.y))));
    EXPECT_EQ(marker_coloured_pixels(p.s), 8);
}

TEST(StartImpedance, InductorInParallelFollowsTheWorkingFrequency) {
    Program p;
    p.type("I A .02 <Enter> L 1 <Enter>");
    EXPECT_EQ(p.s.net.start_mode, StartMode::parallel_inductance);
    // A parallel L gives a negative susceptance: -1 / 62.83 = -0.0159 S at 10 MHz, and twice that
    // at 5 MHz.
    EXPECT_NEAR(p.s.readouts.b, -1.0 / (kTwoPi * 10.0), 1e-9);
    // Recomputing at the same place must still leave one whole marker, neither wiped out nor
    // doubled.
    p.command(recompute_start_impedance);  // fo unchanged: the same point again
    EXPECT_NEAR(p.s.readouts.b, -1.0 / (kTwoPi * 10.0), 1e-9);
    EXPECT_EQ(marker_coloured_pixels(p.s), 8);
    // fo is set directly in the state, without the F5 prompt, so the test has to run the recompute
    // itself.
    p.s.net.fo_mhz = 5.0;
    p.command(recompute_start_impedance);
    EXPECT_NEAR(p.s.readouts.b, -1.0 / (kTwoPi * 5.0), 1e-9);
    EXPECT_EQ(marker_coloured_pixels(p.s), 8);
}

// A zero value makes the reactance or susceptance infinite, and putting that into the Gamma
// formula would give infinity over infinity. The limit is expected instead: +1 for the open and -1
// for the short.
TEST(StartImpedance, ZeroCapacitanceOrInductanceGivesTheLimitPointNotNaN) {
    struct Case {
        const char* script;
        double re;  // a series C of 0 pF is an open, a parallel L of 0 uH a short
        int marker_x;
    };
    const Case cases[] = {{"I I 50 <Enter> C 0 <Enter>", 1.0, 466},
                          {"I A .02 <Enter> L 0 <Enter>", -1.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Program p;
        p.type(c.script);
        EXPECT_DOUBLE_EQ(p.s.net.nodes[0].gamma_re, c.re);
        // A NaN compares equal to nothing, so these two checks would fail on one.
        EXPECT_DOUBLE_EQ(p.s.net.nodes[0].gamma_im, 0.0);
        EXPECT_TRUE(start_marker_at(p.s, c.marker_x, 173));
        // At Gamma = 1 the resistance has no finite value, yet the read-out must hold a finite
        // number.
        EXPECT_TRUE(std::isfinite(p.s.readouts.r));
        EXPECT_TRUE(
            shows_text(p.s.screen, 23, 60, c.re > 0 ? "  C= +0.0000E+00" : "  L= +0.0000E+00", 15));
        // A new fo recomputes the same limit point.
        p.type("<F5> <Idle> 20 <Enter>");
        EXPECT_DOUBLE_EQ(p.s.net.nodes[0].gamma_re, c.re);
        EXPECT_EQ(marker_coloured_pixels(p.s), 8);
    }
}

// F9 takes the point under the cursor as the start, stored as magnitude and phase. It shows more
// decimals than a typed start: six for the magnitude and four for the phase.
TEST(StartImpedance, F9TakesTheCursorPoint) {
    Program p;
    p.type("<F9>");
    EXPECT_TRUE(p.s.net.start_set());
    EXPECT_EQ(p.s.net.node_gamma(0), (Complex{0.0, 0.0}));
    EXPECT_TRUE(shows_text(p.s.screen, 22, 60, "|r|= +0.000000E+00", 15));
    EXPECT_TRUE(shows_text(p.s.screen, 23, 60, "phi=   +0.0000", 15));
    EXPECT_TRUE(start_marker_at(p.s, kCursorHome.x, kCursorHome.y));
    EXPECT_DOUBLE_EQ(p.s.net.start_marker_x, kCursorHome.x);

    // Twenty-nine pixels to the right: Gamma = 29 / kChartRadiusX = 0.125 at phi = 0.
    std::string right;
    for (int i = 0; i < 29; ++i) right += "<Right> ";
    // The typed start first puts another mode and marker in place, so the checks show that F9
    // replaces both. It must not move the cursor, as the 29 steps are counted from its home.
    p.type("I I 50 <Enter> X 50 <Enter> " + right + "<F9>");
    EXPECT_NEAR(p.s.net.nodes[0].gamma_re, 0.125, 1e-12);
    EXPECT_EQ(p.s.net.start_mode, StartMode::reflection);
    EXPECT_NEAR(p.s.start.start_magnitude, 0.125, 1e-12);
    EXPECT_TRUE(shows_text(p.s.screen, 22, 60, "|r|= +1.250000E-01", 15));
    EXPECT_TRUE(start_marker_at(p.s, kCursorHome.x + 29, kCursorHome.y));
    EXPECT_EQ(marker_coloured_pixels(p.s), 8);
}

TEST(StartImpedance, ANewStartErasesTheOldMarker) {
    Program p;
    p.type("I I 50 <Enter> X 0 <Enter> I C 1 <Enter> 180 <Enter> I I 50 <Enter> X 50 <Enter>");
    // The first marker, at (234, 173), is not looked for by place; this count rules it out.
    EXPECT_EQ(marker_coloured_pixels(p.s), 8);
    EXPECT_TRUE(start_marker_at(p.s, 280, 104));
    EXPECT_FALSE(start_marker_at(p.s, 2, 173));
}

}  // namespace
}  // namespace kalvero
