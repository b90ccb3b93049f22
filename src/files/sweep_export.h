#pragma once

#include <span>
#include <string>
#include <string_view>

#include "rf/sweep_points.h"

namespace kalvero {

// A sweep as CSV: the header line, then one line per point in the order given: frequency
// in MHz, Γ re, Γ im, SWR and return loss in dB (negative) as the read-outs compute them.
// Every number with 17 significant digits; lines end in "\n".
[[nodiscard]] std::string sweep_csv(std::span<const rf::SweepPoint> points);

// A sweep as a Touchstone one-port, "# Hz S RI R <z0_ohm>": the points by rising
// frequency, a frequency already written left out; 17 significant digits.
[[nodiscard]] std::string sweep_touchstone(std::span<const rf::SweepPoint> points, double z0_ohm);

inline constexpr std::string_view kSweepCsvHeader =
    "frequency_mhz,gamma_re,gamma_im,swr,return_loss_db";

}  // namespace kalvero
