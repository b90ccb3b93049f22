/*
 * Drives the Ctrl-P question for the number of points per arc through typed keys and checks what
 * each answer does to the three copies of that number, to the loci and to the screen. An accepted
 * number goes into the configured default, the network's setting and the number last drawn with,
 * and the loci are redrawn. Zero or an empty answer keeps the old number, and one outside 1 to 100
 * brings the question back. Most tests use a started program with three elements already drawn.
 */
#include "analysis/points_per_arc.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "chart/chart_geometry.h"
#include "entry/element_list.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::draw_network;
using testing::make_lumped;
using testing::same_pixels;
using testing::shows_text;
using testing::StartedProgram;

// The list has static storage and so does the array behind it, which lets every ThreeElements
// built later read it.
const std::initializer_list<Element> kThreeElements = {
    make_lumped('L', 'S', 0.5), make_lumped('C', 'P', 150.0), make_lumped('Z', 'S', 20.0, 15.0)};

// The started network with three elements drawn with `points` points per arc and listed.
struct ThreeElements : StartedProgram {
    // The three numbers are set before draw_network so that the loci are drawn with them from the
    // start; this makes a fresh instance the reference picture for a redraw.
    explicit ThreeElements(double points = 20.0) {
        s.config.default_points_per_arc = points;
        s.net.points_per_arc = s.net.drawn_points_per_arc = points;
        draw_network(*this, kThreeElements);
    }
};

constexpr char kCtrlP[] = "<Ctrl-P>";

TEST(PointsPerArc, ANewNumberRedrawsEveryLocusWithIt) {
    struct Case {
        const char* typed;
        double points;
    };
    // Fractions are rounded, with halves going to the even neighbour: 5.5 becomes 6, but 2.5
    // becomes 2.
    const Case cases[] = {{"5", 5.0}, {"1", 1.0}, {"100", 100.0}, {"5.5", 6.0}, {"2.5", 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ThreeElements n;
        const Screen before = n.s.screen;
        n.type(std::string(kCtrlP) + " " + c.typed + " <Enter>");

        EXPECT_EQ(n.s.config.default_points_per_arc, c.points);
        EXPECT_EQ(n.s.net.points_per_arc, c.points);
        EXPECT_EQ(n.s.net.drawn_points_per_arc, c.points);
        // Loci are numbered from 1, like the elements.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(n.s.chart.loci.points_drawn[i], c.points) << i;
        // Equality with a network drawn only once at this number shows that the redraw left no
        // pixels of the old 20-point loci behind.
        ThreeElements fresh(c.points);
        EXPECT_TRUE(same_pixels(n.s.screen, fresh.s.screen, kChartViewportRect));
        EXPECT_TRUE(same_pixels(n.s.screen, before, 472, 294, 639, 322));  // box put back
    }
}

TEST(PointsPerArc, ZeroOrNothingKeepsTheNumber) {
    // The empty string presses Enter with nothing typed, and -0 compares equal to zero, so all
    // four answers mean "keep".
    for (const char* typed : {"0", "", "-0", "0.0"}) {
        SCOPED_TRACE(typed);
        ThreeElements n;
        const Screen before = n.s.screen;
        n.type(std::string(kCtrlP) + " " + typed + " <Enter>");
        EXPECT_EQ(n.s.config.default_points_per_arc, 20.0);
        EXPECT_EQ(n.s.net.points_per_arc, 20.0);
        EXPECT_EQ(n.s.net.drawn_points_per_arc, 20.0);
        EXPECT_TRUE(same_pixels(n.s.screen, before, kChartViewportRect));
        EXPECT_EQ(n.beeps(), 0u);
    }
}

TEST(PointsPerArc, ANumberOutsideOneToAHundredAsksAgainWithoutABeep) {
    // 0.5 shows that the range is checked before rounding: rounded first, it would become 0 and
    // quietly keep the old number.
    for (const char* typed : {"101", "0.5", "-3", "1e9"}) {
        SCOPED_TRACE(typed);
        const std::string rejected = std::string(kCtrlP) + " " + typed + " <Enter>";
        ThreeElements waiting;
        waiting.type(rejected);  // the script ends while the question is asked again
        EXPECT_TRUE(shows_text(waiting.s.screen, 22, 60, "  Points per arc   ", 15));
        EXPECT_TRUE(shows_text(waiting.s.screen, 23, 60, "P=", 15));
        EXPECT_EQ(waiting.s.net.points_per_arc, 20.0);
        EXPECT_EQ(waiting.beeps(), 0u);

        ThreeElements answered;
        // The 7 answers the repeated question, so the run goes on normally after a rejected
        // number.
        answered.type(rejected + " 7 <Enter>");
        EXPECT_EQ(answered.s.net.points_per_arc, 7.0);
        EXPECT_EQ(answered.s.net.drawn_points_per_arc, 7.0);
        EXPECT_EQ(answered.beeps(), 0u);
    }
}

TEST(PointsPerArc, WithoutElementsOnlyTheNumbersChange) {
    StartedProgram p;
    const Screen before = p.s.screen;
    p.type(std::string(kCtrlP) + " 9 <Enter>");
    EXPECT_EQ(p.s.config.default_points_per_arc, 9.0);
    EXPECT_EQ(p.s.net.points_per_arc, 9.0);
    EXPECT_EQ(p.s.net.drawn_points_per_arc, 9.0);
    // The whole screen is compared, so the question's box must be gone as well.
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));

    // The next element is drawn with the new number.
    p.type("<F8> <Idle> L 0.5 <Enter> S");
    EXPECT_EQ(p.s.chart.loci.points_drawn[1], 9);
}

}  // namespace
}  // namespace kalvero
