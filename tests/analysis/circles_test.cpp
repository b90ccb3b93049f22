#include "analysis/circles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "chart/chart_geometry.h"
#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::Program;
using testing::same_pixels;

using Pixel = std::pair<int, int>;  // screen (x, y)

constexpr Rect kViewport = kChartViewportRect;

// Pixels of the chart viewport whose colour index differs between the two screens, with the
// difference.
std::map<Pixel, int> changed_chart_pixels(const Screen& a, const Screen& b) {
    std::map<Pixel, int> changed;
    for (int y = kViewport.y0; y <= kViewport.y1; ++y)
        for (int x = kViewport.x0; x <= kViewport.x1; ++x)
            if (const int d = a.pixel(x, y) ^ b.pixel(x, y)) changed[{x, y}] = d;
    return changed;
}

// n dots evenly round the circle of radius r about the chart centre (angles 2 pi i / n,
// i = 1..n, pi = 3.1415927), as screen pixels of the chart's unit circle.
// A pixel hit twice is drawn and then removed again by the exclusive-or.
std::set<Pixel> circle_about_centre(double r, int n) {
    std::set<Pixel> dots;
    for (int i = 1; i <= n; ++i) {
        const double a = 2.0 * 3.1415927 * i / n;
        const Pixel p{
            static_cast<int>(std::rint(kChartRadiusX * r * std::cos(a) + kChartCentre.x)) +
                kViewportOrigin.x,
            static_cast<int>(std::rint(-kChartRadiusY * r * std::sin(a) + kChartCentre.y)) +
                kViewportOrigin.y};
        if (!dots.insert(p).second) dots.erase(p);
    }
    return dots;
}

std::string arrows(const char* arrow, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += std::string(" ") + arrow;
    return keys + " <Idle>";  // the first pass without an arrow brings the read-outs along
}

constexpr Pixel kCentreDot{kChartCentre.x + kViewportOrigin.x, kChartCentre.y + kViewportOrigin.y};

// What "T" at the centre, the cursor moved to `cursor` (a screen pixel), and "T" again change
// on the chart: the circle's dots that fall inside the chart area, the centre dot, and the
// cursor's old and new pixels.
std::map<Pixel, int> circle_and_cursor_changes(double r, int n, Pixel cursor) {
    std::map<Pixel, int> changes;
    for (const Pixel& dot : circle_about_centre(r, n))
        if (kViewport.contains(dot.first, dot.second)) changes[dot] = 2;
    changes[kCentreDot] ^= 2 ^ 15;
    changes[cursor] ^= 15;
    std::erase_if(changes, [](const auto& e) { return e.second == 0; });
    return changes;
}

TEST(Circles, UnitRadiusAboutTheCentreLiesOnTheOuterCircleAndTTogglesIt) {
    Program p;
    const Screen before = p.s.screen;
    p.type("T" + arrows("<Right>", kChartRadiusX) + " T");

    const CircleState& c = p.s.analysis.circle;
    EXPECT_FALSE(c.circle_pending);
    EXPECT_EQ(c.circle_centre, (Complex{0.0, 0.0}));
    EXPECT_EQ(c.circle_radius, 1.0);
    EXPECT_EQ(c.circle_point_count, 900);
    EXPECT_EQ(changed_chart_pixels(before, p.s.screen),
              circle_and_cursor_changes(1.0, 900, {467, 174}));
    for (const Pixel& pixel : circle_about_centre(1.0, 900)) {
        const double re =
            (pixel.first - kViewportOrigin.x - kChartCentre.x) / double{kChartRadiusX};
        const double im =
            (pixel.second - kViewportOrigin.y - kChartCentre.y) / double{kChartRadiusY};
        EXPECT_NEAR(std::hypot(re, im), 1.0, 0.005) << pixel.first << ", " << pixel.second;
    }
    const Screen with_circle = p.s.screen;

    p.type("t");  // the dots go, the centre dot stays
    const std::map<Pixel, int> centre_and_cursor{{kCentreDot, 2 ^ 15}, {{467, 174}, 15}};
    EXPECT_EQ(changed_chart_pixels(before, p.s.screen), centre_and_cursor);
    p.type("t");
    EXPECT_TRUE(same_pixels(p.s.screen, with_circle, 0, 0, 639, 349));
}

TEST(Circles, TheSamePointTwiceCancelsTheCircle) {
    Program p;
    const Screen before = p.s.screen;
    p.type("T");
    EXPECT_TRUE(p.s.analysis.circle.circle_pending);
    EXPECT_EQ(changed_chart_pixels(before, p.s.screen), (std::map<Pixel, int>{{kCentreDot, 2}}));
    p.type("T");
    EXPECT_FALSE(p.s.analysis.circle.circle_pending);
    EXPECT_EQ(p.s.analysis.circle.circle_point_count, 0);
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
}

