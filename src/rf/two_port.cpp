/*
 * Turns two-port data into the figures an amplifier designer reads: S matrix, stability, gain,
 * matching and circles on the Smith chart. Network parameters of other kinds become S through
 * to_s, and two_port_at interpolates tabulated points and brings them to the working reference.
 * The later functions take that S matrix and work out everything else from it, many by calling
 * stability first. amplifier_figures runs this chain for one frequency. No function keeps state,
 * so the results depend on the arguments alone, and every Γ passed along with an S matrix must be
 * at the same reference as that matrix.
 */
#include "rf/two_port.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "rf/frequency_position.h"

namespace kalvero::rf {
namespace {

using Cx = std::complex<double>;

Cx cx(Complex c) { return {c.re, c.im}; }
Complex from_cx(Cx c) { return {c.real(), c.imag()}; }

// A 2 x 2 complex matrix, row by row.
struct Matrix {
    Cx a, b, c, d;
};

Matrix operator*(const Matrix& x, const Matrix& y) {
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
            x.c * y.b + x.d * y.d};
}

// The determinant is not tested, so m must be nonsingular for the entries to be finite.
Matrix inverse(const Matrix& m) {
    const Cx det = m.a * m.d - m.b * m.c;
    return {m.d / det, -m.b / det, -m.c / det, m.a / det};
}

Matrix matrix(const SMatrix& s) { return {cx(s.s11), cx(s.s12), cx(s.s21), cx(s.s22)}; }
SMatrix s_matrix(const Matrix& m) {
    return {from_cx(m.a), from_cx(m.b), from_cx(m.c), from_cx(m.d)};
}

// The squared magnitude, as std::norm gives for std::complex: 3 + 4j yields 25, not 5. Power
// formulas use it directly, without a square root.
double norm(Complex c) { return c.re * c.re + c.im * c.im; }

// Γ at one real reference renormalised to another: (Γ - ρ) / (1 - ρ Γ).
Complex renormalised(Complex gamma, double from_ohm, double to_ohm) {
    const double rho = (to_ohm - from_ohm) / (to_ohm + from_ohm);
    return from_cx((cx(gamma) - rho) / (1.0 - rho * cx(gamma)));
}

// Γ = 2 C* / (B + sqrt(B^2 - 4|C|^2)): the root of magnitude below 1 of C Γ^2 - B Γ + C* = 0,
// written so that C = 0 gives Γ = 0 instead of 0 / 0.
Complex matched_reflection(double b, Cx c) {
    // The max keeps a discriminant that rounding has pushed just below zero from becoming NaN.
    // With B = 1 and C = 0.4 the root is sqrt(1 - 0.64) = 0.6 and Γ = 0.8 / 1.6 = 0.5. B must be
    // positive for this to be the smaller root.
    const double root = std::sqrt(std::max(0.0, b * b - 4.0 * std::norm(c)));
    return from_cx(2.0 * std::conj(c) / (b + root));
}

// `own` is the reflection of the port whose termination is drawn, `other` that of the opposite
// port, where |Γ| = 1 marks the edge of stability. Swapping the two gives the circle of the other
// plane.
std::optional<StabilityCircle> stability_circle(Cx own, Cx other, Cx delta, Cx s12_s21) {
    const double den = std::norm(own) - std::norm(delta);
    // With equal magnitudes the boundary is a straight line, which has no centre or radius.
    if (den == 0.0) return std::nullopt;
    const Cx centre = std::conj(own - delta * std::conj(other)) / den;
    const double radius = std::abs(s12_s21) / std::fabs(den);
    if (!std::isfinite(centre.real()) || !std::isfinite(centre.imag()) || !std::isfinite(radius))
        return std::nullopt;
    // The chart centre (the other port in its reference) is stable while |S_other| < 1: the
    // side that holds it is the stable side.
    const bool centre_inside = std::abs(centre) < radius;
    // The flag is true when the stable side is outside the circle. With |other| < 1 and the chart
    // centre inside the circle it is true != true, hence false: the inside is stable.
    return StabilityCircle{{from_cx(centre), radius}, (std::abs(other) < 1.0) != centre_inside};
}

}  // namespace

