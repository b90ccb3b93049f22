#include "rf/standard_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kalvero::rf {
namespace {

TEST(StandardValues, NearestValueOfEachSeries) {
    struct Case {
        double v;
        ValueSeries series;
        double want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {5.14, ValueSeries::e12, 5.6},   // 4.7 is the nearer by difference, 5.6 by ratio
        {9.55, ValueSeries::e24, 10.0},  // the next decade's first value
        {16834.0, ValueSeries::e96, 16900.0},
        {0.96, ValueSeries::e12, 1.0},
        {1.04, ValueSeries::e12, 1.0},  // the decade's first value from above
        {8.7, ValueSeries::e12, 8.2},
        {9.1, ValueSeries::e12, 10.0},
        {0.0123, ValueSeries::e24, 0.012},
        {2.3e-6, ValueSeries::e24, 2.4e-6},
        {333.0, ValueSeries::e96, 332.0},
        {990.0, ValueSeries::e96, 1000.0},
        {1.5e7, ValueSeries::e12, 1.5e7},
        // Series values stay as they are, in every decade.
        {4.7, ValueSeries::e12, 4.7},
        {0.47, ValueSeries::e12, 0.47},
        {4700.0, ValueSeries::e12, 4700.0},
        {9.1, ValueSeries::e24, 9.1},
        {0.0976, ValueSeries::e96, 0.0976},
        {1.0, ValueSeries::e96, 1.0},
        // Values no part has stay too.
        {0.0, ValueSeries::e12, 0.0},
        {-5.14, ValueSeries::e12, -5.14},
        {inf, ValueSeries::e24, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.v << " in E" << static_cast<int>(c.series));
        EXPECT_EQ(nearest_standard_value(c.v, c.series), c.want);
    }
    EXPECT_TRUE(std::isnan(nearest_standard_value(nan, ValueSeries::e96)));
}

// Over many decades: the result is a series value (it stays put when rounded again), it is
// never further than half a step of the series by ratio, and neither neighbour is nearer.
TEST(StandardValues, TheResultIsTheNearestSeriesValueAcrossDecades) {
    struct Series {
        ValueSeries series;
        double widest_ratio;  // the widest gap between two neighbours of the series
    };
    const Series all[] = {
        {ValueSeries::e12, 1.26}, {ValueSeries::e24, 1.16}, {ValueSeries::e96, 1.03}};
    for (const Series& s : all) {
        for (double v = 1.7e-9; v < 3e9; v *= 1.0137) {
            const double r = nearest_standard_value(v, s.series);
            ASSERT_EQ(nearest_standard_value(r, s.series), r) << v;
            ASSERT_LE(std::fabs(std::log(v / r)), std::log(s.widest_ratio) / 2.0) << v << " " << r;
            const double up = nearest_standard_value(r * s.widest_ratio, s.series);
            const double down = nearest_standard_value(r / s.widest_ratio, s.series);
            ASSERT_LE(std::fabs(std::log(v / r)), std::fabs(std::log(v / up))) << v;
            ASSERT_LE(std::fabs(std::log(v / r)), std::fabs(std::log(v / down))) << v;
        }
    }
}

TEST(StandardValues, OnlyTwelveTwentyFourAndNinetySixNameASeries) {
    EXPECT_EQ(value_series(12.0), ValueSeries::e12);
    EXPECT_EQ(value_series(24.0), ValueSeries::e24);
    EXPECT_EQ(value_series(96.0), ValueSeries::e96);
    for (const double v : {0.0, 6.0, 12.5, 13.0, 48.0, 192.0, -12.0, 1e300})
        EXPECT_FALSE(value_series(v).has_value()) << v;
}

}  // namespace
}  // namespace kalvero::rf