// Dots beyond the chart viewport are not drawn; the frame and the side panel stay as they are.
TEST(Circles, ALargeCircleIsClippedToTheChart) {
    Program p;
    const Screen before = p.s.screen;
    p.type("T" + arrows("<Right>", kChartRadiusX) + arrows("<Up>", 116) +
           " T");  // through Γ = 1 + j0.674
    const CircleState& c = p.s.analysis.circle;
    const double r = std::hypot(1.0, 116.0 / kChartRadiusY);
    EXPECT_DOUBLE_EQ(c.circle_radius, r);
    EXPECT_EQ(c.circle_point_count, 1085);  // floor(900 x 1.2062)
    const std::map<Pixel, int> expected = circle_and_cursor_changes(r, 1085, {467, 58});
    EXPECT_GT(expected.size(), 200u);  // about a quarter of the ellipse is on the chart
    EXPECT_EQ(changed_chart_pixels(before, p.s.screen), expected);
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 0));
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 349, 471, 349));
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 0, 349));
    EXPECT_TRUE(same_pixels(p.s.screen, before, 471, 0, 471, 349));
}

// A selected node can lie anywhere, or be no number at all: the circle through it has its
// floor(900 r) dots (held where a double can no longer count them), placed only where they
// can land on the chart, and one without a radius has none.
TEST(Circles, ARadiusBeyondTheChartOrNoNumberDrawsABoundedCircle) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        Complex through;
        std::int64_t dots;
    };
    const Case cases[] = {{{1e7, 0.0}, 9'000'000'000},
                          {{1e300, 0.0}, std::int64_t{1} << 53},
                          {{kInf, 0.0}, std::int64_t{1} << 53},
                          {{kNaN, 0.0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.through.re);
        Program p;
        p.type("T");
        const Screen before = p.s.screen;
        p.s.net.readout_gamma = c.through;
        ASSERT_TRUE(p.command(circle_command));
        EXPECT_EQ(p.s.analysis.circle.circle_point_count, c.dots);
        EXPECT_TRUE(same_pixels(p.s.screen, before, 471, 0, 639, 349));
    }
}

// Every dot of floor(900 r) round `centre` (angles 2 pi i / n, pi = 3.1415927) that lands in
// the chart area, as screen pixels; a pixel hit twice is drawn and removed again.
std::map<Pixel, int> every_dot_on_the_chart(Complex centre, double r, std::int64_t n) {
    std::map<Pixel, int> changes;
    for (std::int64_t i = 1; i <= n; ++i) {
        const double a = 2.0 * 3.1415927 * static_cast<double>(i) / static_cast<double>(n);
        const double x = std::rint(kChartRadiusX * (centre.re + r * std::cos(a)) + kChartCentre.x) +
                         kViewportOrigin.x;
        const double y =
            std::rint(-kChartRadiusY * (centre.im + r * std::sin(a)) + kChartCentre.y) +
            kViewportOrigin.y;
        if (x < kChartViewportRect.x0 || x > kChartViewportRect.x1 || y < kChartViewportRect.y0 ||
            y > kChartViewportRect.y1)
            continue;
        const Pixel p{static_cast<int>(x), static_cast<int>(y)};
        if (changes.erase(p) == 0) changes[p] = 2;
    }
    return changes;
}

// A circle round a node far outside the chart (|Γ| in the thousands) crosses it in an arc of
// a few hundred of its million dots: all of them are drawn, as the dots' rule places them.
TEST(Circles, AHugeCircleShowsEveryDotThatLandsOnTheChart) {
    struct Case {
        Complex centre, through;
        std::size_t at_least;  // dots on the chart
    };
    const Case cases[] = {
        {{1250.0, 0.0}, {0.0, 0.0}, 280},    // the arc about half a turn round
        {{-1300.0, 0.1}, {0.5, 0.0}, 280},   // about no turn: where the dots' angles wrap
        {{0.0, -1500.0}, {0.3, 0.2}, 200},   // three quarters of a turn round
        {{900.0, 900.0}, {0.0, 0.0}, 100},   // aslant
        {{0.2, 0.1}, {1.4, 0.1}, 400},       // a circle about as large as the chart
        {{3000.0, 3000.0}, {1.0, 0.7}, 20},  // across the chart area's corner only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.centre.re) + ", " + std::to_string(c.centre.im));
        Program p;
        p.s.net.readout_gamma = c.centre;
        ASSERT_TRUE(p.command(circle_command));
        const Screen before = p.s.screen;
        p.s.net.readout_gamma = c.through;
        ASSERT_TRUE(p.command(circle_command));
        const CircleState& circle = p.s.analysis.circle;
        const auto n = static_cast<std::int64_t>(std::floor(900.0 * circle.circle_radius));
        EXPECT_EQ(circle.circle_point_count, n);
        const std::map<Pixel, int> expected =
            every_dot_on_the_chart(c.centre, circle.circle_radius, n);
        EXPECT_GE(expected.size(), c.at_least);
        EXPECT_EQ(changed_chart_pixels(before, p.s.screen), expected);
        ASSERT_TRUE(p.command(delete_last_circle));
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
    }
}

TEST(Circles, TheCentreIsTheSelectedNodeWhenTheReadoutsShowOne) {
    Program p;
    p.type("I I 25 <Enter> X 10 <Enter> <F8> <Idle> L 0.5 <Enter> S <F6> <Idle>");
    ASSERT_EQ(p.s.net.readout_at_element, 1);
    p.type("T");
    EXPECT_EQ(p.s.analysis.circle.circle_centre, p.s.net.node_gamma(1));
}

}  // namespace
}  // namespace kalvero