// Z, Y, H and G values must already be normalised to the reference, because 1 is added to their
// diagonal terms as they stand. For z11 = z22 = 2 and z12 = z21 = 1, det = 9 - 1 = 8, so S11 = (3
// - 1) / 8 = 0.25 and S12 = 2 / 8 = 0.25.
SMatrix to_s(TwoPortParameter kind, Complex p11, Complex p12, Complex p21, Complex p22) {
    Cx a = cx(p11), b = cx(p12), c = cx(p21), d = cx(p22);
    const Cx one(1.0, 0.0);
    switch (kind) {
        case TwoPortParameter::s:
            return {p11, p12, p21, p22};
        case TwoPortParameter::z: {
            const Cx det = (a + one) * (d + one) - b * c;
            return s_matrix({((a - one) * (d + one) - b * c) / det, 2.0 * b / det, 2.0 * c / det,
                             ((a + one) * (d - one) - b * c) / det});
        }
        case TwoPortParameter::y: {
            const Cx det = (one + a) * (one + d) - b * c;
            return s_matrix({((one - a) * (one + d) + b * c) / det, -2.0 * b / det, -2.0 * c / det,
                             ((one + a) * (one - d) + b * c) / det});
        }
        case TwoPortParameter::g: {
            // G is the inverse of H.
            const Matrix h = inverse({a, b, c, d});
            // The H case below reads a to d, so they must hold the inverted matrix before control
            // falls through.
            a = h.a, b = h.b, c = h.c, d = h.d;
            [[fallthrough]];
        }
        case TwoPortParameter::h: {
            const Cx det = (a + one) * (d + one) - b * c;
            return s_matrix({((a - one) * (d + one) - b * c) / det, 2.0 * b / det, -2.0 * c / det,
                             ((one + a) * (one - d) + b * c) / det});
        }
    }
    return {p11, p12, p21, p22};
}

// Computes K (S - P) (1 - P S)^-1 K^-1 with diagonal P and K, one entry per port. Matrix products
// do not commute, so the order of the factors matters. All resistances must be positive.
SMatrix renormalise(const SMatrix& s, double r1_ohm, double r2_ohm, double to_ohm) {
    // An exact match returns S untouched, free of rounding.
    if (r1_ohm == to_ohm && r2_ohm == to_ohm) return s;
    const double p1 = (to_ohm - r1_ohm) / (to_ohm + r1_ohm);
    const double p2 = (to_ohm - r2_ohm) / (to_ohm + r2_ohm);
    // k is 1 / sqrt(1 - p^2). It cancels on the diagonal and scales S12 by k1 / k2 and S21 by k2 /
    // k1, so it has an effect only when the two ports start from different references.
    const double k1 = (r1_ohm + to_ohm) / (2.0 * std::sqrt(r1_ohm * to_ohm));
    const double k2 = (r2_ohm + to_ohm) / (2.0 * std::sqrt(r2_ohm * to_ohm));
    const Matrix m = matrix(s);
    const Matrix minus_p{m.a - p1, m.b, m.c, m.d - p2};
    const Matrix one_minus_ps{1.0 - p1 * m.a, -p1 * m.b, -p2 * m.c, 1.0 - p2 * m.d};
    const Matrix k{k1, 0.0, 0.0, k2};
    const Matrix k_inv{1.0 / k1, 0.0, 0.0, 1.0 / k2};
    return s_matrix(k * minus_p * inverse(one_minus_ps) * k_inv);
}

TwoPortAt two_port_at(const TwoPortData& data, double fo_mhz, double z0_ohm) {
    TwoPortAt out;
    const FrequencyPosition at = frequency_position(data.points, fo_mhz);
    out.range = at.range;
    // data.points must not be empty: this point is read unconditionally.
    const SMatrix& lo = data.points[at.lo].s;
    // The point after lo is read only when t is not zero, since at the last point there is none.
    if (at.t == 0.0) {
        out.s = lo;
    } else {
        const SMatrix& hi = data.points[at.lo + 1].s;
        out.s = {lerp(lo.s11, hi.s11, at.t), lerp(lo.s12, hi.s12, at.t), lerp(lo.s21, hi.s21, at.t),
                 lerp(lo.s22, hi.s22, at.t)};
    }
    // Interpolation comes first, at the data's own reference, and renormalisation after it. The
    // mapping is not linear, so the reverse order would give other values between points.
    out.s = renormalise(out.s, data.reference_ohm, data.reference_ohm, z0_ohm);
    if (data.noise.empty()) return out;
    // Noise data have their own frequency grid, so position and range are found separately from
    // those of the S points.
    const FrequencyPosition n = frequency_position(data.noise, fo_mhz);
    out.noise_range = n.range;
    NoiseParameters noise = data.noise[n.lo].noise;
    if (n.t != 0.0) {
        const NoiseParameters& hi = data.noise[n.lo + 1].noise;
        noise.fmin_db = std::lerp(noise.fmin_db, hi.fmin_db, n.t);
        noise.gamma_opt = lerp(noise.gamma_opt, hi.gamma_opt, n.t);
        noise.rn_ohm = std::lerp(noise.rn_ohm, hi.rn_ohm, n.t);
    }
    // Only Γopt depends on the reference; Fmin does not, and Rn is kept in ohms.
    noise.gamma_opt = renormalised(noise.gamma_opt, data.reference_ohm, z0_ohm);
    out.noise = noise;
    return out;
}

