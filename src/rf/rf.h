#pragma once

#include <span>

#include "common/complex.h"
#include "rf/element.h"
#include "rf/readout_values.h"

// The RF arithmetic of the ladder: conversions, element steps, read-out quantities.
// Pure functions of values; nothing here draws or touches the program state.
namespace kalvero::rf {

// Singular points and the values that stand in for them.
inline constexpr double kEdgeNudge = 1e-12;             // Γre = ±1 at a node input moves inward
inline constexpr double kParallelZSubstitute = 1e-35;   // Ge or Be of a parallel Z with R or X = 0
inline constexpr double kOpenResistance = 1e23;         // R at Γ = 1; G shown at a short
inline constexpr double kTinyAdmittance = 9.99999e-24;  // G and B when R = X = 0
inline constexpr double kInfiniteSwr = 9.99999e24;      // SWR at |r| = 1; Xp at B = 0
inline constexpr double kInfiniteCapacitance = 9.9999999e22;  // Cp at Xp = 0, Cs at X = 0
inline constexpr double kShownZeroBelow = 1e-18;              // shown G, B smaller than this are 0
inline constexpr double kMatchedReturnLossDb = -1e23;         // return loss at |r| = 0
// Not among the classic guards: a purely reactive point (G = 0) has an infinite Q and Rp.
inline constexpr double kMicro = 1e-6;            // picofarad x MHz -> siemens needs 1e-6
inline constexpr double kLongLineNepers = 700.0;  // 2αle beyond which tanh is ±1 (e^700 ~ 1e304)
inline constexpr double kInfiniteQ = kInfiniteSwr;
inline constexpr double kInfiniteParallelResistance = kOpenResistance;

// What every element computation depends on besides the element itself.
struct Conditions {
    double z0_ohm = 50.0;                              // ohm
    double fo_mhz = 1.0;                               // MHz
    double light_speed_m_per_us = kDefaultLightSpeed;  // metre per microsecond
};

// --- Conversions (normalised to Z0) ---------------------------------------------------
[[nodiscard]] Complex gamma_to_z(Complex gamma);
// The same in ohm: Z0 (1 + Γ) / (1 - Γ).
[[nodiscard]] Complex gamma_to_ohm(Complex gamma, double z0_ohm);
[[nodiscard]] Complex z_to_y(Complex z);
[[nodiscard]] Complex z_to_gamma(Complex z);
[[nodiscard]] Complex y_to_gamma(Complex y);

// Γ of a node as an element input: Γre exactly ±1 moves 1e-12 inward, Γim is kept.
[[nodiscard]] Complex nudge_node_input(Complex gamma);

// --- Element steps ----------------------------------------------------------------------
enum class Topology { series, shunt };

enum class StepKind {
    identity,     // no routine applies (no element, unknown type or connection)
    lumped,       // Z, L, C: t x immittance added in the topology's plane
    transformer,  // M
    line,         // T in cascade
    stub,         // T open or shorted, in the topology
};

// The per-element constants, computed once for one frequency and Z0.
struct ElementStep {
    StepKind kind = StepKind::identity;
    Topology topology = Topology::series;
    Complex immittance{};              // lumped: Δz (series) or Δy (shunt) at t = 1, normalised
    double turns_sq_minus_one = 0.0;   // transformer: N² - 1
    double alpha = 0.0;                // line: neper per metre
    double beta0 = 0.0;                // line: radian per metre
    double k = 1.0;                    // line impedance / Z0
    double electrical_length_m = 0.0;  // value / velocity factor at t = 1
    Complex stub_load{};               // stub termination, normalised to the line (z / k)
};

[[nodiscard]] ElementStep make_element_step(const Element& e, const Conditions& c);

// The series loss resistance in ohm of a lossy L or C at fo (MHz) by its law: X / Q0 at fo
// (constant Q), at f0 (constant R or ESR), or at f0 times sqrt(fo / f0) (skin effect). 0 for
// a lossless element.
[[nodiscard]] double loss_resistance_ohm(const Element& e, double fo_mhz);
// Δz or Δy of a lossy L or C at fo, normalised: (R + jX) / Z0 in series, Z0 / (R + jX) in
// shunt.
[[nodiscard]] Complex lossy_immittance(const Element& e, Topology topology, double z0_ohm,
                                       double fo_mhz);

// The part of a step that depends on the (nudged) input Γ, the same for every t.
struct PreparedStep {
    const ElementStep* step = nullptr;
    Complex input_gamma{};
    Complex base{};  // z_prev (series, transformer, series stub), y_prev (shunt), z_prev / k (line)
};

[[nodiscard]] PreparedStep prepare_step(const ElementStep& step, Complex input_gamma);
// Γ after the element applied with fraction t (0 < t <= 1).
[[nodiscard]] Complex step_gamma(const PreparedStep& prepared, double t);

// The pieces of a line, exposed for the tests and the tools.
// tanh((α + j β0) le), in the written-out exponential form.
[[nodiscard]] Complex line_tanh(double alpha, double beta0, double length_m);
// zin = k (zl + T) / (1 + zl T); zl normalised to the line, zin to Z0.
[[nodiscard]] Complex line_input_impedance(Complex zl, Complex tanh_value, double k);

// Points actually drawn for a points-per-arc setting: nearest whole number in 1..100.
[[nodiscard]] int arc_point_count(double points_per_arc);

// Γ at the generator side of elements 1..count (elements[1..count]) at t = 1, from node 0.
// `nodes_out`, when not empty, receives node 0..count (size at least count + 1).
[[nodiscard]] Complex ladder_end_gamma(std::span<const Element> elements, int count,
                                       Complex start_gamma, const Conditions& c,
                                       std::span<Complex> nodes_out = {});

// --- Read-out quantities --------------------------------------------------------------
struct SeriesParallel {
    double r = 0.0;  // ohm
    double x = 0.0;  // ohm
    double g = 0.0;  // siemens
    double b = 0.0;  // siemens
};
// R, X, G, B of a reflection coefficient with the open and short guards.
[[nodiscard]] SeriesParallel series_parallel(Complex gamma, double z0_ohm);
// Q = |B / G|, kInfiniteQ for a purely reactive point.
[[nodiscard]] double q_factor(const SeriesParallel& v);
// The Q term of one node in q_penalty: (B / G)² x weight.
[[nodiscard]] double q_term(Complex gamma, double z0_ohm, double q_weight);
// Return loss 20 log10 |r| in dB (as ln |r| x 8.686), kMatchedReturnLossDb at |r| = 0.
[[nodiscard]] double return_loss_db(double gamma_mag);
// |Γ|, the SWR and the return loss of Γ, as the read-outs show them (neither depends on Z0
// or fo).
struct ReflectionFigures {
    double gamma_mag = 0.0;
    double swr = 0.0;
    double return_loss_db = 0.0;
};
[[nodiscard]] ReflectionFigures reflection_figures(Complex gamma);
// Every read-out quantity of Γ at Z0 and fo.
[[nodiscard]] ReadoutValues readout_values(Complex gamma, double z0_ohm, double fo_mhz);
// The read-outs that follow fo (ω, Lp, Ls, Cp, Cs) worked out again from the rest of `v` for
// another fo: readout_values at the same Γ and Z0 and the new fo gives the same bits.
void readouts_at_frequency(ReadoutValues& v, double fo_mhz);

}  // namespace kalvero::rf
