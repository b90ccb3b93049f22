#include "synthesis/matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "rf/rf.h"

namespace kalvero::synthesis {
namespace {

using C = std::complex<double>;

// The ladder's end Γ for a solution from the load, through the engine every network runs on.
Complex end_gamma(const Solution& s, const MatchRequest& r) {
    std::array<Element, kElementSlots> slots{};
    for (std::size_t i = 0; i < s.elements.size(); ++i) slots[i + 1] = s.elements[i];
    const Complex start = rf::z_to_gamma({r.load_ohm.re / r.z0_ohm, r.load_ohm.im / r.z0_ohm});
    return rf::ladder_end_gamma(slots, static_cast<int>(s.elements.size()), start,
                                {r.z0_ohm, r.fo_mhz, r.light_speed_m_per_us});
}

Complex target_gamma(const MatchRequest& r) {
    return rf::z_to_gamma({r.target_ohm.re / r.z0_ohm, r.target_ohm.im / r.z0_ohm});
}

MatchRequest request(Complex load_ohm, Complex target_ohm, double z0_ohm, double fo_mhz,
                     std::optional<double> loaded_q) {
    MatchRequest r;
    r.load_ohm = load_ohm;
    r.target_ohm = target_ohm;
    r.z0_ohm = z0_ohm;
    r.fo_mhz = fo_mhz;
    r.loaded_q = loaded_q;
    return r;
}

double distance(Complex a, Complex b) { return std::hypot(a.re - b.re, a.im - b.im); }

std::vector<Solution> of_family(const MatchResult& m, Family f) {
    std::vector<Solution> out;
    for (const Solution& s : m.solutions)
        if (s.family == f) out.push_back(s);
    return out;
}

// An element as the editor shows it: type letter, connection letter, value.
struct Shown {
    char type;
    char conn;
    double value;
};

bool has_solution(const std::vector<Solution>& list, const std::vector<Shown>& want,
                  double relative) {
    for (const Solution& s : list) {
        if (s.elements.size() != want.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const Element& e = s.elements[i];
            same = same && code(e.type) == want[i].type && code(e.conn) == want[i].conn &&
                   std::abs(e.value - want[i].value) <= relative * want[i].value;
        }
        if (same) return true;
    }
    return false;
}

double wavelength_m(const MatchRequest& r) { return r.light_speed_m_per_us / r.fo_mhz; }

TEST(LNetwork, TextbookLoadHasTwoShuntFirstSolutionsAndNoSeriesFirstOnes) {
    // 200 - j100 ohm on 100 ohm at 500 MHz: r = 2 > 1 leaves only a shunt element at the
    // load; the book's own values, computed to four digits (it rounds them further).
    const MatchRequest r = request({200, -100}, {100, 0}, 100.0, 500.0, std::nullopt);
    const std::vector<Solution> l = of_family(design_matches(r), Family::l);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_TRUE(has_solution(l, {{'C', 'P', 0.9228}, {'L', 'S', 0.03898}}, 2e-4));
    EXPECT_TRUE(has_solution(l, {{'L', 'P', 0.04614}, {'C', 'S', 2.599}}, 2e-4));
}

TEST(PiNetwork, LowPassOfLoadedQFiveBetweenTwoHundredAndFiftyOhm) {
    const MatchRequest r = request({200, 0}, {50, 0}, 50.0, 100.0, 5.0);
    const MatchResult m = design_matches(r);
    EXPECT_NEAR(m.least_pi_q, std::sqrt(3.0), 1e-12);
    const std::vector<Solution> pi = of_family(m, Family::pi);
    EXPECT_EQ(pi.size(), 4u);  // low-pass, high-pass and the two mixed forms
    EXPECT_TRUE(
        has_solution(pi, {{'C', 'P', 39.79}, {'L', 'S', 0.08993}, {'C', 'P', 74.65}}, 2e-4));
}

TEST(PiAndTNetworks, AQBelowTheLeastOneGivesNone) {
    const MatchRequest r = request({200, 0}, {50, 0}, 50.0, 100.0, 1.5);
    const MatchResult m = design_matches(r);
    EXPECT_TRUE(m.pi_below_least);
    EXPECT_TRUE(m.t_below_least);
    EXPECT_TRUE(of_family(m, Family::pi).empty());
    EXPECT_TRUE(of_family(m, Family::t).empty());
    EXPECT_FALSE(of_family(m, Family::l).empty());
}

TEST(SingleStub, OpenStubsOfTheTextbookLoad) {
    const MatchRequest r = request({60, -80}, {50, 0}, 50.0, 100.0, std::nullopt);
    const double lambda = wavelength_m(r);
    std::vector<std::array<double, 2>> open;  // (d, l) in wavelengths
    for (const Solution& s : of_family(design_matches(r), Family::stub)) {
        ASSERT_EQ(s.elements.size(), 2u);
        if (s.elements[1].conn == Connection::open_parallel_stub)
            open.push_back({s.elements[0].value / lambda, s.elements[1].value / lambda});
    }
    ASSERT_EQ(open.size(), 2u);
    std::sort(open.begin(), open.end());
    EXPECT_NEAR(open[0][0], 0.1104, 1e-4);
    EXPECT_NEAR(open[0][1], 0.3450, 1e-4);
    EXPECT_NEAR(open[1][0], 0.2594, 1e-4);
    EXPECT_NEAR(open[1][1], 0.1550, 1e-4);
}

TEST(DoubleStub, OpenStubsAnEighthApartAndTheRegionNoneCanMatch) {
    const MatchRequest r = request({60, -80}, {50, 0}, 50.0, 100.0, std::nullopt);
    const double lambda = wavelength_m(r);
    const MatchResult m = design_matches(r);
    EXPECT_FALSE(m.double_stub_forbidden);
    std::vector<std::array<double, 2>> open;
    for (const Solution& s : of_family(m, Family::double_stub)) {
        ASSERT_EQ(s.elements.size(), 3u);
        EXPECT_NEAR(s.elements[1].value / lambda, 0.125, 1e-9);
        if (s.elements[0].conn == Connection::open_parallel_stub)
            open.push_back({s.elements[0].value / lambda, s.elements[2].value / lambda});
    }
    ASSERT_EQ(open.size(), 2u);
    std::sort(open.begin(), open.end());
    EXPECT_NEAR(open[0][0], 0.1465, 1e-4);
    EXPECT_NEAR(open[0][1], 0.2042, 1e-4);
    EXPECT_NEAR(open[1][0], 0.4819, 1e-4);
    EXPECT_NEAR(open[1][1], 0.3498, 1e-4);

    const MatchResult low = design_matches(request({20, 0}, {50, 0}, 50.0, 100.0, std::nullopt));
    EXPECT_TRUE(low.double_stub_forbidden);
    EXPECT_TRUE(of_family(low, Family::double_stub).empty());
}

TEST(MatchRequest, RefusesWhatCannotBeMatched) {
    struct Case {
        const char* what;
        MatchRequest request;
        MatchRefusal refusal;
    };
    const Case cases[] = {
        {"a load without resistance", request({0, 30}, {50, 0}, 50.0, 10.0, std::nullopt),
         MatchRefusal::load_not_passive},
        {"a negative resistance", request({-5, 0}, {50, 0}, 50.0, 10.0, std::nullopt),
         MatchRefusal::load_not_passive},
        // A start typed as R = 0 and read back through Γ.
        {"a resistance left by rounding",
         request({2.165e-15, 20}, {50, 0}, 50.0, 10.0, std::nullopt),
         MatchRefusal::load_not_passive},
        {"a target on the rim", request({20, 0}, {3e-14, 10}, 50.0, 10.0, std::nullopt),
         MatchRefusal::target_not_passive},
        {"a reactive target", request({20, 0}, {0, 10}, 50.0, 10.0, std::nullopt),
         MatchRefusal::target_not_passive},
        {"the target itself", request({50, 0}, {50, 0}, 50.0, 10.0, std::nullopt),
         MatchRefusal::load_is_target},
        {"no frequency", request({20, 0}, {50, 0}, 50.0, 0.0, std::nullopt),
         MatchRefusal::bad_values},
        {"a load not a number", request({NAN, 0}, {50, 0}, 50.0, 10.0, std::nullopt),
         MatchRefusal::bad_values},
        {"a negative Q", request({20, 0}, {50, 0}, 50.0, 10.0, -1.0), MatchRefusal::bad_values},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check_request(c.request), c.refusal);
        EXPECT_TRUE(design_matches(c.request).solutions.empty());
    }
}

// Roots of f over (lo, hi) on a log-spaced grid of both signs, each refined by bisection:
// the brute-force search the closed forms are held against.
std::vector<double> roots_by_search(const std::function<double(double)>& f, double scale) {
    std::vector<double> grid;
    for (int k = -4000; k <= 4000; ++k) grid.push_back(scale * std::pow(10.0, k / 1000.0));
    std::vector<double> xs;
    for (auto it = grid.rbegin(); it != grid.rend(); ++it) xs.push_back(-*it);
    xs.push_back(0.0);
    xs.insert(xs.end(), grid.begin(), grid.end());
    std::vector<double> roots;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        double a = xs[i], b = xs[i + 1];
        double fa = f(a), fb = f(b);
        if (fa == 0) {
            roots.push_back(a);
            continue;
        }
        if ((fa < 0) == (fb < 0)) continue;
        for (int n = 0; n < 200; ++n) {
            const double m = 0.5 * (a + b);
            const double fm = f(m);
            if ((fm < 0) == (fa < 0)) {
                a = m;
                fa = fm;
            } else {
                b = m;
            }
        }
        roots.push_back(0.5 * (a + b));
    }
    return roots;
}

