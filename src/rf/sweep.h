#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/complex.h"
#include "rf/element.h"

// A ladder evaluated over frequency, without drawing: each element is prepared once for the
// whole sweep, and the frequencies are evaluated several at a time.
namespace kalvero::rf {

enum class SweepStepKind : std::uint8_t {
    identity,       // no routine applies
    series_lumped,  // z + Δz
    shunt_lumped,   // y + Δy
    transformer,    // N² z
    line,           // T in cascade
    series_stub,    // z + zin
    shunt_stub,     // 1 / (y + 1 / zin)
};

// How a lumped element's immittance goes with ω = 2π fo.
enum class FrequencyLaw : std::uint8_t {
    fixed,    // Z: immittance
    rising,   // series L, shunt C: j slope ω
    falling,  // series C, shunt L: j slope / ω
    lossy,    // an L or C with loss: worked out at each frequency from the element
};

// One element with every quantity that does not depend on fo worked out.
struct SweepStep {
    SweepStepKind kind = SweepStepKind::identity;
    // Lumped: Δz (series) or Δy (shunt), normalised.
    FrequencyLaw law = FrequencyLaw::fixed;
    Complex immittance{};
    double slope = 0.0;
    double impedance_ratio = 1.0;  // transformer: N²
    // Lines and stubs: tanh γle = (sinh_term + j sin b) / (2 D), D = cosh_term + cos b,
    // b = β0 x two_lengths_m; beyond kLongLineNepers tanh is saturated_tanh.
    double cosh_term = 1.0;      // cosh 2αle
    double sinh_term = 0.0;      // 2 sinh 2αle
    double two_lengths_m = 0.0;  // 2 le, free-space metre
    bool saturated = false;
    double saturated_tanh = 0.0;
    double k = 1.0;  // line impedance / Z0
    double inverse_k = 1.0;
    Complex stub_load{};      // normalised to the line
    Element lossy_element{};  // the lossy L or C, and the Z0 it is normalised to
    double z0_ohm = 0.0;
    friend bool operator==(const SweepStep&, const SweepStep&) = default;
};

struct SweepLadder {
    std::array<SweepStep, kMaxElements> steps{};
    int count = 0;
    Complex start_gamma{};
    double light_speed_m_per_us = kDefaultLightSpeed;  // metre per microsecond
};

// Elements 1..count of `elements` (as ladder_end_gamma takes them) from node 0 at start_gamma.
[[nodiscard]] SweepLadder prepare_sweep(std::span<const Element> elements, int count,
                                        Complex start_gamma, double z0_ohm,
                                        double light_speed_m_per_us);

// Γ at the generator side at each frequency (MHz): end_gamma[j] for fo_mhz[j]; end_gamma
// must be at least as long as fo_mhz. Agrees with ladder_end_gamma to rounding.
void sweep_end_gamma(const SweepLadder& ladder, std::span<const double> fo_mhz,
                     std::span<Complex> end_gamma);

// The same with a start of its own at each frequency (a start that follows fo, a measured
// load): start_gamma[j] at fo_mhz[j], the ladder's start_gamma unused; start_gamma must be at
// least as long as fo_mhz.
void sweep_end_gamma(const SweepLadder& ladder, std::span<const double> fo_mhz,
                     std::span<const Complex> start_gamma, std::span<Complex> end_gamma);

}  // namespace kalvero::rf
