/*
 * Checks how the locus of an element, the row of points it traces on the chart, is drawn,
 * remembered and taken away again. Points are drawn by inverting pixels, so erasing means
 * inverting the same pixels once more. For this the cache keeps, per element, the unrounded
 * coordinates, the rounded pixel and the number of points drawn. The first tests look at single
 * rules such as rounding, overlaps and points without a pixel. The parameterised test at the end
 * compares redraw_element_locus with a reference that erases the old locus and plots each new
 * point in turn.
 */
#include "chart/locus.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "common/numbers.h"
#include "support/network_fixture.h"
#include "support/reference_locus.h"

namespace kalvero::testing {
namespace {

// Screen pixel under viewport pixel (x, y).
std::uint8_t at(const Screen& s, int x, int y) { return s.pixel(x + 1, y + 1); }

TEST(Locus, PointIsInvertedAtTheNearestPixelAndStoredUnrounded) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    // Viewport x = 234.5 and 235.5 exactly: halves go to the even pixel, 234 and 236. The
    // height: 173 + 172 x 0.3 = 224.6, drawn on row 225.
    const Complex points[] = {{0.5 / kChartRadiusX, -0.3}, {1.5 / kChartRadiusX, -0.3}};
    redraw_element_locus(f.state(), 1, points, false);
    const int y = 225;
    // The viewport starts one pixel in, so viewport (234, 225) is index 226 * 640 + 235 of the
    // snapshot.
    EXPECT_EQ(at(f.screen(), 234, y), before[(y + 1) * 640 + 235] ^ 15);
    EXPECT_EQ(at(f.screen(), 236, y), before[(y + 1) * 640 + 237] ^ 15);
    EXPECT_EQ(at(f.screen(), 235, y), before[(y + 1) * 640 + 236]);
    // Point p, counted from 1, keeps its x in slot 2p and its y in slot 2p + 1, so slots 2 and 4
    // are the x of the two points. They hold the halves, not the pixels drawn.
    const auto& column = f.state().chart.loci.store[1];
    EXPECT_EQ(column[2], 234.5);
    EXPECT_EQ(column[4], 235.5);
    EXPECT_NEAR(column[5], 224.6, 1e-12);
    // The end pixel is the last point, also unrounded.
    EXPECT_EQ(f.net().end_pixel, (Complex{235.5, column[5]}));
}

TEST(Locus, PixelsHitAnEvenNumberOfTimesShowTheirEarlierColour) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    // Two loci crossing on one pixel.
    const Complex crossing[] = {{0.1, 0.1}};
    // Each element inverts the shared pixel once, and v ^ 15 ^ 15 is v again. The two loci are
    // kept apart in the cache, so the second call does not take the first for its own earlier
    // drawing.
    redraw_element_locus(f.state(), 1, crossing, false);
    redraw_element_locus(f.state(), 2, crossing, false);
    EXPECT_EQ(snapshot(f.screen()), before);
}

// A zero-valued element puts all its N points on the previous node's pixel.
TEST(Locus, ZeroValuedElementMarksItsPixelOnlyForOddN) {
    // With N = 4 the four inversions of the one pixel cancel out; with N = 3 one remains.
    for (double n : {4.0, 3.0}) {
        NetworkFixture f({0.3, -0.2}, n);
        const Point p = *gamma_to_pixel({0.3, -0.2});
        const std::uint8_t under = at(f.screen(), p.x, p.y);
        f.add(make_lumped('L', 'S', 0.0));
        f.recompute();
        EXPECT_EQ(at(f.screen(), p.x, p.y), n == 3.0 ? under ^ 15 : under) << "N = " << n;
    }
}

TEST(Locus, EndMarkerChangesTheFourDiagonalNeighboursOnly) {
    NetworkFixture f;
    f.net().end_pixel = {100.4, 80.6};  // rounds to (100, 81)
    const auto before = snapshot(f.screen());
    toggle_end_marker(f.state());
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = 100 + dx, y = 81 + dy;
            const std::uint8_t old = before[(y + 1) * 640 + x + 1];
            // The pixel itself and its direct neighbours above, below and beside it keep their
            // colour, so the marker does not hide the end of the locus. Being drawn by XOR with
            // 14, it goes away when toggled a second time.
            const bool diagonal = std::abs(dx) == 1 && std::abs(dy) == 1;
            EXPECT_EQ(at(f.screen(), x, y), diagonal ? old ^ 14 : old) << dx << "," << dy;
        }
    toggle_end_marker(f.state());
    EXPECT_EQ(snapshot(f.screen()), before);
}

