/*
 * Turns the swept reflection coefficients into the stretches of frequency where the match is good
 * enough. The points are first filtered, sorted and freed of repeats, then one pass over
 * neighbouring pairs opens a run when the SWR drops below the limit and closes it when it rises
 * back. The band edges are then picked from the finished runs, so both results rest on the same
 * crossings.
 */
#include "rf/sweep_points.h"

#include <algorithm>
#include <cmath>

namespace kalvero::rf {

double band_swr(Complex gamma) {
    const double mag = std::hypot(gamma.re, gamma.im);
    if (!(mag < 1.0)) return HUGE_VAL;  // NaN too
    return (1.0 + mag) / (1.0 - mag);
}

std::vector<SweepPoint> by_rising_frequency(std::span<const SweepPoint> points) {
    std::vector<SweepPoint> sorted;
    sorted.reserve(points.size());
    // A NaN frequency compares false with everything, which would break the ordering the sort
    // relies on.
    for (const SweepPoint& p : points)
        if (std::isfinite(p.frequency_mhz)) sorted.push_back(p);
    // Stability decides which repeat survives: unique keeps the first of equals, so the point
    // given earliest wins.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SweepPoint& a, const SweepPoint& b) {
        return a.frequency_mhz < b.frequency_mhz;
    });
    const auto repeats =
        std::unique(sorted.begin(), sorted.end(), [](const SweepPoint& a, const SweepPoint& b) {
            return a.frequency_mhz == b.frequency_mhz;
        });
    sorted.erase(repeats, sorted.end());
    return sorted;
}

namespace {

bool in_band(double swr) { return swr < kBandLimitSwr; }

// The frequency between a (out of the band) and b (in it) where the SWR, taken as linear
// between them, is the limit. An infinite SWR at a puts the edge at b.
double crossing_mhz(const SweepPoint& a, double swr_a, const SweepPoint& b, double swr_b) {
    // With an infinite swr_a the division below would be infinity over infinity, a NaN.
    if (!std::isfinite(swr_a)) return b.frequency_mhz;
    // SWR 3 at 100 MHz and 1.5 at 101 MHz give t = 1 / 1.5, an edge near 100.67 MHz.
    const double t = (swr_a - kBandLimitSwr) / (swr_a - swr_b);  // swr_a >= limit > swr_b
    return a.frequency_mhz + t * (b.frequency_mhz - a.frequency_mhz);
}

}  // namespace

std::vector<BandInterval> band_intervals(std::span<const SweepPoint> points) {
    const std::vector<SweepPoint> sorted = by_rising_frequency(points);
    std::vector<BandInterval> runs;
    double swr_a = 0.0;  // of the point before, sorted[i - 1]
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const SweepPoint& b = sorted[i];
        const double swr_b = band_swr(b.gamma);
        const bool inside = in_band(swr_b);
        const bool was_inside = i > 0 && in_band(swr_a);
        if (inside && !was_inside) {
            BandInterval run;
            if (i == 0) {
                run.from_mhz = b.frequency_mhz;
            } else {
                run.from_mhz = crossing_mhz(sorted[i - 1], swr_a, b, swr_b);
                run.from_crossing = true;
            }
            run.to_mhz = sorted.back().frequency_mhz;  // until it is seen to end
            runs.push_back(run);
        } else if (!inside && was_inside) {
            // The arguments are swapped because crossing_mhz takes the point outside the band
            // first.
            runs.back().to_mhz = crossing_mhz(b, swr_b, sorted[i - 1], swr_a);
            runs.back().to_crossing = true;
        }
        swr_a = swr_b;
    }
    return runs;
}

BandEdges band_edges(std::span<const SweepPoint> points) {
    BandEdges edges;
    for (const BandInterval& run : band_intervals(points)) {
        // The edges may belong to different runs: a sweep that starts in the band, leaves at 2 MHz
        // and re-enters at 5 MHz to stay gives low 5 and high 2.
        if (run.from_crossing && !edges.low_mhz) edges.low_mhz = run.from_mhz;
        if (run.to_crossing) edges.high_mhz = run.to_mhz;
    }
    return edges;
}

}  // namespace kalvero::rf
