#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/complex.h"

namespace kalvero::rf {

// One frequency of a sweep, the reflection coefficient of the network input there and the
// network's efficiency there (rf::network_power; none where no power enters, or not worked out).
struct SweepPoint {
    double frequency_mhz = 0.0;
    Complex gamma{};
    std::optional<double> efficiency;
    friend bool operator==(const SweepPoint&, const SweepPoint&) = default;
};

inline constexpr double kBandLimitSwr = 2.0;

// SWR = (1 + |Γ|) / (1 - |Γ|); infinite for |Γ| of 1 or more, or a Γ that is not finite.
[[nodiscard]] double band_swr(Complex gamma);

// The points in order of rising frequency (a stable sort), a frequency already taken
// dropped; a frequency that is not finite is dropped too.
[[nodiscard]] std::vector<SweepPoint> by_rising_frequency(std::span<const SweepPoint> points);

// A run of frequencies where the SWR is below kBandLimitSwr, from where it goes below to
// where it goes back above, each interpolated linearly in SWR between the two points beside
// it. A run that the first or last point is already in starts or ends at that point, and is
// not a crossing there.
struct BandInterval {
    double from_mhz = 0.0;
    double to_mhz = 0.0;
    bool from_crossing = false;
    bool to_crossing = false;
    friend bool operator==(const BandInterval&, const BandInterval&) = default;
};
// In rising frequency, over the points by_rising_frequency keeps.
[[nodiscard]] std::vector<BandInterval> band_intervals(std::span<const SweepPoint> points);

// Where the SWR goes below kBandLimitSwr (low) and where it goes back above it (high), in
// rising frequency: the first crossing into the band and the last one out of it, each
// interpolated linearly in SWR between the two points beside it. None where the swept
// points show no such crossing (the sweep starts or ends inside the band, or never
// reaches it).
struct BandEdges {
    std::optional<double> low_mhz;
    std::optional<double> high_mhz;
    friend bool operator==(const BandEdges&, const BandEdges&) = default;
};
[[nodiscard]] BandEdges band_edges(std::span<const SweepPoint> points);

}  // namespace kalvero::rf