TEST(Locus, UnplottablePointsAreSkippedByDrawingAndErasingAlike) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The first four have no pixel on the screen: nothing changes.
    const Complex unplottable[] = {{nan, 0.0}, {0.0, inf}, {1e6, 0.0}, {-3.0, 0.5}};
    // For Γ = -3 + 0.5j the column is 234 - 696 = -462, which is a valid number but left of the
    // screen. The other three have a coordinate that is not finite or far too large.
    redraw_element_locus(f.state(), 1, unplottable, false);
    EXPECT_EQ(snapshot(f.screen()), before);
    const Complex points[] = {{nan, 0.0},  {0.0, inf}, {1e6, 0.0},
                              {-3.0, 0.5}, {0.2, 0.2}, {1.5, 0.0}};
    // The erase flag makes this call first take away the four points recorded before. As they
    // changed no pixel when drawn, their removal must change none either.
    redraw_element_locus(f.state(), 1, points, true);
    // Γ = 1.5 lies off the chart circle but on the screen (over the side panel): inverted.
    EXPECT_EQ(at(f.screen(), 582, 173), before[174 * 640 + 583] ^ 15);
    // An empty list with the erase flag only removes: the two visible points go and no new ones
    // come.
    redraw_element_locus(f.state(), 1, {}, true);
    EXPECT_EQ(snapshot(f.screen()), before);
    // A second erase without a new drawing must not put the points back.
    redraw_element_locus(f.state(), 1, {}, true);
    EXPECT_EQ(snapshot(f.screen()), before);
}

TEST(Locus, ElementsOutsideTheTableTouchNothing) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    const Complex points[] = {{0.1, 0.1}, {0.2, 0.1}};
    // The numbers lie just outside the usable range on both sides and well beyond it. Each must be
    // refused with and without erasing, before it is used as an index.
    for (const int element : {-1, 0, kElementSlots, 99})
        for (const bool erase : {false, true})
            redraw_element_locus(f.state(), element, points, erase);
    EXPECT_EQ(snapshot(f.screen()), before);
    EXPECT_EQ(f.net().start_marker_x, 0.0);  // the start marker column is not written
}

TEST(Locus, EraseAtTheLastRecomputedElementTakesTheNewPointCount) {
    NetworkFixture f({0.3, -0.2}, 20.0);
    f.add(make_lumped('L', 'S', 0.5));
    f.add(make_lumped('C', 'P', 80.0));
    f.recompute();
    f.net().points_per_arc = 30.0;
    // Element 2 is the last to be redrawn. Until then its old locus, drawn with 20 points, is
    // still on the screen, so the recorded count must stay 20 after element 1 and become 30 only
    // after element 2.
    f.net().recompute_to = 2;
    redraw_element_locus(f.state(), 1, {}, true);
    EXPECT_EQ(f.net().drawn_points_per_arc, 20.0);
    redraw_element_locus(f.state(), 2, {}, true);
    EXPECT_EQ(f.net().drawn_points_per_arc, 30.0);
}

