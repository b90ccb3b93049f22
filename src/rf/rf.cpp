#include "rf/rf.h"

#include <cmath>
#include <limits>
#include <optional>

namespace kalvero::rf {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

[[nodiscard]] Complex scaled(Complex v, double f) { return {v.re * f, v.im * f}; }
[[nodiscard]] Complex added(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }

// The reactance of an L or C in ohm at fo: ω L (L in µH), -1 / (ω C) (C in pF).
[[nodiscard]] double lumped_reactance_ohm(const Element& e, double fo_mhz) {
    const double omega = kTwoPi * fo_mhz;  // 1e6 rad/s
    return e.type == ElementType::l ? omega * e.inductance_uh()
                                    : -1.0 / (omega * e.capacitance_pf() * kMicro);
}

// Δz (series) or Δy (shunt) of a whole lumped element, normalised to Z0.
[[nodiscard]] Complex lumped_immittance(const Element& e, Topology topology, const Conditions& c) {
    if (is_lossy(e)) return lossy_immittance(e, topology, c.z0_ohm, c.fo_mhz);
    const double omega = kTwoPi * c.fo_mhz;  // 1e6 rad/s
    if (topology == Topology::series) {
        switch (e.type) {
            case ElementType::z:
                return {e.resistance_ohm() / c.z0_ohm,
                        e.reactance_ohm() / c.z0_ohm};  // (R + jX) / Z0
            case ElementType::l:
                return {0.0, omega * e.inductance_uh() / c.z0_ohm};  // ω L / Z0
            case ElementType::c:
                return {0.0, -1.0 / (omega * e.capacitance_pf() * kMicro *
                                     c.z0_ohm)};  // -1 / (ω C Z0), C in pF
            default:
                return {};
        }
    }
    switch (e.type) {
        case ElementType::z: {
            // Z0 / (R + jX) with each part replaced by 1e-35 where R or X is 0.
            const double r = e.resistance_ohm();
            const double x = e.reactance_ohm();
            const double s = r * r + x * x;
            const double ge = r == 0.0 ? kParallelZSubstitute : r / s;
            const double be = x == 0.0 ? kParallelZSubstitute : -x / s;
            return {c.z0_ohm * ge, c.z0_ohm * be};
        }
        case ElementType::l:
            return {0.0, -c.z0_ohm / (omega * e.inductance_uh())};  // -Z0 / (ω L)
        case ElementType::c:
            return {0.0, omega * e.capacitance_pf() * kMicro * c.z0_ohm};  // ω C Z0
        default:
            return {};
    }
}

// How a stub is connected and terminated; a code that names no stub is a line in cascade.
struct Stub {
    Topology topology = Topology::series;
    bool open = false;
};

[[nodiscard]] std::optional<Stub> stub_of(Connection conn) {
    switch (conn) {
        case Connection::open_series_stub:
            return Stub{Topology::series, true};
        case Connection::shorted_series_stub:
            return Stub{Topology::series, false};
        case Connection::open_parallel_stub:
            return Stub{Topology::shunt, true};
        case Connection::shorted_parallel_stub:
            return Stub{Topology::shunt, false};
        default:
            return std::nullopt;
    }
}

}  // namespace

// r + jx = (1 + Γ) / (1 - Γ), dimensionless (Z / Z0).
Complex gamma_to_z(Complex g) {
    const double d = g.im * g.im + (1.0 - g.re) * (1.0 - g.re);
    return {(1.0 - g.re * g.re - g.im * g.im) / d, 2.0 * g.im / d};
}

Complex gamma_to_ohm(Complex g, double z0_ohm) {
    const Complex z = gamma_to_z(g);
    return {z.re * z0_ohm, z.im * z0_ohm};
}

// g + jb = 1 / (r + jx), dimensionless (Y Z0).
Complex z_to_y(Complex z) {
    const double s = z.re * z.re + z.im * z.im;
    if (s == kInfinity) return {0.0, 0.0};  // an unbounded impedance admits nothing
    return {z.re / s, -z.im / s};
}

// Γ = (z - 1) / (z + 1).
Complex z_to_gamma(Complex z) {
    const double n = (1.0 + z.re) * (1.0 + z.re) + z.im * z.im;
    // |z| beyond the double range (a series C or a stub of 0 pF, say) is the open point,
    // the limit of the formula, rather than inf / inf.
    if (n == kInfinity) return {1.0, 0.0};
    return {(z.re * z.re + z.im * z.im - 1.0) / n, 2.0 * z.im / n};
}

