#include "chart/locus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "network/network_fixture.h"

namespace kalvero::testing {
namespace {

// Screen pixel under viewport pixel (x, y).
std::uint8_t at(const Screen& s, int x, int y) { return s.pixel(x + 1, y + 1); }

TEST(Locus, PointIsInvertedAtTheNearestPixelAndStoredUnrounded) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    // Viewport x = 234.5 and 235.5 exactly: halves go to the even pixel, 234 and 236.
    plot_locus_point(f.state(), 1, 1, {0.5 / 232.0, -0.3});
    plot_locus_point(f.state(), 1, 2, {1.5 / 232.0, -0.3});
    const int y = static_cast<int>(-172.0 * -0.3 + 173.0 + 0.5);  // 224.6 -> 225
    EXPECT_EQ(at(f.screen(), 234, y), before[(y + 1) * 640 + 235] ^ 15);
    EXPECT_EQ(at(f.screen(), 236, y), before[(y + 1) * 640 + 237] ^ 15);
    EXPECT_EQ(at(f.screen(), 235, y), before[(y + 1) * 640 + 236]);
    const auto& column = f.net().locus_store[1];
    EXPECT_EQ(column[2], 234.5);
    EXPECT_EQ(column[4], 235.5);
    EXPECT_EQ(column[5], -172.0 * -0.3 + 173.0);
    EXPECT_EQ(f.net().end_pixel, (Complex{235.5, -172.0 * -0.3 + 173.0}));
}

TEST(Locus, PixelsHitAnEvenNumberOfTimesShowTheirEarlierColour) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    // Two loci crossing on one pixel.
    plot_locus_point(f.state(), 1, 1, {0.1, 0.1});
    plot_locus_point(f.state(), 2, 1, {0.1, 0.1});
    EXPECT_EQ(snapshot(f.screen()), before);
}

// A zero-valued element puts all its N points on the previous node's pixel.
TEST(Locus, ZeroValuedElementMarksItsPixelOnlyForOddN) {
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
            const bool diagonal = std::abs(dx) == 1 && std::abs(dy) == 1;
            EXPECT_EQ(at(f.screen(), x, y), diagonal ? old ^ 14 : old) << dx << "," << dy;
        }
    toggle_end_marker(f.state());
    EXPECT_EQ(snapshot(f.screen()), before);
}

TEST(Locus, UnplottablePointsAreSkippedByPlotAndEraseAlike) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Complex points[] = {{nan, 0.0},  {0.0, inf}, {1e6, 0.0},
                              {-3.0, 0.5}, {0.2, 0.2}, {1.5, 0.0}};
    int p = 0;
    for (const Complex& g : points) plot_locus_point(f.state(), 1, ++p, g);
    // Γ = 1.5 lies off the chart circle but on the screen (over the side panel): inverted.
    EXPECT_EQ(at(f.screen(), 582, 173), before[174 * 640 + 583] ^ 15);
    erase_element_locus(f.state(), 1);
    EXPECT_EQ(snapshot(f.screen()), before);
    // A second erase without a new drawing must not put the points back.
    erase_element_locus(f.state(), 1);
    EXPECT_EQ(snapshot(f.screen()), before);
}

TEST(Locus, OutOfRangeArgumentsTouchNothing) {
    NetworkFixture f;
    const auto before = snapshot(f.screen());
    plot_locus_point(f.state(), 0, 1, {0.1, 0.1});
    plot_locus_point(f.state(), kElementSlots, 1, {0.1, 0.1});
    plot_locus_point(f.state(), 1, 0, {0.1, 0.1});
    plot_locus_point(f.state(), 1, kMaxPointsPerArc + 1, {0.1, 0.1});
    erase_element_locus(f.state(), -1);
    erase_element_locus(f.state(), 99);
    EXPECT_EQ(snapshot(f.screen()), before);
    EXPECT_EQ(f.net().locus_store[0][0], 0.0);  // the start marker column is not written
}

TEST(Locus, EraseAtTheLastRecomputedElementTakesTheNewPointCount) {
    NetworkFixture f({0.3, -0.2}, 20.0);
    f.add(make_lumped('L', 'S', 0.5));
    f.add(make_lumped('C', 'P', 80.0));
    f.recompute();
    f.net().points_per_arc = 30.0;
    f.net().recompute_to = 2;
    erase_element_locus(f.state(), 1);
    EXPECT_EQ(f.net().drawn_points_per_arc, 20.0);
    erase_element_locus(f.state(), 2);
    EXPECT_EQ(f.net().drawn_points_per_arc, 30.0);
}

}  // namespace
}  // namespace kalvero::testing