// The pixel kept for every point is round_to_int16 of its stored coordinates, halves to even and
// the edges of the 16-bit range included.
TEST(Locus, StoredPixelIsTheRoundedStoredCoordinate) {
    NetworkFixture f;
    std::vector<Complex> gammas;
    // These values sit on the halves and the limits. With halves to even, 32767.5 becomes 32768
    // and is out of range while 32767.4999 still fits; -32768.5 becomes -32768 and fits while
    // -32768.5001 does not. The nudges test both sides of each value.
    for (const double x : {0.5, 1.5, 2.5, -0.5, -1.5, 233.5, 470.5, 32767.5, 32767.4999, -32768.5,
                           -32768.5001, 32766.5, -32767.5, 1e9, -1e9})
        for (const double nudge : {0.0, 1e-9, -1e-9})
            gammas.push_back({(x + nudge - kChartCentre.x) / kChartRadiusX, 0.25});
    // This solves y = 173 - 172 im for im, so that the row and not the column reaches the limit.
    const double y_edge = (32767.5 - kChartCentre.y) / -kChartRadiusY;
    gammas.push_back({0.0, y_edge});
    gammas.push_back({0.1, std::numeric_limits<double>::quiet_NaN()});
    ASSERT_LE(gammas.size(), static_cast<std::size_t>(kMaxPointsPerArc));
    redraw_element_locus(f.state(), 1, gammas, false);
    for (std::size_t row = 1; row <= gammas.size(); ++row) {
        // The expected pixel is worked out from the stored coordinate, not from the value intended
        // above, so rounding errors in the division by the radius do not matter.
        const double x = f.state().chart.loci.store[1][2 * row];
        const double y = f.state().chart.loci.store[1][2 * row + 1];
        const std::optional<int> px = round_to_int16(x);
        const std::optional<int> py = round_to_int16(y);
        const LocusPixel pixel = f.state().chart.loci.pixels[1][row];
        // One coordinate out of range is enough to leave the point unplotted. Its x and y are then
        // not compared.
        EXPECT_EQ(pixel.plotted, px && py ? 1u : 0u) << x << "," << y;
        if (px && py) {
            EXPECT_EQ(pixel.x, *px) << x;
            EXPECT_EQ(pixel.y, *py) << y;
        }
    }
}

// A locus of n points along a circle arc around `centre`, turned by `turn` radians.
std::vector<Complex> arc_points(int n, Complex centre, double radius, double turn) {
    std::vector<Complex> g;
    for (int p = 1; p <= n; ++p) {
        // The step of 0.02 radians at a radius of 0.5 moves a point by 0.01 in Γ, at most about
        // 2.3 columns, so neighbouring points lie close together but usually on different pixels.
        const double a = turn + 0.02 * p;
        g.push_back({centre.re + radius * std::cos(a), centre.im + radius * std::sin(a)});
    }
    return g;
}

// One change of a locus: the points drawn before, the points that replace them, and two switches
// for the surroundings. With on_screen false the old points are in the cache, but the redraw is
// told not to remove them.
struct RedrawCase {
    const char* what;
    std::vector<Complex> before;  // the locus on the screen (none: not drawn)
    std::vector<Complex> after;
    bool on_screen = true;      // the old locus is on the screen, to be taken away
    bool last_element = false;  // element 1 is recompute_to
};

// GoogleTest finds this by the type's namespace and prints the description in place of the raw
// bytes of the structure.
void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.what; }

class LocusRedraw : public ::testing::TestWithParam<RedrawCase> {};

// The redraw leaves the same screen and store as the step-by-step reference drawing: erasing
// the locus and plotting every point.
TEST_P(LocusRedraw, IsTheEraseAndPlotOfEveryPoint) {
    const RedrawCase& c = GetParam();
    NetworkFixture by_points({0.3, -0.2}, 20.0);
    NetworkFixture redrawn({0.3, -0.2}, 20.0);
    // Both fixtures get the same old locus by the same point-by-point drawing, so a later
    // difference can only come from the redraw. The new count of 37 differs from the 20 they began
    // with, which shows whether drawn_points_per_arc was updated.
    for (NetworkFixture* f : {&by_points, &redrawn}) {
        int p = 0;
        for (const Complex& g : c.before) plot_locus_point(f->state(), 1, ++p, g);
        f->net().points_per_arc = 37.0;
        f->net().recompute_to = c.last_element ? 1 : 5;
    }
    const auto drawn_before = snapshot(redrawn.screen());

    // The reference erases only where the redraw is asked to, so with on_screen false the old
    // pixels stay under the new ones on both screens.
    if (c.on_screen) erase_element_locus(by_points.state(), 1);
    int p = 0;
    for (const Complex& g : c.after) plot_locus_point(by_points.state(), 1, ++p, g);
    redraw_element_locus(redrawn.state(), 1, c.after, c.on_screen);

    EXPECT_EQ(snapshot(redrawn.screen()), snapshot(by_points.screen()));
    const LocusCache& a = redrawn.state().chart.loci;
    const LocusCache& b = by_points.state().chart.loci;
    EXPECT_EQ(a.points_drawn[1], b.points_drawn[1]);
    for (int row = 1; row <= b.points_drawn[1]; ++row) {
        // The cast compares a cached pixel as a whole, with its plotted flag, and compiles only
        // while LocusPixel is 64 bits and trivially copyable.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.pixels[1][row]),
                  std::bit_cast<std::uint64_t>(b.pixels[1][row]))
            << "row " << row;
        for (const int k : {2 * row, 2 * row + 1})  // bit for bit, not-a-number included
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.store[1][k]),
                      std::bit_cast<std::uint64_t>(b.store[1][k]))
                << "row " << row;
    }
    // Comparing the bits lets equal not-a-number values pass, which == would call different.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(redrawn.net().end_pixel.re),
              std::bit_cast<std::uint64_t>(by_points.net().end_pixel.re));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(redrawn.net().end_pixel.im),
              std::bit_cast<std::uint64_t>(by_points.net().end_pixel.im));
    EXPECT_EQ(redrawn.net().drawn_points_per_arc, by_points.net().drawn_points_per_arc);
    // And erasing it afterwards gives back the screen from before the old locus.
    if (c.on_screen) {
        // This proves that the cache left by the redraw is good enough to erase by: only if the
        // new locus vanishes completely does drawing the old one again give the earlier screen.
        erase_element_locus(redrawn.state(), 1);
        redraw_element_locus(redrawn.state(), 1, c.before, false);
        EXPECT_EQ(snapshot(redrawn.screen()), drawn_before);
    }
}