Stability stability(const SMatrix& s) {
    const Cx s11 = cx(s.s11), s12 = cx(s.s12), s21 = cx(s.s21), s22 = cx(s.s22);
    const Cx delta = s11 * s22 - s12 * s21;
    const double loop = std::abs(s12 * s21);
    Stability out;
    out.delta = from_cx(delta);
    // Without feedback (S12 S21 = 0) this divides by zero, and K becomes infinite with the sign of
    // the numerator.
    out.k = (1.0 - std::norm(s11) - std::norm(s22) + std::norm(delta)) / (2.0 * loop);
    out.mu = (1.0 - std::norm(s11)) / (std::abs(s22 - delta * std::conj(s11)) + loop);
    out.mu_prime = (1.0 - std::norm(s22)) / (std::abs(s11 - delta * std::conj(s22)) + loop);
    // K alone is not enough. With S12 = 0, |S11| = 2 and |S22| = 3 the numerator is (1 - 4)(1 - 9)
    // = 24 and K is +infinity, yet |Δ| = 6 rules the device out.
    out.unconditional = out.k > 1.0 && std::abs(delta) < 1.0;
    return out;
}

MaximumGain maximum_gain(const SMatrix& s) {
    const Stability st = stability(s);
    const double ratio = std::sqrt(norm(s.s21) / norm(s.s12));
    // Without unconditional stability no finite simultaneous match exists, so |S21| / |S12|, the
    // maximum stable gain, is returned and the flag says so.
    if (!st.unconditional) return {ratio, false};
    // A unilateral device (S12 S21 = 0): the gain of both ports conjugately matched.
    if (norm(s.s12) * norm(s.s21) == 0.0)
        return {norm(s.s21) / ((1.0 - norm(s.s11)) * (1.0 - norm(s.s22))), true};
    // For K = 1.25 the factor is 1.25 - 0.75 = 0.5, half the maximum stable gain. An infinite K
    // would give infinity minus infinity here, hence the separate branch above.
    return {ratio * (st.k - std::sqrt(st.k * st.k - 1.0)), true};
}

std::optional<ConjugateMatch> conjugate_match(const SMatrix& s) {
    const Stability st = stability(s);
    // Unconditional stability also makes both B terms positive, which matched_reflection needs to
    // pick the root inside the chart.
    if (!st.unconditional) return std::nullopt;
    const Cx s11 = cx(s.s11), s12 = cx(s.s12), s21 = cx(s.s21), s22 = cx(s.s22);
    const Cx delta = cx(st.delta);
    const double dd = std::norm(delta);
    ConjugateMatch m;
    m.gamma_ms = matched_reflection(1.0 + std::norm(s11) - std::norm(s22) - dd,
                                    s11 - delta * std::conj(s22));
    m.gamma_ml = matched_reflection(1.0 + std::norm(s22) - std::norm(s11) - dd,
                                    s22 - delta * std::conj(s11));
    // The transducer gain with both: (1 - |ΓS|^2) |S21|^2 (1 - |ΓL|^2) /
    // |(1 - S11 ΓS)(1 - S22 ΓL) - S12 S21 ΓS ΓL|^2.
    const Cx gs = cx(m.gamma_ms), gl = cx(m.gamma_ml);
    m.gt_max = (1.0 - std::norm(gs)) * std::norm(s21) * (1.0 - std::norm(gl)) /
               std::norm((1.0 - s11 * gs) * (1.0 - s22 * gl) - s12 * s21 * gs * gl);
    return m;
}

std::optional<StabilityCircle> load_stability_circle(const SMatrix& s) {
    const Stability st = stability(s);
    return stability_circle(cx(s.s22), cx(s.s11), cx(st.delta), cx(s.s12) * cx(s.s21));
}

std::optional<StabilityCircle> source_stability_circle(const SMatrix& s) {
    const Stability st = stability(s);
    return stability_circle(cx(s.s11), cx(s.s22), cx(st.delta), cx(s.s12) * cx(s.s21));
}

std::optional<Circle> available_gain_circle(const SMatrix& s, double gain) {
    const Stability st = stability(s);
    const double s21 = norm(s.s21);
    // Written as !(gain > 0.0) so that NaN is refused along with zero and negative gains.
    if (!(gain > 0.0) || !std::isfinite(gain) || s21 == 0.0) return std::nullopt;
    const double g = gain / s21;
    const double loop = std::sqrt(norm(s.s12) * s21);
    const double den = 1.0 + g * (norm(s.s11) - norm(st.delta));
    // A unilateral device has K infinite and no loop: its term is 0.
    const double k_term = loop == 0.0 ? 0.0 : 2.0 * st.k * loop * g;
    const double root = 1.0 - k_term + loop * loop * g * g;
    if (!(root >= 0.0) || den == 0.0) return std::nullopt;
    const Cx c1 = cx(s.s11) - cx(st.delta) * std::conj(cx(s.s22));
    const Circle c{from_cx(g * std::conj(c1) / den), std::sqrt(root) / std::fabs(den)};
    if (!std::isfinite(c.centre.re) || !std::isfinite(c.centre.im) || !std::isfinite(c.radius))
        return std::nullopt;
    return c;
}

