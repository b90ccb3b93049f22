#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/complex.h"
#include "rf/two_port.h"

// Where a working frequency lies among a file's points, for the linear interpolation between
// them that a measured load and a two-port share.
namespace kalvero::rf {

// The neighbour below fo and the fraction of the way to the next one (0 at an end, the nearest
// point held outside the file's range).
struct FrequencyPosition {
    std::size_t lo = 0;
    double t = 0.0;
    FrequencyRange range = FrequencyRange::inside;
    bool between = false;  // fo above the first point and below the last
};

// `points` (each with its freq_mhz, strictly rising) must hold at least one point.
template <class Point>
[[nodiscard]] FrequencyPosition frequency_position(const std::vector<Point>& points,
                                                   double fo_mhz) {
    // A frequency that differs from an end point by rounding alone (14.2 MHz against
    // 0.0142 GHz) is at that point, not outside the file.
    constexpr double kSameFrequency = 1e-12;
    const auto at_end = [&](const Point& end) {
        return std::fabs(fo_mhz - end.freq_mhz) <= kSameFrequency * std::fabs(end.freq_mhz);
    };
    FrequencyPosition out;
    if (fo_mhz <= points.front().freq_mhz || std::isnan(fo_mhz)) {
        if (!at_end(points.front())) out.range = FrequencyRange::below;
        return out;
    }
    if (fo_mhz >= points.back().freq_mhz) {
        out.lo = points.size() - 1;
        if (!at_end(points.back())) out.range = FrequencyRange::above;
        return out;
    }
    const auto hi = std::upper_bound(points.begin(), points.end(), fo_mhz,
                                     [](double f, const Point& p) { return f < p.freq_mhz; });
    const auto lo = hi - 1;
    out.lo = static_cast<std::size_t>(lo - points.begin());
    out.t = (fo_mhz - lo->freq_mhz) / (hi->freq_mhz - lo->freq_mhz);
    out.between = true;
    return out;
}

// std::lerp of both parts: exact at both points, and no b - a to overflow between values of
// opposite sign.
[[nodiscard]] inline Complex lerp(Complex a, Complex b, double t) {
    return {std::lerp(a.re, b.re, t), std::lerp(a.im, b.im, t)};
}

}  // namespace kalvero::rf