const double kNan = std::numeric_limits<double>::quiet_NaN();

// The cases vary what the old and the new locus share. A turn of 0.003 at radius 0.5 moves a point
// by at most 0.35 columns, so many keep their pixel; going from 50 points to 7 leaves 43 old ones
// without a successor. Nine points on one pixel leave it inverted, since nine is odd, and the
// redraw has to undo that while spreading them out.
INSTANTIATE_TEST_SUITE_P(
    Loci, LocusRedraw,
    ::testing::Values(
        RedrawCase{"the same locus again", arc_points(20, {0.1, 0.1}, 0.5, 0.0),
                   arc_points(20, {0.1, 0.1}, 0.5, 0.0)},
        RedrawCase{"moved by less than a pixel here and there",
                   arc_points(20, {0.1, 0.1}, 0.5, 0.0), arc_points(20, {0.1, 0.1}, 0.5, 0.003)},
        RedrawCase{"moved everywhere", arc_points(20, {0.1, 0.1}, 0.5, 0.0),
                   arc_points(20, {-0.2, 0.1}, 0.4, 1.0)},
        RedrawCase{"more points than before", arc_points(20, {0.1, 0.1}, 0.5, 0.0),
                   arc_points(50, {0.1, 0.1}, 0.5, 0.0)},
        RedrawCase{"fewer points than before", arc_points(50, {0.1, 0.1}, 0.5, 0.0),
                   arc_points(7, {0.1, 0.1}, 0.5, 0.0), true, true},
        RedrawCase{"a hundred points", arc_points(100, {0.0, 0.0}, 0.9, 0.0),
                   arc_points(100, {0.0, 0.0}, 0.9, 0.01), true, true},
        RedrawCase{"points on one pixel, then apart", std::vector<Complex>(9, Complex{0.25, 0.25}),
                   arc_points(9, {0.25, 0.25}, 0.01, 0.0)},
        RedrawCase{"points that come and go off the chart",
                   {{kNan, 0.0}, {0.2, 0.2}, {1e6, 0.0}, {1.5, 0.0}, {-3.0, 0.5}},
                   {{0.2, 0.2}, {kNan, kNan}, {1.5, 0.0}, {0.0, -1e300}, {0.3, 0.3}}},
        RedrawCase{"not on the screen: nothing to take away", arc_points(20, {0.1, 0.1}, 0.5, 0.0),
                   arc_points(20, {0.1, 0.1}, 0.5, 0.003), false},
        RedrawCase{"not on the screen, at the last element", arc_points(20, {0.1, 0.1}, 0.5, 0.0),
                   arc_points(20, {0.1, 0.1}, 0.5, 0.003), false, true},
        RedrawCase{"no points at all", arc_points(20, {0.1, 0.1}, 0.5, 0.0), {}}));

}  // namespace
}  // namespace kalvero::testing