// Γopt must be at z0_ohm. A figure equal to Fmin gives N = 0, a circle of radius 0 at Γopt; with N
// = 1 and Γopt = 0 the radius is sqrt(2) / 2, about 0.71.
std::optional<Circle> noise_figure_circle(const NoiseParameters& n, double nf_db, double z0_ohm) {
    const double f = power_ratio(nf_db);
    const double fmin = power_ratio(n.fmin_db);
    const double opt = norm(n.gamma_opt);
    const double big_n =
        (f - fmin) * norm({1.0 + n.gamma_opt.re, n.gamma_opt.im}) / (4.0 * n.rn_ohm / z0_ohm);
    // With a positive Rn, a figure below Fmin makes N negative and cannot be reached; Rn = 0 makes
    // N infinite or NaN. Both end here.
    if (!(big_n >= 0.0) || !std::isfinite(big_n)) return std::nullopt;
    const double root = big_n * (big_n + 1.0 - opt);
    if (!(root >= 0.0)) return std::nullopt;
    return Circle{{n.gamma_opt.re / (big_n + 1.0), n.gamma_opt.im / (big_n + 1.0)},
                  std::sqrt(root) / (big_n + 1.0)};
}

Complex nearest_to_centre(const Circle& c) {
    const double distance = std::sqrt(norm(c.centre));
    // Every point of a circle around the chart centre is equally near, so the one on the positive
    // real axis is taken.
    if (distance == 0.0) return {c.radius, 0.0};
    // Moves from the circle's centre towards the chart centre by one radius. Centre 0.6 and radius
    // 0.2 give 0.4. When the circle encloses the chart centre the scale is negative: centre 0.2
    // and radius 0.5 give -0.3, on the far side.
    const double scale = 1.0 - c.radius / distance;
    return {c.centre.re * scale, c.centre.im * scale};
}

Complex input_reflection(const SMatrix& s, Complex gamma_l) {
    const Cx g = cx(gamma_l);
    return from_cx(cx(s.s11) + cx(s.s12) * cx(s.s21) * g / (1.0 - cx(s.s22) * g));
}

Complex output_reflection(const SMatrix& s, Complex gamma_s) {
    const Cx g = cx(gamma_s);
    return from_cx(cx(s.s22) + cx(s.s12) * cx(s.s21) * g / (1.0 - cx(s.s11) * g));
}

// The output reflection depends on the source, so it is worked out first. The gain is meaningful
// only while |Γout| < 1; beyond that its factor turns negative.
double available_gain(const SMatrix& s, Complex gamma_s) {
    const Complex out = output_reflection(s, gamma_s);
    return norm(s.s21) * (1.0 - norm(gamma_s)) /
           (std::norm(1.0 - cx(s.s11) * cx(gamma_s)) * (1.0 - norm(out)));
}

double power_gain(const SMatrix& s, Complex gamma_l) {
    const Complex in = input_reflection(s, gamma_l);
    return norm(s.s21) * (1.0 - norm(gamma_l)) /
           ((1.0 - norm(in)) * std::norm(1.0 - cx(s.s22) * cx(gamma_l)));
}

double noise_figure_db(const NoiseParameters& n, Complex gamma_s, double z0_ohm) {
    const double excess = 4.0 * (n.rn_ohm / z0_ohm) *
                          norm({gamma_s.re - n.gamma_opt.re, gamma_s.im - n.gamma_opt.im}) /
                          ((1.0 - norm(gamma_s)) * norm({1.0 + n.gamma_opt.re, n.gamma_opt.im}));
    // Fmin and the excess add as power ratios, not in dB. At Γs = Γopt the excess is zero and Fmin
    // comes back.
    return power_db(power_ratio(n.fmin_db) + excess);
}

AmplifierFigures amplifier_figures(const TwoPortData& data, double fo_mhz, double z0_ohm) {
    AmplifierFigures f;
    // Everything below reads f.at.s, so this must come first; it also puts all the figures at
    // z0_ohm. The match and both circles may come back empty.
    f.at = two_port_at(data, fo_mhz, z0_ohm);
    f.stability = stability(f.at.s);
    f.maximum = maximum_gain(f.at.s);
    f.match = conjugate_match(f.at.s);
    f.load_circle = load_stability_circle(f.at.s);
    f.source_circle = source_stability_circle(f.at.s);
    return f;
}

double power_db(double ratio) { return 10.0 * std::log10(ratio); }
double power_ratio(double db) { return std::pow(10.0, db / 10.0); }

}  // namespace kalvero::rf