// Γ = (1 - y) / (1 + y).
Complex y_to_gamma(Complex y) {
    const double n = (1.0 + y.re) * (1.0 + y.re) + y.im * y.im;
    if (n == kInfinity) return {-1.0, 0.0};  // an unbounded admittance is the short point
    return {(1.0 - y.re * y.re - y.im * y.im) / n, -2.0 * y.im / n};
}

// The open and short points are moved 1e-12 inside so that Γ to z stays finite.
Complex nudge_node_input(Complex g) {
    if (g.re == 1.0)
        g.re = 1.0 - kEdgeNudge;
    else if (g.re == -1.0)
        g.re = -1.0 + kEdgeNudge;
    return g;
}

Complex lossy_immittance(const Element& e, Topology topology, double z0_ohm, double fo_mhz) {
    const double r = loss_resistance_ohm(e, fo_mhz);
    const double x = lumped_reactance_ohm(e, fo_mhz);
    if (topology == Topology::series) return {r / z0_ohm, x / z0_ohm};
    const double m = r * r + x * x;
    return {z0_ohm * r / m, -z0_ohm * x / m};
}

double loss_resistance_ohm(const Element& e, double fo_mhz) {
    if (!is_lossy(e)) return 0.0;
    // X / Q0 at the frequency the law takes it from, in ohm (the reactance's size).
    const auto at = [&](double f_mhz) { return std::fabs(lumped_reactance_ohm(e, f_mhz)) / e.q0; };
    switch (e.loss_law) {
        case LossLaw::constant_q:
            return at(fo_mhz);
        case LossLaw::constant_r:
        case LossLaw::constant_esr:
            return at(e.q0_f0_mhz);
        case LossLaw::skin:
            return at(e.q0_f0_mhz) * std::sqrt(fo_mhz / e.q0_f0_mhz);  // R ~ sqrt(f)
        case LossLaw::lossless:
            break;
    }
    return 0.0;
}

ElementStep make_element_step(const Element& e, const Conditions& c) {
    ElementStep step;
    switch (e.type) {
        case ElementType::z:
        case ElementType::l:
        case ElementType::c:
            if (e.conn != Connection::series && e.conn != Connection::parallel)
                return step;  // identity
            step.kind = StepKind::lumped;
            step.topology = e.conn == Connection::series ? Topology::series : Topology::shunt;
            step.immittance = lumped_immittance(e, step.topology, c);
            return step;
        case ElementType::transformer:
            step.kind = StepKind::transformer;
            step.turns_sq_minus_one =
                e.turns_ratio() * e.turns_ratio() - 1.0;  // impedance ratio N² - 1
            return step;
        case ElementType::line: {
            const double lambda0 =
                c.light_speed_m_per_us / c.fo_mhz;           // free-space wavelength, metre
            step.beta0 = kTwoPi / lambda0;                   // radian per metre
            step.alpha = e.loss_db_per_m / kLineDbPerNeper;  // neper per metre
            step.k = e.line_impedance_ohm() / c.z0_ohm;      // line impedance / Z0
            step.electrical_length_m =
                e.length_m() / e.velocity_factor;  // free-space metre at t = 1
            const std::optional<Stub> stub = stub_of(e.conn);
            if (!stub) {
                step.kind = StepKind::line;
                return step;
            }
            const bool open = stub->open;
            step.kind = StepKind::stub;
            step.topology = stub->topology;
            // Nearly open or nearly short, through Γ to z, then normalised to the line.
            const Complex end = gamma_to_z({open ? 1.0 - kEdgeNudge : -1.0 + kEdgeNudge, 0.0});
            step.stub_load = {end.re / step.k, end.im / step.k};
            return step;
        }
        case ElementType::none:
            return step;
    }
    return step;  // a code no enumerator names
}

PreparedStep prepare_step(const ElementStep& step, Complex input_gamma) {
    PreparedStep p;
    p.step = &step;
    p.input_gamma = input_gamma;
    if (step.kind == StepKind::identity) return p;
    const Complex z_prev = gamma_to_z(input_gamma);
    switch (step.kind) {
        case StepKind::lumped:
        case StepKind::stub:
            p.base = step.topology == Topology::series ? z_prev : z_to_y(z_prev);
            break;
        case StepKind::transformer:
            p.base = z_prev;
            break;
        case StepKind::line:
            p.base = {z_prev.re / step.k, z_prev.im / step.k};
            break;  // zl = z / k
        case StepKind::identity:
            break;
    }
    return p;
}

