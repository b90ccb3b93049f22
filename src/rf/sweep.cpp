#include "rf/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "rf/reciprocal_forms.h"
#include "rf/rf.h"

namespace kalvero::rf {

namespace {

namespace fast = reciprocal;
using fast::pair;
using fast::splat;

// Frequencies evaluated together, as four pairs. Each point is one long dependent chain through
// the ladder; eight chains side by side keep the processor's units busy while each waits for
// its quotients (eight measured faster than four or two, benchmarks in bench/engine_bench.cpp).
constexpr int kLanes = 8;

SweepStep lumped_step(const ElementStep& step) {
    SweepStep s;
    s.kind = step.topology == Topology::series ? SweepStepKind::series_lumped
                                               : SweepStepKind::shunt_lumped;
    s.immittance = step.immittance;  // Z: the same at every frequency
    return s;
}

// The reactance of a series L or C, or the susceptance of a shunt one, as a slope in ω
// (1e6 rad/s): ω L / Z0, -1 / (ω C Z0), ω C Z0, -Z0 / (ω L).
void set_frequency_law(SweepStep& s, const Element& e, double z0_ohm) {
    const bool series = s.kind == SweepStepKind::series_lumped;
    if (e.type == ElementType::l) {
        s.law = series ? FrequencyLaw::rising : FrequencyLaw::falling;
        s.slope = series ? e.inductance_uh() / z0_ohm : -z0_ohm / e.inductance_uh();
    } else if (e.type == ElementType::c) {
        s.law = series ? FrequencyLaw::falling : FrequencyLaw::rising;
        s.slope = series ? -1.0 / (e.capacitance_pf() * kMicro * z0_ohm)
                         : e.capacitance_pf() * kMicro * z0_ohm;
    }
}

SweepStep line_step(const ElementStep& step) {
    SweepStep s;
    switch (step.kind) {
        case StepKind::line:
            s.kind = SweepStepKind::line;
            break;
        default:
            s.kind = step.topology == Topology::series ? SweepStepKind::series_stub
                                                       : SweepStepKind::shunt_stub;
            break;
    }
    const double a2 = 2.0 * step.alpha * step.electrical_length_m;  // neper, both ways
    s.saturated = std::fabs(a2) > kLongLineNepers;
    s.saturated_tanh = std::copysign(1.0, a2);
    const double ep = a2 != 0.0 ? std::exp(a2) : 1.0;
    const double em = 1.0 / ep;
    s.cosh_term = (em + ep) / 2.0;
    s.sinh_term = ep - em;
    s.two_lengths_m = 2.0 * step.electrical_length_m;
    s.k = step.k;
    s.inverse_k = 1.0 / step.k;
    s.stub_load = step.stub_load;
    return s;
}

SweepStep sweep_step(const Element& e, double z0_ohm, double light_speed_m_per_us) {
    // Every constant but those of the frequency comes from the element step at any fo.
    const ElementStep step = make_element_step(e, {z0_ohm, 1.0, light_speed_m_per_us});
    SweepStep s;
    switch (step.kind) {
        case StepKind::identity:
            return s;
        case StepKind::lumped:
            s = lumped_step(step);
            if (is_lossy(e)) {
                s.law = FrequencyLaw::lossy;
                s.lossy_element = e;
                s.z0_ohm = z0_ohm;
                return s;
            }
            set_frequency_law(s, e, z0_ohm);
            return s;
        case StepKind::transformer:
            s.kind = SweepStepKind::transformer;
            s.impedance_ratio = step.turns_sq_minus_one * 1.0 + 1.0;  // as at t = 1
            return s;
        case StepKind::line:
        case StepKind::stub:
            return line_step(step);
    }
    return s;
}

using fast::Cx;
using fast::Pair;
constexpr std::size_t kPairs = kLanes / 2;

// One block of kLanes frequencies as kPairs pairs: lanes 2p and 2p + 1 are pair p.
struct Block {
    std::array<Cx<Pair>, kPairs> gamma{};
    std::array<Pair, kPairs> omega{};          // 1e6 rad/s
    std::array<Pair, kPairs> inverse_omega{};  // 1 / ω
    // cos and sin of 2 β0 le for every line and stub, worked out before the chain through
    // the ladder begins: the library calls then never stand between two of its steps.
    std::array<std::array<Pair, kPairs>, kMaxElements> cos_b{};
    std::array<std::array<Pair, kPairs>, kMaxElements> sin_b{};
};

Cx<Pair> lumped_immittance(const SweepStep& s, const Block& b, std::size_t p) {
    switch (s.law) {
        case FrequencyLaw::fixed:
            break;
        case FrequencyLaw::rising:
            return {pair(0.0, 0.0), b.omega[p] * s.slope};
        case FrequencyLaw::falling:
            return {pair(0.0, 0.0), s.slope * b.inverse_omega[p]};
        case FrequencyLaw::lossy: {
            const Topology topology =
                s.kind == SweepStepKind::series_lumped ? Topology::series : Topology::shunt;
            const Complex a =
                lossy_immittance(s.lossy_element, topology, s.z0_ohm, b.omega[p][0] / kTwoPi);
            const Complex c =
                lossy_immittance(s.lossy_element, topology, s.z0_ohm, b.omega[p][1] / kTwoPi);
            return {pair(a.re, c.re), pair(a.im, c.im)};
        }
    }
    return splat(s.immittance);
}

Cx<Pair> line_tanh_at(const SweepStep& s, const Block& b, std::size_t step, std::size_t p) {
    if (s.saturated) return {pair(s.saturated_tanh, s.saturated_tanh), pair(0.0, 0.0)};
    return fast::line_tanh(s.cosh_term, s.sinh_term, b.cos_b[step][p], b.sin_b[step][p]);
}

Cx<Pair> scaled(Cx<Pair> z, double f) { return {z.re * f, z.im * f}; }

// Γ of every lane after element `step`.
void apply(const SweepStep& s, std::size_t step, Block& b) {
    for (std::size_t p = 0; p < kPairs; ++p) {
        const Cx<Pair> g = fast::nudged(b.gamma[p]);
        if (s.kind == SweepStepKind::identity) {
            b.gamma[p] = g;
            continue;
        }
        const Cx<Pair> z = fast::gamma_to_z(g);
        switch (s.kind) {
            case SweepStepKind::identity:
                break;
            case SweepStepKind::series_lumped:
                b.gamma[p] = fast::z_to_gamma(z + lumped_immittance(s, b, p));
                break;
            case SweepStepKind::shunt_lumped:
                b.gamma[p] = fast::y_to_gamma(fast::z_to_y(z) + lumped_immittance(s, b, p));
                break;
            case SweepStepKind::transformer:
                b.gamma[p] = fast::z_to_gamma(scaled(z, s.impedance_ratio));
                break;
            case SweepStepKind::line: {
                const Cx<Pair> zl = scaled(z, s.inverse_k);  // z / k
                b.gamma[p] = fast::z_to_gamma(
                    fast::line_input_impedance(zl, line_tanh_at(s, b, step, p), s.k));
                break;
            }
            case SweepStepKind::series_stub:
                b.gamma[p] =
                    fast::z_to_gamma(z + fast::line_input_impedance(
                                             splat(s.stub_load), line_tanh_at(s, b, step, p), s.k));
                break;
            case SweepStepKind::shunt_stub: {
                const Cx<Pair> zin = fast::line_input_impedance(splat(s.stub_load),
                                                                line_tanh_at(s, b, step, p), s.k);
                b.gamma[p] = fast::z_to_gamma(fast::z_to_y(fast::z_to_y(z) + fast::z_to_y(zin)));
                break;
            }
        }
    }
}

bool is_line(SweepStepKind k) {
    return k == SweepStepKind::line || k == SweepStepKind::series_stub ||
           k == SweepStepKind::shunt_stub;
}

}  // namespace

SweepLadder prepare_sweep(std::span<const Element> elements, int count, Complex start_gamma,
                          double z0_ohm, double light_speed_m_per_us) {
    SweepLadder ladder;
    ladder.count =
        std::clamp(std::min(count, static_cast<int>(elements.size()) - 1), 0, kMaxElements);
    ladder.start_gamma = start_gamma;
    ladder.light_speed_m_per_us = light_speed_m_per_us;
    for (int i = 1; i <= ladder.count; ++i)
        ladder.steps[static_cast<std::size_t>(i - 1)] =
            sweep_step(elements[static_cast<std::size_t>(i)], z0_ohm, light_speed_m_per_us);
    return ladder;
}

namespace {

// Both forms: `start` gives node 0 of frequency j.
template <typename Start>
void end_gamma_of(const SweepLadder& ladder, std::span<const double> fo_mhz, Start start,
                  std::size_t total, std::span<Complex> end_gamma) {
    const auto count = static_cast<std::size_t>(ladder.count);
    for (std::size_t first = 0; first < total; first += kLanes) {
        const std::size_t lanes = std::min<std::size_t>(kLanes, total - first);
        // A short last block repeats its last frequency in the lanes left over.
        const auto fo = [&](std::size_t l) { return fo_mhz[first + std::min(l, lanes - 1)]; };
        const auto at = [&](std::size_t l) { return start(first + std::min(l, lanes - 1)); };
        Block b;
        std::array<Pair, kPairs> beta0{};  // radian per metre
        for (std::size_t p = 0; p < kPairs; ++p) {
            const Pair f = pair(fo(2 * p), fo(2 * p + 1));
            const Complex g0 = at(2 * p);
            const Complex g1 = at(2 * p + 1);
            b.gamma[p] = {pair(g0.re, g1.re), pair(g0.im, g1.im)};
            b.omega[p] = kTwoPi * f;
            b.inverse_omega[p] = 1.0 / b.omega[p];
            beta0[p] = kTwoPi / (ladder.light_speed_m_per_us / f);  // 2π / λ0
        }
        for (std::size_t i = 0; i < count; ++i) {
            const SweepStep& s = ladder.steps[i];
            if (!is_line(s.kind) || s.saturated) continue;
            // The library's sine and cosine only for the lanes in use; the lanes that repeat
            // the last frequency take its values.
            for (std::size_t l = 0; l < kLanes; ++l) {
                if (l < lanes) {
                    const double angle = beta0[l / 2][l % 2] * s.two_lengths_m;  // 2 β0 le, rad
                    b.cos_b[i][l / 2][l % 2] = std::cos(angle);
                    b.sin_b[i][l / 2][l % 2] = std::sin(angle);
                } else {
                    b.cos_b[i][l / 2][l % 2] = b.cos_b[i][(lanes - 1) / 2][(lanes - 1) % 2];
                    b.sin_b[i][l / 2][l % 2] = b.sin_b[i][(lanes - 1) / 2][(lanes - 1) % 2];
                }
            }
        }
        for (std::size_t i = 0; i < count; ++i) apply(ladder.steps[i], i, b);
        for (std::size_t l = 0; l < lanes; ++l)
            end_gamma[first + l] = {b.gamma[l / 2].re[l % 2], b.gamma[l / 2].im[l % 2]};
    }
}

}  // namespace

void sweep_end_gamma(const SweepLadder& ladder, std::span<const double> fo_mhz,
                     std::span<Complex> end_gamma) {
    const std::size_t total = std::min(fo_mhz.size(), end_gamma.size());
    end_gamma_of(
        ladder, fo_mhz, [&](std::size_t) { return ladder.start_gamma; }, total, end_gamma);
}

void sweep_end_gamma(const SweepLadder& ladder, std::span<const double> fo_mhz,
                     std::span<const Complex> start_gamma, std::span<Complex> end_gamma) {
    const std::size_t total = std::min({fo_mhz.size(), start_gamma.size(), end_gamma.size()});
    end_gamma_of(
        ladder, fo_mhz, [&](std::size_t j) { return start_gamma[j]; }, total, end_gamma);
}

}  // namespace kalvero::rf
