/*
 * Checks the helpers that turn swept points into the frequency range where the SWR stays within 2.
 * The band tests build their points from a wanted SWR through a real Γ, so the expected edges
 * follow by hand from straight lines in SWR. The checks run from the SWR of one point, through
 * ordering the sweep, to the outermost edges and then each separate run. Some sweeps are given
 * downwards, because the results must not depend on direction.
 */
#include "rf/sweep_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kalvero::rf {
namespace {

// A point of real Γ whose SWR is `swr` (Γ = (s - 1) / (s + 1)).
SweepPoint at_swr(double mhz, double swr) { return {mhz, {(swr - 1.0) / (swr + 1.0), 0.0}, {}}; }

// SWR is (1 + |Γ|) / (1 - |Γ|): a Γ of -j0.5 gives 1.5 / 0.5 = 3. At |Γ| = 1, as for 0.6 + j0.8,
// the divisor is zero, and beyond it the quotient would turn negative, so both read as infinite.
// So does a NaN.
TEST(SweepPoints, SwrOfTheBandIsInfiniteOnAndBeyondTheUnitCircle) {
    struct Case {
        Complex gamma;
        double swr;
    };
    const double inf = HUGE_VAL;
    const Case cases[] = {
        {{0.0, 0.0}, 1.0},  {{1.0 / 3.0, 0.0}, 2.0},
        {{0.0, -0.5}, 3.0}, {{0.6, 0.8}, inf},
        {{1.5, 0.0}, inf},  {{std::numeric_limits<double>::quiet_NaN(), 0.0}, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gamma.re) + " " + std::to_string(c.gamma.im));
        // Two infinities differ by NaN, which no tolerance accepts, so infinite rows are tested by
        // kind.
        if (std::isinf(c.swr)) {
            EXPECT_TRUE(std::isinf(band_swr(c.gamma)));
        } else {
            EXPECT_NEAR(band_swr(c.gamma), c.swr, 1e-12);
        }
    }
}

// 12 MHz comes twice: the point met first, with Γ 0.1, stays and the one with 0.3 goes. A NaN
// frequency has no place in the order, so its point is dropped.
TEST(SweepPoints, ByRisingFrequencyKeepsTheFirstOfEachFrequency) {
    const std::vector<SweepPoint> swept = {
        {12.0, {0.1, 0.0}, {}}, {10.0, {0.2, 0.0}, {}},
        {12.0, {0.3, 0.0}, {}}, {std::numeric_limits<double>::quiet_NaN(), {0.4, 0.0}, {}},
        {11.0, {0.5, 0.0}, {}},
    };
    const std::vector<SweepPoint> expected = {
        {10.0, {0.2, 0.0}, {}}, {11.0, {0.5, 0.0}, {}}, {12.0, {0.1, 0.0}, {}}};
    EXPECT_EQ(by_rising_frequency(swept), expected);
}

// The two edges are independent. A sweep that starts inside and comes back has its lower edge,
// 2.5, above its upper one, 1.33, so low <= high can't be assumed.
TEST(SweepPoints, BandEdgesAreTheOuterCrossingsInterpolatedInSwr) {
    struct Case {
        std::string name;
        std::vector<SweepPoint> points;
        std::optional<double> low, high;
    };
    const std::vector<Case> cases = {
        // SWR 3 -> 1 between 10 and 11 crosses 2 half-way; 1 -> 4 between 13 and 14 a third in.
        {"one band",
         {at_swr(10, 3), at_swr(11, 1), at_swr(12, 1.2), at_swr(13, 1), at_swr(14, 4)},
         10.5,
         13 + 1.0 / 3.0},
        {"the same swept downwards",
         {at_swr(14, 4), at_swr(13, 1), at_swr(12, 1.2), at_swr(11, 1), at_swr(10, 3)},
         10.5,
         13 + 1.0 / 3.0},
        {"two bands: the first way in and the last way out",
         {at_swr(1, 5), at_swr(2, 1.5), at_swr(3, 2.5), at_swr(4, 1.5), at_swr(5, 2.5)},
         1 + 3.0 / 3.5,
         4.5},
        {"starts inside",
         {at_swr(1, 1.5), at_swr(2, 1.5), at_swr(3, 3)},
         std::nullopt,
         2 + 1.0 / 3.0},
        // Inside at the start, out, and in again: the way in is the crossing after the gap.
        {"starts inside and comes back",
         {at_swr(1, 1.5), at_swr(2, 3), at_swr(3, 1), at_swr(4, 1.5)},
         2.5,
         1 + 1.0 / 3.0},
        {"ends inside", {at_swr(1, 3), at_swr(2, 1), at_swr(3, 1.5)}, 1.5, std::nullopt},
        {"never inside", {at_swr(1, 3), at_swr(2, 2.01), at_swr(3, 9)}, std::nullopt, std::nullopt},
        {"one point", {at_swr(1, 1)}, std::nullopt, std::nullopt},
        // Beyond the unit circle the SWR is infinite: the edge goes to the point inside.
        {"from a point off the chart",
         {{1, {1.2, 0.0}, {}}, at_swr(2, 1), {3, {0.0, 1.0}, {}}},
         2.0,
         2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BandEdges edges = band_edges(c.points);
        ASSERT_EQ(edges.low_mhz.has_value(), c.low.has_value());
        ASSERT_EQ(edges.high_mhz.has_value(), c.high.has_value());
        if (c.low) {
            EXPECT_NEAR(*edges.low_mhz, *c.low, 1e-12);
        }
        if (c.high) {
            EXPECT_NEAR(*edges.high_mhz, *c.high, 1e-12);
        }
    }
}

// A run cut off by the end of the sweep takes that end point's frequency and a false crossing
// flag. The middle run begins where SWR falls from 4 to 1, at 2 + (4 - 2) / (4 - 1) MHz.
TEST(SweepPoints, BandIntervalsAreTheRunsInsideTheLimit) {
    const std::vector<SweepPoint> swept = {at_swr(5, 1.5), at_swr(4, 3), at_swr(3, 1), at_swr(2, 4),
                                           at_swr(1, 1)};
    // By rising frequency: 1 in, 2 out, 3 in, 4 out, 5 in.
    const std::vector<BandInterval> expected = {
        {1.0, 1.0 + 1.0 / 3.0, false, true},
        {2.0 + 2.0 / 3.0, 3.5, true, true},
        {4.0 + 2.0 / 3.0, 5.0, true, false},
    };
    const std::vector<BandInterval> runs = band_intervals(swept);
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(runs[i].from_mhz, expected[i].from_mhz, 1e-12);
        EXPECT_NEAR(runs[i].to_mhz, expected[i].to_mhz, 1e-12);
        EXPECT_EQ(runs[i].from_crossing, expected[i].from_crossing);
        EXPECT_EQ(runs[i].to_crossing, expected[i].to_crossing);
    }
    EXPECT_TRUE(band_intervals(std::vector<SweepPoint>{at_swr(1, 3), at_swr(2, 5)}).empty());
}

}  // namespace
}  // namespace kalvero::rf