// The reactance (series) or susceptance (shunt) of an element at fo, from its value.
double immittance_of(const Element& e, const MatchRequest& r) {
    const double w = kTwoPi * r.fo_mhz;
    const bool series = e.conn == Connection::series;
    if (e.type == ElementType::l) return series ? w * e.value : -1.0 / (w * e.value);
    return series ? -1.0 / (w * e.value * 1e-6) : w * e.value * 1e-6;
}

TEST(Matching, EveryRandomLoadLandsOnTheTargetAndNoLSolutionIsMissing) {
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<MatchRequest> requests;
    // Loads all over the chart: inside and outside the r = 1 and g = 1 circles, on them,
    // near the rim, and reactive loads of small resistance; centre and off-centre targets.
    for (int i = 0; i < 300; ++i) {
        const double mag = i % 10 == 0 ? 0.99 : std::sqrt(unit(random)) * 0.98;
        const double phase = unit(random) * 2 * std::numbers::pi;
        const C gamma = std::polar(mag, phase);
        const C z = 50.0 * (1.0 + gamma) / (1.0 - gamma);
        C zt(50.0, 0.0);
        if (i % 3 == 1) zt = C(10.0 + 100.0 * unit(random), 80.0 * (unit(random) - 0.5));
        const double fo_mhz = 1.0 + 500.0 * unit(random);
        const double loaded_q = 3.0 + 5 * unit(random);
        requests.push_back(
            request({z.real(), z.imag()}, {zt.real(), zt.imag()}, 50.0, fo_mhz, loaded_q));
    }
    requests.push_back(request({0.01, 40}, {50, 0}, 50.0, 10.0, std::nullopt));
    requests.push_back(request({2000, -3000}, {50, 0}, 50.0, 10.0, std::nullopt));

    std::size_t roots_found = 0;
    for (const MatchRequest& r : requests) {
        SCOPED_TRACE("load " + std::to_string(r.load_ohm.re) + " " + std::to_string(r.load_ohm.im) +
                     " target " + std::to_string(r.target_ohm.re) + " " +
                     std::to_string(r.target_ohm.im));
        const MatchResult m = design_matches(r);
        const Complex want = target_gamma(r);
        for (const Solution& s : m.solutions)
            EXPECT_LT(distance(end_gamma(s, r), want), 1e-9) << family_name(s.family);

        // The existence rules: G_L R_t <= 1 for a shunt element at the load, R_L G_t <= 1
        // for a series one; two roots each (one where they meet).
        const C zl(r.load_ohm.re, r.load_ohm.im), zt(r.target_ohm.re, r.target_ohm.im);
        const C yl = 1.0 / zl, yt = 1.0 / zt;
        // Brute force: the shunt B at the load where Re 1/(Y_L + jB) = R_t, and the series X
        // at the load where Re 1/(Z_L + jX) = G_t.
        const std::vector<double> shunt_b = roots_by_search(
            [&](double b) { return (1.0 / (yl + C(0, b))).real() - zt.real(); }, std::abs(yl));
        const std::vector<double> series_x = roots_by_search(
            [&](double x) { return (1.0 / (zl + C(0, x))).real() - yt.real(); }, std::abs(zl));
        EXPECT_EQ(!shunt_b.empty(), yl.real() * zt.real() <= 1.0 + 1e-12);
        EXPECT_EQ(!series_x.empty(), zl.real() * yt.real() <= 1.0 + 1e-12);
        const std::vector<Solution> l = of_family(m, Family::l);
        // Each brute-force root is a listed solution's first element (or no element, where
        // the root is the load's own value).
        auto listed = [&](double needed, Connection conn) {
            for (const Solution& s : l) {
                const Element& first = s.elements.front();
                if (first.conn == conn &&
                    std::abs(immittance_of(first, r) - needed) <= 1e-6 * std::abs(needed) + 1e-12)
                    return true;
                if (first.conn != conn && std::abs(needed) <= 1e-9) return true;
            }
            return false;
        };
        for (const double b : shunt_b)
            EXPECT_TRUE(listed(b, Connection::parallel)) << "shunt B " << b;
        for (const double x : series_x)
            EXPECT_TRUE(listed(x, Connection::series)) << "series X " << x;
        EXPECT_LE(l.size(), shunt_b.size() + series_x.size());
        roots_found += shunt_b.size() + series_x.size();
    }
    EXPECT_GT(roots_found, requests.size());  // the search did find roots to hold against
}

