#pragma once

// `kalvero twoport`: an amplifier's two-port at fo, its stability, gains, conjugate match and
// circles, as text or JSON.
#include <optional>
#include <string>

#include "app/command_line.h"
#include "entry/measured_start.h"
#include "rf/two_port.h"

namespace kalvero {

struct TwoPortReport {
    double z0_ohm = 50.0;
    double fo_mhz = 0.0;
    double reference_ohm = 50.0;
    rf::AmplifierFigures figures;
    std::optional<double> gain_db;  // --gain, and its circle (none: no source gives it)
    std::optional<rf::Circle> gain_circle;
    std::optional<double> nf_db;  // --nf, and its circle (none: below Fmin)
    std::optional<rf::Circle> noise_circle;
};

// The figures of the file's two-port at --fo, renormalised to --z0 (the file's reference
// without it), with the circles of --gain and --nf.
[[nodiscard]] TwoPortReport make_two_port_report(const rf::TwoPortData& data,
                                                 const TwoPortArguments& a);

// As text, one item a line, a name and its values one blank apart (a reflection as its real
// and imaginary part, an impedance R X in ohm, a circle as "centre RE IM radius R"):
//   fo_mhz | z0_ohm | reference_ohm | s11 s12 s21 s22 | k | mu | mu_prime | delta_mag
//   unconditionally_stable yes|no | max_gain_db G mag|msg
//   gamma_ms, gamma_ml (or "refused") | z_ms_ohm, z_ml_ohm | gt_max_db (or "refused")
//   load_stability, source_stability: a circle, then "unstable inside|outside" (or "none")
//   fmin_db | gamma_opt | rn_ohm (with noise data)
//   gain_circle gain_db G, noise_circle nf_db F: a circle and "nearest RE IM" (or "none")
// As JSON, one object with those names; reflections and impedances as [re, im], null when
// refused; circles as {"centre": [re, im], "radius": r, ...}, null when there is none.
[[nodiscard]] std::string two_port_report(const TwoPortReport& r, EvalFormat format);

// Why the file could not be taken, in words, after its name: "line 4: ...".
[[nodiscard]] std::string two_port_fault_text(const MeasuredFileFault& fault);

// What stderr says when fo lies outside the file's frequencies (or its noise data's); empty
// when it does not.
[[nodiscard]] std::string two_port_range_notice(const rf::TwoPortData& data,
                                                const TwoPortReport& r);

}  // namespace kalvero