// tanh(γ le), γ = α + j β0:  D = cosh 2αle + cos 2β0le; T = (sinh 2αle + j sin 2β0le) / D.
Complex line_tanh(double alpha, double beta0, double length_m) {
    const double a2 = 2.0 * alpha * length_m;  // neper, both ways
    const double b2 = 2.0 * beta0 * length_m;  // radian, both ways
    // So long a lossy line that e^(2αle) overflows: tanh has reached ±1 to the last bit,
    // and the line looks like its own impedance (the written form would give inf / inf).
    if (std::fabs(a2) > kLongLineNepers) return {std::copysign(1.0, a2), 0.0};
    // One exponential per point: e^(-2αle) = 1 / e^(2αle). A lossless line needs none.
    const double ep = a2 != 0.0 ? std::exp(a2) : 1.0;
    const double em = 1.0 / ep;
    const double d = (em + ep) / 2.0 + std::cos(b2);
    return {(ep - em) / (2.0 * d), std::sin(b2) / d};
}

// zin = k (zl + T) / (1 + zl T), the quotient written out; zl per line, zin per Z0.
Complex line_input_impedance(Complex zl, Complex t, double k) {
    const double nr = zl.re + t.re;
    const double ni = zl.im + t.im;
    const double dr = 1.0 + t.re * zl.re - t.im * zl.im;
    const double di = t.re * zl.im + t.im * zl.re;
    const double q = dr * dr + di * di;
    return {k * ((dr * nr + di * ni) / q), k * ((dr * ni - nr * di) / q)};
}

Complex step_gamma(const PreparedStep& p, double t) {
    const ElementStep& s = *p.step;
    switch (s.kind) {
        case StepKind::identity:
            return p.input_gamma;
        case StepKind::lumped: {
            const Complex v = added(p.base, scaled(s.immittance, t));  // z + tΔz or y + tΔy
            return s.topology == Topology::series ? z_to_gamma(v) : y_to_gamma(v);
        }
        case StepKind::transformer:
            return z_to_gamma(scaled(p.base, s.turns_sq_minus_one * t + 1.0));  // ((N²-1)t + 1) z
        case StepKind::line: {
            const Complex th = line_tanh(s.alpha, s.beta0, s.electrical_length_m * t);
            return z_to_gamma(line_input_impedance(p.base, th, s.k));
        }
        case StepKind::stub: {
            const Complex th = line_tanh(s.alpha, s.beta0, s.electrical_length_m * t);
            const Complex zin = line_input_impedance(s.stub_load, th, s.k);
            if (s.topology == Topology::series) return z_to_gamma(added(p.base, zin));  // z + zin
            const Complex y = added(p.base, z_to_y(zin));  // 1 / z_prev + 1 / zin
            return z_to_gamma(z_to_y(y));                  // z = 1 / y
        }
    }
    return p.input_gamma;
}

// A fractional or out-of-range setting is taken to the nearest count in 1..100 (half to
// even) and the points are spread over that count, so the last one is always the full
// element and the node value never falls short of t = 1.
int arc_point_count(double points_per_arc) {
    if (!(points_per_arc >= 1.0)) return 1;  // also NaN
    if (points_per_arc >= kMaxPointsPerArc) return kMaxPointsPerArc;
    const int n = static_cast<int>(std::nearbyint(points_per_arc));
    return n < 1 ? 1 : n;
}

Complex ladder_end_gamma(std::span<const Element> elements, int count, Complex start_gamma,
                         const Conditions& c, std::span<Complex> nodes_out) {
    if (count > static_cast<int>(elements.size()) - 1)
        count = static_cast<int>(elements.size()) - 1;
    Complex g = start_gamma;
    if (!nodes_out.empty()) nodes_out[0] = g;
    for (int i = 1; i <= count; ++i) {
        const ElementStep step = make_element_step(elements[static_cast<std::size_t>(i)], c);
        g = step_gamma(prepare_step(step, nudge_node_input(g)), 1.0);
        if (static_cast<std::size_t>(i) < nodes_out.size())
            nodes_out[static_cast<std::size_t>(i)] = g;
    }
    return g;
}

// R + jX in ohm from Γ (open: 1e23 + j0); G + jB in siemens (R = X = 0: 9.99999e-24 each).
SeriesParallel series_parallel(Complex g, double z0_ohm) {
    SeriesParallel v;
    const double d = (1.0 - g.re) * (1.0 - g.re) + g.im * g.im;
    if (d == 0.0) {
        v.r = kOpenResistance;
        v.x = 0.0;
    } else {
        v.r = (1.0 - g.re * g.re - g.im * g.im) * z0_ohm / d;
        v.x = 2.0 * z0_ohm * g.im / d;
    }
    const double s = v.r * v.r + v.x * v.x;
    if (s != 0.0) {
        v.g = v.r / s;
        v.b = -v.x / s;
    } else {
        v.g = kTinyAdmittance;
        v.b = kTinyAdmittance;
    }
    return v;
}

