#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/complex.h"
#include "rf/element.h"

// Matching over a band: the values of a ladder's tunable elements that make the largest |Γ|
// at its input over the band's points the least, and the Bode-Fano limit of how small that
// largest |Γ| can be. Pure arithmetic: the same request gives the same answer every time.
namespace kalvero::synthesis {

// |Γ| of SWR 2: a load that shows less everywhere in the band is matched already.
inline constexpr double kSwr2Gamma = 1.0 / 3.0;

// The band's points when none are asked for, and the most a band may have.
inline constexpr int kDefaultBandPoints = 51;
inline constexpr int kMaxBandPoints = 1001;

// Why a band cannot be matched over, in one line; empty when it can: f1 below f2, both
// finite and above 0, and from 1 to kMaxBandPoints points.
[[nodiscard]] std::string band_refusal(double f1_mhz, double f2_mhz, long points);

struct BandRequest {
    std::vector<Element> elements;  // element 1 (at the load) first, as a ladder of up to 8
    // Which elements move (same length as `elements`); empty: every element that can. An L,
    // a C and a line's length move; Z, transformers and unknown codes never do.
    std::vector<bool> tunable;
    std::vector<double> band_mhz;  // the band's points, each above 0
    // Node 0 at each point (as long as band_mhz), or one Γ for a start that is fixed.
    std::vector<Complex> start_gamma;
    double z0_ohm = 50.0;
    double light_speed_m_per_us = kDefaultLightSpeed;
};

// The points of [f1, f2] evenly spaced, f1 and f2 included (one point: f1).
[[nodiscard]] std::vector<double> band_points(double f1_mhz, double f2_mhz, int count);

// What the optimiser reports after each of its steps; the callback's false asks it to stop
// there, keeping the best values found so far.
struct BandProgress {
    int step = 0;   // from 1
    int steps = 0;  // the whole run's
    double best_worst_gamma = 0.0;
    const std::vector<Element>* best = nullptr;  // the best ladder so far
};
using BandProgressCallback = std::function<bool(const BandProgress&)>;

// The widest run of neighbouring band points where SWR < 2, from its first to its last.
struct BandEdges {
    double from_mhz = 0.0;
    double to_mhz = 0.0;
};

struct BandResult {
    std::vector<Element> elements;  // the best values found, the others as they were
    double worst_gamma_before = 0.0;
    double worst_gamma_after = 0.0;
    std::optional<BandEdges> swr2_before;
    std::optional<BandEdges> swr2_after;
    bool left_alone = false;  // SWR < 2 over the whole band already: nothing was changed
    bool stopped = false;     // the callback asked to stop
    int evaluations = 0;      // of the whole band
};

// Γ at the input of the ladder at every band point, through the sweep path.
[[nodiscard]] std::vector<Complex> band_gammas(const BandRequest& r,
                                               std::span<const Element> elements);

// |Γ| at the input of the ladder at every band point.
[[nodiscard]] std::vector<double> band_gamma_magnitudes(const BandRequest& r,
                                                        std::span<const Element> elements);

// The largest of them; infinite where one is not a number.
[[nodiscard]] double band_worst_gamma(const BandRequest& r, std::span<const Element> elements);

// Minimises the largest |Γ| over the band's points: a smooth p-norm of |Γ| first, then the
// largest itself, from the given values and from several spread around them, each polished
// by a search along every value's axis. Values move on a log scale and stay positive; a
// line's length stays within (0, a wavelength on the line at the band's top frequency]. A
// ladder whose input shows SWR < 2 over the whole band already is left alone.
[[nodiscard]] BandResult match_band(const BandRequest& r,
                                    const BandProgressCallback& progress = {});

// --- Ladders for an empty network ----------------------------------------------------------

// One position of a searched ladder: an L or a C, or an L and a C as one resonator (in the
// series arm in series, in the shunt arm in parallel).
enum class LadderPart : char { l, c, resonator };

struct LadderShape {
    bool first_series = true;       // the position at the load is in series; they alternate
    std::vector<LadderPart> parts;  // from the load outwards
};

// Every ladder of two to four positions, series and shunt alternating from either.
[[nodiscard]] std::vector<LadderShape> ladder_shapes();

// The shape's elements (element 1 at the load), each L and C of a reactance of Z0 at fc, each
// resonator tuned to fc.
[[nodiscard]] std::vector<Element> ladder_elements(const LadderShape& shape, double fc_mhz,
                                                   double z0_ohm);

// The shape as the list names it, from the load outwards: "L shunt, C series, LC series".
[[nodiscard]] std::string ladder_name(const LadderShape& shape);

struct LadderMatch {
    LadderShape shape;
    BandResult result;
};

// Every ladder of ladder_shapes optimised over the band (request elements ignored), the
// `count` best by worst |Γ| after, the best first (ties keep the order of ladder_shapes).
// The progress callback is called after each ladder; its false stops the search there, with
// the ladders done so far. Empty when the bare start already shows SWR < 2 over the band.
[[nodiscard]] std::vector<LadderMatch> search_ladders(const BandRequest& r, int count,
                                                      const BandProgressCallback& progress = {});

// --- The Bode-Fano limit -------------------------------------------------------------------

// The load as its start gives it.
enum class BandLoadKind {
    fixed,        // the same Γ at every frequency: no limit
    series_rc,    // R with C in series
    parallel_rc,  // R with C in parallel
    series_rl,
    parallel_rl,
    other,  // follows frequency some other way (a measured load): an estimate from its Q
};

struct BandLoad {
    BandLoadKind kind = BandLoadKind::fixed;
    double r_ohm = 0.0;  // the R of the closed forms
    double c_pf = 0.0;   // the C of an RC load
    double l_uh = 0.0;   // the L of an RL load
    Complex z_below{};   // other: the load's impedance in ohm at fc - df, fc, fc + df
    Complex z_centre{};
    Complex z_above{};
    double df_mhz = 0.0;
};

struct BandLimit {
    double gamma = 0.0;  // the least possible largest |Γ| over the band
    double swr = 0.0;
    bool exact = false;  // a closed form; false: an estimate from the load's Q
};

// The band's centre, (f1 + f2) / 2, and the step of the derivative an `other` load needs.
[[nodiscard]] double band_centre_mhz(double f1_mhz, double f2_mhz);
[[nodiscard]] double limit_derivative_step_mhz(double f1_mhz, double f2_mhz);

// The least possible worst-case |Γ| over [f1, f2] of any lossless network on this load; none
// for a fixed load, unusable values, or a load whose Q cannot be worked out.
[[nodiscard]] std::optional<BandLimit> bode_fano_limit(const BandLoad& load, double f1_mhz,
                                                       double f2_mhz);

// The tuned-impedance Q of a load at fc from its impedance at fc - df, fc and fc + df:
// ω / 2R x |R' + j(X' + |X| / ω)|, the derivatives by ω (the load tuned to resonance by a
// lossless reactance). None where R is not above 0 or a value is not finite.
[[nodiscard]] std::optional<double> tuned_q(const BandLoad& load, double fc_mhz);

// SWR of |Γ|; infinite from |Γ| = 1.
[[nodiscard]] double swr_of(double gamma);

}  // namespace kalvero::synthesis
