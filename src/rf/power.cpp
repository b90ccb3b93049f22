#include "rf/power.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace kalvero::rf {
namespace {

using C = std::complex<double>;

[[nodiscard]] C std_of(Complex z) { return {z.re, z.im}; }

// Voltage and current at a node, normalised to Z0 (power Re(V I*)).
struct Node {
    C v;
    C i;
};

// The node on the generator side of one element, from the node on its load side.
[[nodiscard]] Node through(const ElementStep& s, Node n) {
    switch (s.kind) {
        case StepKind::identity:
            return n;
        case StepKind::lumped:
            if (s.topology == Topology::series) return {n.v + n.i * std_of(s.immittance), n.i};
            return {n.v, n.i + n.v * std_of(s.immittance)};
        case StepKind::transformer: {
            // z' = N² z with no loss: V' = N V, I' = I / N.
            const double n_ratio = std::sqrt(s.turns_sq_minus_one + 1.0);
            return {n.v * n_ratio, n.i / n_ratio};
        }
        case StepKind::line: {
            // V' = V cosh γl + I k sinh γl, I' = I cosh γl + V sinh γl / k.
            const C gl = C(s.alpha, s.beta0) * s.electrical_length_m;
            const C ch = std::cosh(gl), sh = std::sinh(gl);
            return {n.v * ch + n.i * s.k * sh, n.i * ch + n.v * sh / s.k};
        }
        case StepKind::stub: {
            const Complex th = line_tanh(s.alpha, s.beta0, s.electrical_length_m);
            const C zin = std_of(line_input_impedance(s.stub_load, th, s.k));
            if (s.topology == Topology::series) return {n.v + n.i * zin, n.i};
            return {n.v, n.i + n.v / zin};
        }
    }
    return n;
}

[[nodiscard]] double power(const Node& n) { return (n.v * std::conj(n.i)).real(); }

}  // namespace

double mismatch_loss_db(Complex gamma) {
    const double reflected = std::norm(std_of(gamma));
    // 0 - x, not -x: a match loses 0 dB, not -0.
    return reflected < 1.0 ? 0.0 - 10.0 * std::log10(1.0 - reflected)
                           : std::numeric_limits<double>::infinity();
}

std::optional<double> transducer_gain_db(Complex gamma, std::optional<double> efficiency) {
    if (!efficiency) return std::nullopt;
    const double delivered = (1.0 - std::norm(std_of(gamma))) * *efficiency;
    if (!(delivered > 0)) return std::nullopt;
    return 10.0 * std::log10(delivered);
}

namespace {

// The power at node 0..count, the load driven so that neither V nor I is infinite: by current
// at a small impedance, by voltage at a large one.
std::array<double, kElementSlots> node_powers(std::span<const Element> elements, int count,
                                              Complex start_gamma, const Conditions& c) {
    const C z = std_of(gamma_to_z(start_gamma));
    Node node = std::abs(z) <= 1.0 ? Node{z, 1.0} : Node{1.0, 1.0 / z};
    std::array<double, kElementSlots> at{};
    at[0] = power(node);
    for (int k = 1; k <= count; ++k) {
        const ElementStep step = make_element_step(elements[static_cast<std::size_t>(k)], c);
        node = through(step, node);
        at[static_cast<std::size_t>(k)] = power(node);
    }
    return at;
}

int usable_count(std::span<const Element> elements, int count) {
    return std::clamp(std::min(count, static_cast<int>(elements.size()) - 1), 0, kMaxElements);
}

bool power_enters(double in) { return in > 0 && std::isfinite(in); }

}  // namespace

std::optional<double> network_efficiency(std::span<const Element> elements, int count,
                                         Complex start_gamma, const Conditions& c) {
    count = usable_count(elements, count);
    const std::array<double, kElementSlots> at = node_powers(elements, count, start_gamma, c);
    const double in = at[static_cast<std::size_t>(count)];
    if (!power_enters(in)) return std::nullopt;
    return at[0] / in;
}

NetworkPower network_power(std::span<const Element> elements, int count, Complex start_gamma,
                           const Conditions& c) {
    count = usable_count(elements, count);
    NetworkPower out;
    const std::array<double, kElementSlots> at = node_powers(elements, count, start_gamma, c);
    const double in = at[static_cast<std::size_t>(count)];
    const Complex gamma = ladder_end_gamma(elements, count, start_gamma, c);
    out.mismatch_loss_db = mismatch_loss_db(gamma);
    if (!power_enters(in)) return out;
    for (int k = 1; k <= count; ++k)
        out.element_loss[static_cast<std::size_t>(k)] =
            (at[static_cast<std::size_t>(k)] - at[static_cast<std::size_t>(k - 1)]) / in;
    out.efficiency = at[0] / in;
    out.transducer_gain_db = transducer_gain_db(gamma, out.efficiency);
    return out;
}

}  // namespace kalvero::rf