TEST(LNetwork, OnTheUnitCirclesTheTwoRootsMeetAndAreListedOnce) {
    struct Case {
        const char* what;
        Complex load_ohm;
        std::size_t l_solutions;
    };
    // On r = 1 a series element alone matches: the series-first roots meet there, and the
    // shunt-first order's second root is that same element. Likewise on g = 1 for a shunt
    // element alone.
    const Case cases[] = {
        {"on r = 1", {50, 30}, 2},
        {"on g = 1", {25, 25}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MatchRequest r = request(c.load_ohm, {50, 0}, 50.0, 10.0, std::nullopt);
        const MatchResult m = design_matches(r);
        const std::vector<Solution> l = of_family(m, Family::l);
        EXPECT_EQ(l.size(), c.l_solutions);
        EXPECT_EQ(std::count_if(l.begin(), l.end(),
                                [](const Solution& s) { return s.elements.size() == 1; }),
                  1);
        for (const Solution& s : m.solutions) {
            // A quarter-wave line stands a hair short of the engine's singular point.
            const double tolerance = s.family == Family::stub ? 1e-6 : 1e-9;
            EXPECT_LT(distance(end_gamma(s, r), target_gamma(r)), tolerance)
                << family_name(s.family);
        }
    }
}

TEST(Matching, RealPartsAreSolvedForAndStillLand) {
    // 10 ohm to 50 ohm at 10 MHz: the lossless series-L, shunt-C section is 318.3 nH and
    // 636.6 pF; with an inductor of Q0 = 100 and a capacitor of Q0 = 1000 it must change to
    // land, and its parts carry their Q0 at fo.
    MatchRequest r = request({10, 0}, {50, 0}, 50.0, 10.0, std::nullopt);
    const MatchResult ideal = design_matches(r);
    r.inductor_q0 = 100.0;
    r.capacitor_q0 = 1000.0;
    const MatchResult real = design_matches(r);
    ASSERT_FALSE(of_family(real, Family::l).empty());
    for (const Solution& s : real.solutions) {
        EXPECT_LT(distance(end_gamma(s, r), target_gamma(r)), 1e-9) << family_name(s.family);
        for (const Element& e : s.elements) {
            if (e.type != ElementType::l && e.type != ElementType::c) continue;
            EXPECT_TRUE(is_lossy(e));
            EXPECT_EQ(e.q0, e.type == ElementType::l ? 100.0 : 1000.0);
            EXPECT_EQ(e.q0_f0_mhz, 10.0);
        }
    }
    const std::vector<Shown> lossless_section = {{'L', 'S', 0.3183}, {'C', 'P', 636.6}};
    EXPECT_TRUE(has_solution(of_family(ideal, Family::l), lossless_section, 2e-4));
    EXPECT_FALSE(has_solution(of_family(real, Family::l), lossless_section, 2e-4));
}

TEST(Matching, NodeQAndBandwidthOfAnLNetwork) {
    // 10 + j20 ohm to 50 ohm at 14.2 MHz by series C, shunt L: node 1 is 10 - j20 (Q 2),
    // node 2 the centre (Q 0).
    const MatchRequest r = request({10, 20}, {50, 0}, 50.0, 14.2, std::nullopt);
    const double w = kTwoPi * r.fo_mhz;
    const std::vector<Element> ladder = {
        {ElementType::c, 1e6 / (w * 40.0), Connection::series},
        {ElementType::l, 1.0 / (w * 0.04), Connection::parallel},
    };
    EXPECT_NEAR(largest_node_q(ladder, r), 2.0, 1e-9);
    const std::optional<double> band = swr2_bandwidth_mhz(ladder, r);
    ASSERT_TRUE(band.has_value());
    // Independently: SWR 2 is |Γ| = 1/3; walk the frequency in small steps both ways.
    auto outside = [&](double f) {
        std::array<Element, kElementSlots> slots{};
        slots[1] = ladder[0];
        slots[2] = ladder[1];
        const Complex g = rf::ladder_end_gamma(slots, 2, rf::z_to_gamma({0.2, 0.4}),
                                               {r.z0_ohm, f, r.light_speed_m_per_us});
        return std::hypot(g.re, g.im) >= 1.0 / 3.0;
    };
    double hi = r.fo_mhz, lo = r.fo_mhz;
    while (!outside(hi)) hi += 1e-4;
    while (!outside(lo)) lo -= 1e-4;
    EXPECT_NEAR(*band, hi - lo, 3e-4);
}

}  // namespace
}  // namespace kalvero::synthesis