namespace {
// B / G, dimensionless; a purely reactive point (G = 0) counts as kInfiniteQ.
[[nodiscard]] double b_over_g(const SeriesParallel& v) {
    if (v.g == 0.0) return v.b == 0.0 ? 0.0 : std::copysign(kInfiniteQ, v.b);
    return v.b / v.g;
}
}  // namespace

// Q = |B / G|, dimensionless.
double q_factor(const SeriesParallel& v) { return std::fabs(b_over_g(v)); }

// (B / G)² x weight, dimensionless.
double q_term(Complex gamma, double z0_ohm, double q_weight) {
    const double q = b_over_g(series_parallel(gamma, z0_ohm));
    return q * q * q_weight;
}

// 20 log10 |r| dB, written as ln |r| x (20 x 0.4342944819).
double return_loss_db(double gamma_mag) {
    if (gamma_mag == 0.0) return kMatchedReturnLossDb;
    return std::log(gamma_mag) * kDbPerNeper;
}

ReflectionFigures reflection_figures(Complex g) {
    ReflectionFigures f;
    f.gamma_mag = std::hypot(g.re, g.im);  // |Γ|
    // SWR = (1 + |Γ|) / (1 - |Γ|), dimensionless.
    f.swr = f.gamma_mag != 1.0 ? (f.gamma_mag + 1.0) / (1.0 - f.gamma_mag) : kInfiniteSwr;
    f.return_loss_db = return_loss_db(f.gamma_mag);
    return f;
}

void readouts_at_frequency(ReadoutValues& v, double fo_mhz) {
    v.omega = fo_mhz * kTwoPi;  // 1e6 rad/s
    if (v.omega != 0.0) {
        v.lp = v.xp / v.omega;                                                // µH
        v.ls = v.x / v.omega;                                                 // µH
        v.cp = v.xp != 0.0 ? -1e6 / (v.xp * v.omega) : kInfiniteCapacitance;  // pF
        v.cs = v.x != 0.0 ? -1e6 / (v.x * v.omega) : kInfiniteCapacitance;    // pF
    } else {
        // No frequency: no inductance or capacitance can be derived.
        v.lp = v.ls = kInfiniteSwr;
        v.cp = v.cs = kInfiniteCapacitance;
    }
}

ReadoutValues readout_values(Complex g, double z0_ohm, double fo_mhz) {
    ReadoutValues v;
    const SeriesParallel sp = series_parallel(g, z0_ohm);
    v.r = sp.r;
    v.x = sp.x;
    v.g = sp.g;
    v.b = sp.b;
    v.q = q_factor(sp);
    const ReflectionFigures figures = reflection_figures(g);
    v.gamma_mag = figures.gamma_mag;
    v.swr = figures.swr;

    // phi = arg Γ in degrees, 0 <= phi < 360; each later rule overrides the earlier.
    double a = 90.0;
    if (std::fabs(g.re) > 0.0) a = std::atan(std::fabs(g.im) / std::fabs(g.re)) * kDegreesPerRadian;
    double phi = a;
    if (g.re >= 0.0 && g.im >= 0.0) phi = a;
    if (g.re < 0.0 && g.im >= 0.0) phi = 180.0 - a;
    if (g.re <= 0.0 && g.im <= 0.0) phi = a + 180.0;
    if (g.re > 0.0 && g.im < 0.0) phi = 360.0 - a;
    if (g.re == 0.0 && g.im == 0.0) phi = 0.0;
    if (phi >= 360.0) phi = 0.0;  // 360 - a tiny angle rounds to 360
    v.phi_deg = phi;

    // Parallel equivalent, ohm.
    v.rp = sp.g != 0.0 ? 1.0 / sp.g : kInfiniteParallelResistance;
    v.xp = sp.b != 0.0 ? -1.0 / sp.b : kInfiniteSwr;
    v.z_mag = std::hypot(v.r, v.x);  // |Z|, ohm, without overflow in the squares
    readouts_at_frequency(v, fo_mhz);

    // Shown admittance, siemens.
    v.g_shown = 1.0 / v.rp;
    v.b_shown = -1.0 / v.xp;
    if (sp.r == 0.0 && sp.x == 0.0) v.g_shown = kOpenResistance;
    if (std::fabs(v.g_shown) < kShownZeroBelow) v.g_shown = 0.0;
    if (std::fabs(v.b_shown) < kShownZeroBelow) v.b_shown = 0.0;

    v.return_loss_db = figures.return_loss_db;
    return v;
}

}  // namespace kalvero::rf
