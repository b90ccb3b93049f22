#include "synthesis/matching.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "rf/rf.h"
#include "rf/sweep.h"

namespace kalvero::synthesis {
namespace {

using C = std::complex<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A reactance or susceptance this small against the ends' own scale is no element at all:
// the two roots of an L section meet, or a Pi or T section degenerates into an L.
constexpr double kNoElement = 1e-12;
// A section Q this small (the loaded Q at its least, to rounding) leaves one end's shunt or
// series element at nothing: the network is an L network.
constexpr double kDegenerateQ = 1e-6;
// How close to the target a solution with real parts must end, in Γ.
constexpr double kLands = 1e-9;
// The ladder's lossless line divides by 1 + cos 2βl, which is 0 to the last bit within about
// 1.5e-8 rad of a quarter wave: a quarter wave of the design is made this much shorter (in
// radians), far below anything that shows.
constexpr double kQuarterWaveShortening = 1e-7;

[[nodiscard]] C to_std(Complex z) { return {z.re, z.im}; }

// ω in 1e6 rad/s with the ladder's own 2π, so that an element computed here is the element
// the ladder computes back.
[[nodiscard]] double omega(const MatchRequest& r) { return kTwoPi * r.fo_mhz; }

// A series reactance X (ohm) as the element the editor would enter: L = X / ω (µH) for
// X > 0, C = -1 / (ω X) (pF) for X < 0.
[[nodiscard]] Element series_reactance(double x_ohm, const MatchRequest& r) {
    Element e;
    e.conn = Connection::series;
    if (x_ohm > 0) {
        e.type = ElementType::l;
        e.value = x_ohm / omega(r);
    } else {
        e.type = ElementType::c;
        e.value = -1.0 / (omega(r) * x_ohm * rf::kMicro);
    }
    return e;
}

// A shunt susceptance B (siemens): C = B / ω (pF) for B > 0, L = -1 / (ω B) (µH) for B < 0.
[[nodiscard]] Element shunt_susceptance(double b_s, const MatchRequest& r) {
    Element e;
    e.conn = Connection::parallel;
    if (b_s > 0) {
        e.type = ElementType::c;
        e.value = b_s / (omega(r) * rf::kMicro);
    } else {
        e.type = ElementType::l;
        e.value = -1.0 / (omega(r) * b_s);
    }
    return e;
}

// A line or stub of the chart's Z0, lossless, velocity factor 1, of electrical length
// `turn_rad` (βl in radians, taken into [0, π) by adding the true π, which tan repeats on).
[[nodiscard]] Element line_of_turn(double turn_rad, Connection conn, const MatchRequest& r) {
    if (turn_rad < 0) turn_rad += std::numbers::pi;
    const double wavelength_m = r.light_speed_m_per_us / r.fo_mhz;
    Element e;
    e.type = ElementType::line;
    e.conn = conn;
    e.value = turn_rad / kTwoPi * wavelength_m;  // the ladder's β0 l is turn_rad again
    e.x_or_zline = r.z0_ohm;
    e.velocity_factor = 1.0;
    return e;
}

// The stub of normalised susceptance b: open, y = j tan βl; shorted, y = -j cot βl.
[[nodiscard]] Element stub_of_susceptance(double b, bool open, const MatchRequest& r) {
    if (open) return line_of_turn(std::atan(b), Connection::open_parallel_stub, r);
    return line_of_turn(std::atan2(-1.0, b), Connection::shorted_parallel_stub, r);
}

// The roots ± of a square root that may be zero: one value when it is (nearly) zero.
[[nodiscard]] std::vector<double> signed_roots(double square, double scale) {
    if (square < 0) return {};
    const double root = std::sqrt(square);
    if (root <= kNoElement * scale) return {0.0};
    return {root, -root};
}

// Both orders of one series and one shunt reactance (Pozar, Microwave Engineering, 4th ed.,
// section 5.1, eqs. 5.3-5.6, with a complex target in place of Z0).
void add_l_networks(const MatchRequest& r, std::vector<Solution>& out) {
    const C zl = to_std(r.load_ohm);
    const C zt = to_std(r.target_ohm);
    const C yl = 1.0 / zl;
    const C yt = 1.0 / zt;
    // Shunt at the load: Re 1 / (G_L + j(B_L + B)) = R_t, then the series X makes X_t.
    {
        const double g = yl.real();
        for (const double root : signed_roots(g / zt.real() - g * g, std::abs(yl))) {
            const double b_total = root;  // B_L + B
            const double b = b_total - yl.imag();
            const C z1 = 1.0 / C(g, b_total);
            const double x = zt.imag() - z1.imag();
            Solution s{Family::l, {}};
            if (std::abs(b) > kNoElement * std::abs(yl))
                s.elements.push_back(shunt_susceptance(b, r));
            if (std::abs(x) > kNoElement * std::abs(zt))
                s.elements.push_back(series_reactance(x, r));
            if (!s.elements.empty()) out.push_back(std::move(s));
        }
    }
    // Series at the load: Re 1 / (R_L + j(X_L + X)) = G_t, then the shunt B makes B_t.
    {
        const double rl = zl.real();
        for (const double root : signed_roots(rl / yt.real() - rl * rl, std::abs(zl))) {
            const double x_total = root;  // X_L + X
            const double x = x_total - zl.imag();
            const C y1 = 1.0 / C(rl, x_total);
            const double b = yt.imag() - y1.imag();
            Solution s{Family::l, {}};
            if (std::abs(x) > kNoElement * std::abs(zl))
                s.elements.push_back(series_reactance(x, r));
            if (std::abs(b) > kNoElement * std::abs(yt))
                s.elements.push_back(shunt_susceptance(b, r));
            if (!s.elements.empty()) out.push_back(std::move(s));
        }
    }
}

// The same ladder twice (the two orders meet where one element vanishes): listed once.
void drop_repeats(std::vector<Solution>& out) {
    std::vector<Solution> kept;
    for (Solution& s : out) {
        const bool repeat = std::any_of(kept.begin(), kept.end(), [&](const Solution& k) {
            if (k.elements.size() != s.elements.size()) return false;
            for (std::size_t i = 0; i < k.elements.size(); ++i) {
                const Element& a = k.elements[i];
                const Element& b = s.elements[i];
                if (a.type != b.type || a.conn != b.conn ||
                    std::abs(a.value - b.value) > 1e-9 * std::abs(a.value))
                    return false;
            }
            return true;
        });
        if (!repeat) kept.push_back(std::move(s));
    }
    out = std::move(kept);
}

// Q of an L section between a resistance and a larger one (either form).
[[nodiscard]] double section_q(double larger, double smaller) {
    return std::sqrt(std::max(0.0, larger / smaller - 1.0));
}

// A Pi network: shunt B1 at the load, series X, shunt B2, through a virtual series
// resistance Rv below the parallel resistances of both ends; the loaded Q is the Q of the
// section at the end of larger parallel resistance, Rv = R_high / (Q² + 1) (two back-to-back
// L sections, Pozar section 5.1 and the classic Pi design).
void add_pi_networks(const MatchRequest& r, double q, std::vector<Solution>& out) {
    const C yl = 1.0 / to_std(r.load_ohm);
    const C yt = 1.0 / to_std(r.target_ohm);
    const double rpl = 1.0 / yl.real();
    const double rpt = 1.0 / yt.real();
    const double rv = std::max(rpl, rpt) / (q * q + 1.0);
    const double q1 = section_q(rpl, rv);
    const double q2 = section_q(rpt, rv);
    if (q1 < kDegenerateQ || q2 < kDegenerateQ) return;  // an L network, listed as such
    for (const double s1 : {1.0, -1.0}) {
        for (const double s2 : {1.0, -1.0}) {
            const double b1 = s1 * q1 * yl.real() - yl.imag();
            const double x = (s1 * q1 + s2 * q2) * rv;
            const double b2 = yt.imag() + s2 * q2 * yt.real();
            if (std::abs(b1) <= kNoElement * std::abs(yl) || std::abs(x) <= kNoElement * rv ||
                std::abs(b2) <= kNoElement * std::abs(yt))
                continue;
            out.push_back(
                {Family::pi,
                 {shunt_susceptance(b1, r), series_reactance(x, r), shunt_susceptance(b2, r)}});
        }
    }
}

// A T network, the dual: series X1 at the load, shunt B, series X2, through a virtual
// parallel resistance Rv above the series resistances of both ends, Rv = R_low (Q² + 1).
void add_t_networks(const MatchRequest& r, double q, std::vector<Solution>& out) {
    const C zl = to_std(r.load_ohm);
    const C zt = to_std(r.target_ohm);
    const double rv = std::min(zl.real(), zt.real()) * (q * q + 1.0);
    const double q1 = section_q(rv, zl.real());
    const double q2 = section_q(rv, zt.real());
    if (q1 < kDegenerateQ || q2 < kDegenerateQ) return;  // an L network, listed as such
    for (const double s1 : {1.0, -1.0}) {
        for (const double s2 : {1.0, -1.0}) {
            const double x1 = s1 * q1 * zl.real() - zl.imag();
            const double b = (s1 * q1 + s2 * q2) / rv;
            const double x2 = zt.imag() + s2 * q2 * zt.real();
            if (std::abs(x1) <= kNoElement * std::abs(zl) || std::abs(b) * rv <= kNoElement ||
                std::abs(x2) <= kNoElement * std::abs(zt))
                continue;
            out.push_back(
                {Family::t,
                 {series_reactance(x1, r), shunt_susceptance(b, r), series_reactance(x2, r)}});
        }
    }
}

// y after a line of normalised admittance 1 and tan βd = t: (y + j t) / (1 + j t y).
[[nodiscard]] C along_line(C y, double t) { return (y + C(0, t)) / (1.0 + C(0, t) * y); }

// A line of Z0 from the load to where Re y = g_t, then a shunt stub (Pozar section 5.2,
// eq. 5.9 with the target's conductance for 1): t² (g - g_t |y_L|²) + 2 g_t b t + g - g_t = 0.
void add_single_stubs(const MatchRequest& r, std::vector<Solution>& out) {
    const C y = r.z0_ohm / to_std(r.load_ohm);
    const C yt = r.z0_ohm / to_std(r.target_ohm);
    const double g = y.real(), b = y.imag(), gt = yt.real();
    const double a2 = g - gt * std::norm(y);
    const double a1 = 2.0 * gt * b;
    const double a0 = g - gt;
    std::vector<double> turns;  // βd
    if (std::abs(a2) <= 1e-14 * (std::abs(a1) + std::abs(a0) + g)) {
        // One root goes to infinity: a quarter wave.
        turns.push_back(std::numbers::pi / 2 - kQuarterWaveShortening);
        if (a1 != 0) turns.push_back(std::atan(-a0 / a1));
    } else {
        const double disc = a1 * a1 - 4.0 * a2 * a0;
        if (disc < 0) return;
        const double root = std::sqrt(disc);
        turns.push_back(std::atan((-a1 + root) / (2.0 * a2)));
        if (root > 1e-12 * std::abs(a1) + 1e-300)
            turns.push_back(std::atan((-a1 - root) / (2.0 * a2)));
    }
    for (const bool open : {true, false}) {
        for (double turn : turns) {
            if (turn < 0) turn += std::numbers::pi;
            const C at = along_line(y, std::tan(turn));
            const double stub_b = yt.imag() - at.imag();
            Solution s{Family::stub, {}};
            if (turn > 0) s.elements.push_back(line_of_turn(turn, Connection::cascade, r));
            // No susceptance to add: no stub (the shorted one would be a quarter wave).
            if (std::abs(stub_b) > kNoElement)
                s.elements.push_back(stub_of_susceptance(stub_b, open, r));
            if (!s.elements.empty()) out.push_back(std::move(s));
        }
    }
}

// Stubs at the load and an eighth of a wavelength further, both open or both shorted
// (Pozar section 5.3, eqs. 5.22-5.24, with the target's conductance for 1). The load's
// normalised conductance must stay below (1 + t²) / (g_t t²), t = tan βd.
void add_double_stubs(const MatchRequest& r, std::vector<Solution>& out, bool& forbidden) {
    const C y = r.z0_ohm / to_std(r.load_ohm);
    const C yt = r.z0_ohm / to_std(r.target_ohm);
    const double g = y.real(), gt = yt.real();
    const double turn = kTwoPi / 8.0;  // as the ladder turns a line of λ/8
    const double t = std::tan(turn);
    const double square = g * (1.0 + t * t) / gt - g * g * t * t;
    forbidden = square < 0;
    if (forbidden) return;
    const Element spacing = line_of_turn(turn, Connection::cascade, r);
    for (const bool open : {true, false}) {
        for (const double root : signed_roots(square, 1.0)) {
            const double b_first_total = (1.0 - root) / t;  // b + b1
            const double b1 = b_first_total - y.imag();
            const C at = along_line(C(g, b_first_total), t);
            const double b2 = yt.imag() - at.imag();
            Solution s{Family::double_stub, {}};
            if (std::abs(b1) > kNoElement) s.elements.push_back(stub_of_susceptance(b1, open, r));
            s.elements.push_back(spacing);
            if (std::abs(b2) > kNoElement) s.elements.push_back(stub_of_susceptance(b2, open, r));
            out.push_back(std::move(s));
        }
    }
}

[[nodiscard]] double least_pi_q(const MatchRequest& r) {
    const double rpl = 1.0 / (1.0 / to_std(r.load_ohm)).real();
    const double rpt = 1.0 / (1.0 / to_std(r.target_ohm)).real();
    return section_q(std::max(rpl, rpt), std::min(rpl, rpt));
}

[[nodiscard]] double least_t_q(const MatchRequest& r) {
    const double a = r.load_ohm.re, b = r.target_ohm.re;
    return section_q(std::max(a, b), std::min(a, b));
}

[[nodiscard]] bool finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

[[nodiscard]] rf::Conditions conditions(const MatchRequest& r, double fo_mhz) {
    return {r.z0_ohm, fo_mhz, r.light_speed_m_per_us};
}

// Slot 0 empty, then the elements: the ladder's own layout.
[[nodiscard]] std::array<Element, kElementSlots> ladder_of(const std::vector<Element>& elements) {
    std::array<Element, kElementSlots> slots{};
    for (std::size_t i = 0; i < elements.size() && i < kMaxElements; ++i)
        slots[i + 1] = elements[i];
    return slots;
}

// The Q0 the request gives an L or C, constant Q at fo.
void give_parts_their_q0(Solution& s, const MatchRequest& r) {
    for (Element& e : s.elements) {
        const std::optional<double>& q0 = e.type == ElementType::l   ? r.inductor_q0
                                          : e.type == ElementType::c ? r.capacitor_q0
                                                                     : std::optional<double>{};
        if (!q0) continue;
        e.q0 = *q0;
        e.q0_f0_mhz = r.fo_mhz;
        e.loss_law = LossLaw::constant_q;
    }
}

// The two values a solution's closing step can still move (the element nearest the
// generator and the one before it, or for stubs the stub and the line that places it).
[[nodiscard]] std::array<std::size_t, 2> free_values(const Solution& s) {
    if (s.family == Family::double_stub && s.elements.size() == 3) return {0, 2};
    return {s.elements.size() - 2, s.elements.size() - 1};
}

[[nodiscard]] Complex ladder_end(const std::vector<Element>& elements, const MatchRequest& r) {
    const auto slots = ladder_of(elements);
    const Complex start = rf::z_to_gamma({r.load_ohm.re / r.z0_ohm, r.load_ohm.im / r.z0_ohm});
    return rf::ladder_end_gamma(slots, static_cast<int>(elements.size()), start,
                                conditions(r, r.fo_mhz));
}

// Newton steps on two values against the ladder itself, so that a solution lands on the
// target through the engine's own arithmetic (its nudged open and short stub ends among it),
// not only through the closed forms. A step is kept only when it brings the end closer.
void polish(Solution& s, const MatchRequest& r) {
    if (s.elements.size() < 2) return;
    const Complex want = rf::z_to_gamma({r.target_ohm.re / r.z0_ohm, r.target_ohm.im / r.z0_ohm});
    auto miss = [&](const std::vector<Element>& e) {
        const Complex g = ladder_end(e, r);
        return C(g.re - want.re, g.im - want.im);
    };
    const auto [a, b] = free_values(s);
    C m = miss(s.elements);
    for (int iteration = 0; iteration < 8 && std::abs(m) > 1e-15; ++iteration) {
        std::array<C, 2> column;
        const std::array<std::size_t, 2> index = {a, b};
        std::array<double, 2> h{};
        for (int k = 0; k < 2; ++k) {
            std::vector<Element> moved = s.elements;
            h[k] = 1e-7 * std::abs(moved[index[k]].value);
            moved[index[k]].value += h[k];
            column[k] = (miss(moved) - m) / h[k];
        }
        // [Re; Im] of column 0 and 1 times (da, db) = -m.
        const double det =
            column[0].real() * column[1].imag() - column[1].real() * column[0].imag();
        if (!(std::abs(det) > 0) || !std::isfinite(det)) return;
        const double da = (-m.real() * column[1].imag() + m.imag() * column[1].real()) / det;
        const double db = (-column[0].real() * m.imag() + column[0].imag() * m.real()) / det;
        std::vector<Element> next = s.elements;
        next[a].value += da;
        next[b].value += db;
        if (!(next[a].value > 0) || !(next[b].value > 0)) return;
        const C n = miss(next);
        if (!(std::abs(n) < std::abs(m))) return;
        s.elements = std::move(next);
        m = n;
    }
}

}  // namespace

std::string_view family_name(Family f) {
    switch (f) {
        case Family::l:
            return "L";
        case Family::pi:
            return "Pi";
        case Family::t:
            return "T";
        case Family::stub:
            return "stub";
        case Family::double_stub:
            return "double_stub";
    }
    return "";
}

// A resistance above the rounding left in an impedance taken from a point of the chart: a
// start typed as R = 0 comes back through Γ as a few 1e-15 ohm, and matching that would
// list elements of henries and a Q of 1e8.
bool has_resistance(Complex z_ohm, double z0_ohm) {
    return z_ohm.re > 1e-12 * (std::abs(to_std(z_ohm)) + z0_ohm);
}

MatchRefusal check_request(const MatchRequest& r) {
    if (!finite(r.load_ohm) || !finite(r.target_ohm) || !(r.z0_ohm > 0) ||
        !std::isfinite(r.z0_ohm) || !(r.fo_mhz > 0) || !std::isfinite(r.fo_mhz) ||
        !(r.light_speed_m_per_us > 0) || !std::isfinite(r.light_speed_m_per_us) ||
        (r.loaded_q && !(std::isfinite(*r.loaded_q) && *r.loaded_q >= 0)) ||
        (r.inductor_q0 && !(*r.inductor_q0 > 0)) || (r.capacitor_q0 && !(*r.capacitor_q0 > 0)))
        return MatchRefusal::bad_values;
    if (!has_resistance(r.load_ohm, r.z0_ohm)) return MatchRefusal::load_not_passive;
    if (!has_resistance(r.target_ohm, r.z0_ohm)) return MatchRefusal::target_not_passive;
    if (std::abs(to_std(r.load_ohm) - to_std(r.target_ohm)) <=
        1e-12 * std::abs(to_std(r.target_ohm)))
        return MatchRefusal::load_is_target;
    return MatchRefusal::none;
}

MatchResult design_matches(const MatchRequest& r) {
    MatchResult result;
    if (check_request(r) != MatchRefusal::none) return result;
    result.least_pi_q = least_pi_q(r);
    result.least_t_q = least_t_q(r);
    result.loaded_q = r.loaded_q.value_or(std::max(result.least_pi_q, result.least_t_q));
    std::vector<Solution>& out = result.solutions;
    add_l_networks(r, out);
    drop_repeats(out);
    result.pi_below_least = result.loaded_q < result.least_pi_q;
    if (!result.pi_below_least) add_pi_networks(r, result.loaded_q, out);
    result.t_below_least = result.loaded_q < result.least_t_q;
    if (!result.t_below_least) add_t_networks(r, result.loaded_q, out);
    add_single_stubs(r, out);
    add_double_stubs(r, out, result.double_stub_forbidden);
    drop_repeats(out);
    for (Solution& s : out) {
        give_parts_their_q0(s, r);
        polish(s, r);
    }
    // With real parts a closed form is only where the search starts: a network that the
    // polish could not bring onto the target is not a solution.
    if (r.inductor_q0 || r.capacitor_q0) {
        const Complex want =
            rf::z_to_gamma({r.target_ohm.re / r.z0_ohm, r.target_ohm.im / r.z0_ohm});
        std::erase_if(out, [&](const Solution& s) {
            const Complex g = ladder_end(s.elements, r);
            return !(std::hypot(g.re - want.re, g.im - want.im) < kLands);
        });
    }
    return result;
}

double largest_node_q(const std::vector<Element>& elements, const MatchRequest& r) {
    const auto slots = ladder_of(elements);
    const int count = static_cast<int>(std::min<std::size_t>(elements.size(), kMaxElements));
    std::array<Complex, kElementSlots> nodes{};
    const Complex start = rf::z_to_gamma({r.load_ohm.re / r.z0_ohm, r.load_ohm.im / r.z0_ohm});
    (void)rf::ladder_end_gamma(slots, count, start, conditions(r, r.fo_mhz), nodes);
    double largest = 0.0;
    for (int i = 1; i <= count; ++i) {
        const C z = to_std(rf::gamma_to_z(nodes[static_cast<std::size_t>(i)]));
        const double q = z.real() > 0 ? std::abs(z.imag()) / z.real() : kInfinity;
        largest = std::max(largest, q);
    }
    return largest;
}

std::optional<double> swr2_bandwidth_mhz(const std::vector<Element>& elements,
                                         const MatchRequest& r) {
    const auto slots = ladder_of(elements);
    const int count = static_cast<int>(std::min<std::size_t>(elements.size(), kMaxElements));
    const Complex start = rf::z_to_gamma({r.load_ohm.re / r.z0_ohm, r.load_ohm.im / r.z0_ohm});
    const rf::SweepLadder ladder =
        rf::prepare_sweep(slots, count, start, r.z0_ohm, r.light_speed_m_per_us);
    const C zt = to_std(r.target_ohm);
    auto in_band = [&](double f_mhz) {
        const double f[1] = {f_mhz};
        Complex g[1];
        rf::sweep_end_gamma(ladder, f, g);
        const C gamma = to_std(g[0]);
        const C z = r.z0_ohm * (1.0 + gamma) / (1.0 - gamma);
        const double mag = std::abs((z - zt) / (z + std::conj(zt)));
        return std::isfinite(mag) && mag < 1.0 / 3.0;  // SWR < 2
    };
    if (!in_band(r.fo_mhz)) return std::nullopt;
    const double resolution = 1e-6 * r.fo_mhz;
    // Out from fo in growing steps to the first point outside, then halving back to the edge.
    auto edge = [&](double direction) {
        double inside = r.fo_mhz;
        double step = resolution;
        double outside = inside;
        for (;;) {
            double next = inside + direction * step;
            if (direction < 0 && next <= 0) next = 0.5 * inside;
            if (direction > 0 && next >= 10.0 * r.fo_mhz) return 10.0 * r.fo_mhz;
            if (next < resolution) return 0.0;
            if (!in_band(next)) {
                outside = next;
                break;
            }
            inside = next;
            step *= 2.0;
        }
        while (std::abs(outside - inside) > resolution) {
            const double mid = 0.5 * (inside + outside);
            (in_band(mid) ? inside : outside) = mid;
        }
        return 0.5 * (inside + outside);
    };
    return edge(1.0) - edge(-1.0);
}

}  // namespace kalvero::synthesis
