#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rf/sweep_points.h"

namespace kalvero {

// The SWR and the return loss of one point as files give them: the SWR as the read-outs
// compute it, infinite at |Γ| = 1; the return loss in dB as a positive loss, -20 log10 |Γ|,
// infinite at |Γ| = 0. Never the read-outs' stand-in for an infinite value.
// With them the power figures of rf::network_power: the point's efficiency, the mismatch loss
// at the input and the transducer gain in dB (none with the efficiency).
struct SweepPointValues {
    double swr = 0.0;
    double return_loss_db = 0.0;
    std::optional<double> efficiency;
    double mismatch_loss_db = 0.0;
    std::optional<double> transducer_gain_db;
};
[[nodiscard]] SweepPointValues sweep_point_values(const rf::SweepPoint& p);

// A sweep as CSV: the header line, then one line per point in the order given: frequency
// in MHz, Γ re, Γ im, SWR, return loss in dB, efficiency, mismatch loss in dB and transducer
// gain in dB (sweep_point_values). Every number in the shortest text that reads back to the
// same double, an infinite one "inf", a value there is none of an empty field; lines end in
// "\n".
[[nodiscard]] std::string sweep_csv(std::span<const rf::SweepPoint> points);

// A sweep as a Touchstone one-port: a comment naming the program and its version, the option
// line "# Hz S RI R <z0_ohm>", the column comment "! freq ReS11 ImS11", then the points by
// rising frequency, a frequency already written left out; numbers as in sweep_csv.
[[nodiscard]] std::string sweep_touchstone(std::span<const rf::SweepPoint> points, double z0_ohm);

inline constexpr std::string_view kSweepCsvHeader =
    "frequency_mhz,gamma_re,gamma_im,swr,return_loss_db,efficiency,mismatch_loss_db,"
    "transducer_gain_db";

}  // namespace kalvero
