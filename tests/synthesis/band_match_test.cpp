/*
 * Checks the band matcher against theory: the Bode-Fano limit sets the lowest worst |Γ| a lossless
 * network can reach over a band, and the optimiser's results are held against it. One R and C pair
 * feeds both sides, as Γ at each band frequency for match_band and as plain values for
 * bode_fano_limit. Reported figures are recomputed with band_worst_gamma from the returned
 * elements, so a figure out of step with its values fails. Further tests cover stopping early,
 * elements that must stay put, line lengths, refused bands and the search over ladder shapes,
 * whose best results must respect the same limit.
 */
#include "synthesis/band_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <vector>

#include "rf/rf.h"
#include "support/elements.h"

namespace kalvero::synthesis {
namespace {

using C = std::complex<double>;
using testing::make_line;
using testing::make_lumped;

// The reference in ohm for the Γ values computed here; it is also handed to ladder_end_gamma and
// ladder_elements, so changing it moves the design values worked out for 50 ohm below.
constexpr double kZ0 = 50.0;

Complex gamma_of(C z_ohm) {
    const C g = (z_ohm / kZ0 - 1.0) / (z_ohm / kZ0 + 1.0);
    return {g.real(), g.imag()};
}

// Takes MHz and returns rad/s, so the parts it multiplies must be in farad or henry.
double omega(double f_mhz) { return kTwoPi * f_mhz * 1e6; }

// R with C (pF) in series or in parallel, as the load at f.
C rc_load(bool parallel, double r, double c_pf, double f_mhz) {
    // 10 pF at 200 MHz is 0.01257 S, so zc is about -j79.6 ohm. Neither the capacitance nor the
    // frequency may be 0, as both stand in the divisor.
    const C zc = 1.0 / C(0.0, omega(f_mhz) * c_pf * 1e-12);
    return parallel ? r * zc / (r + zc) : r + zc;
}

// The load varies with frequency, so start_gamma gets one entry per band point, in the order of
// band_mhz. Tests with a fixed load put a single entry there instead.
BandRequest rc_request(bool parallel, double r, double c_pf, double f1, double f2,
                       std::vector<Element> elements, int points = 51) {
    BandRequest q;
    q.elements = std::move(elements);
    q.band_mhz = band_points(f1, f2, points);
    for (const double f : q.band_mhz)
        q.start_gamma.push_back(gamma_of(rc_load(parallel, r, c_pf, f)));
    return q;
}

// The same load as rc_request describes, but by its part values, which is what the limit formulas
// work from. Both must be given the same R and C for a comparison to mean anything.
BandLoad rc_band_load(bool parallel, double r, double c_pf) {
    BandLoad l;
    l.kind = parallel ? BandLoadKind::parallel_rc : BandLoadKind::series_rc;
    l.r_ohm = r;
    l.c_pf = c_pf;
    return l;
}

TEST(BodeFanoLimit, ClosedFormsOfTheFourLoads) {
    struct Case {
        BandLoadKind kind;
        double r_ohm, c_pf, l_uh, f1, f2;
        double gamma;
    };
    // ln(1/Γ): π/(RC(ω2-ω1)) = 1; πRC/(1/ω1-1/ω2) = 2π²/5; πR/(L(ω2-ω1)) = 2.5;
    // πL/(R(1/ω1-1/ω2)) = 0.8π² (π as the program has it: it does not cancel in the last two).
    const double pi = kPi;
    // The first case in numbers: RC = 500 · 10 pF = 5 ns and ω2-ω1 = 2π · 100 MHz = 6.283e8 rad/s,
    // whose product is π, so ln(1/Γ) = 1. Fields a kind does not use are left at 0.
    const Case cases[] = {
        {BandLoadKind::parallel_rc, 500, 10, 0, 200, 300, std::exp(-1.0)},
        {BandLoadKind::series_rc, 10, 100, 0, 100, 200, std::exp(-2 * pi * pi / 5)},
        {BandLoadKind::series_rl, 50, 0, 0.1, 100, 200, std::exp(-2.5)},
        {BandLoadKind::parallel_rl, 50, 0, 0.1, 100, 200, std::exp(-0.8 * pi * pi)},
    };
    for (const Case& c : cases) {
        BandLoad load;
        load.kind = c.kind;
        load.r_ohm = c.r_ohm;
        load.c_pf = c.c_pf;
        load.l_uh = c.l_uh;
        const auto limit = bode_fano_limit(load, c.f1, c.f2);
        ASSERT_TRUE(limit) << static_cast<int>(c.kind);
        // The tolerance scales with Γ because the expected values run from 0.37 down to about
        // 0.0004.
        EXPECT_NEAR(limit->gamma, c.gamma, 1e-9 * c.gamma) << static_cast<int>(c.kind);
        EXPECT_NEAR(limit->swr, (1 + c.gamma) / (1 - c.gamma), 1e-9);
        EXPECT_TRUE(limit->exact);
    }
    // Rounded literals that do not pass through kPi, so an error in that constant cannot hide on
    // both sides. Each tolerance is half a unit of the last digit written.
    const auto parallel = bode_fano_limit(rc_band_load(true, 500, 10), 200, 300);
    EXPECT_NEAR(parallel->gamma, 0.3679, 5e-5);
    EXPECT_NEAR(parallel->swr, 2.164, 5e-4);
    EXPECT_NEAR(bode_fano_limit(rc_band_load(false, 10, 100), 100, 200)->gamma, 0.0193, 5e-5);
}

// Each request has one flaw, so a missing check cannot be covered by another: a reversed band, a
// band edge of 0, a NaN edge, R of 0, a negative C.
TEST(BodeFanoLimit, NoneForAFixedStartUnusableValuesOrBand) {
    EXPECT_FALSE(bode_fano_limit(BandLoad{}, 100, 200));  // fixed
    EXPECT_FALSE(bode_fano_limit(rc_band_load(true, 500, 10), 300, 200));
    EXPECT_FALSE(bode_fano_limit(rc_band_load(true, 500, 10), 0, 200));
    EXPECT_FALSE(bode_fano_limit(rc_band_load(true, 500, 10), 100, NAN));
    EXPECT_FALSE(bode_fano_limit(rc_band_load(true, 0, 10), 100, 200));
    EXPECT_FALSE(bode_fano_limit(rc_band_load(false, 10, -1), 100, 200));
    BandLoad other;
    other.kind = BandLoadKind::other;  // no samples: no Q
    EXPECT_FALSE(bode_fano_limit(other, 100, 200));
}

// A series RLC load given only by its impedance near fc: the tuned Q is ω0 L / R at
// resonance, and the estimate is the series RL closed form of that L.
TEST(BodeFanoLimit, EstimateFromTheTunedQOfAResonantLoad) {
    const double r = 20, l_uh = 0.5, fc = 150;
    // Resonance at fc needs C = 1 / (ω²L). With MHz and uH the factor 1e6 yields pF: (2π · 150)² ·
    // 0.5 is about 444100, giving 2.25 pF.
    const double c_pf = 1e6 / (std::pow(kTwoPi * fc, 2) * l_uh);
    const auto z = [&](double f) {
        // MHz times uH is already ohm, while MHz times pF needs 1e-6 to become siemens.
        const C v = r + C(0, kTwoPi * f * l_uh) + 1.0 / C(0, kTwoPi * f * c_pf * 1e-6);
        return Complex{v.real(), v.imag()};
    };
    BandLoad load;
    load.kind = BandLoadKind::other;
    // The samples below must lie exactly this far either side of fc, since the load carries the
    // step along with them for the slope to be taken.
    load.df_mhz = limit_derivative_step_mhz(140, 160);
    load.z_below = z(fc - load.df_mhz);
    load.z_centre = z(fc);
    load.z_above = z(fc + load.df_mhz);
    const auto q = tuned_q(load, fc);
    ASSERT_TRUE(q);
    // The expected Q is 942.5 · 0.5 / 20 = 23.6. The margin is relative and wider than in the
    // closed-form test because the slope comes from spaced samples.
    EXPECT_NEAR(*q, kTwoPi * fc * l_uh / r, 1e-4 * *q);
    const auto limit = bode_fano_limit(load, 140, 160);
    ASSERT_TRUE(limit);
    EXPECT_FALSE(limit->exact);
    BandLoad rl;
    rl.kind = BandLoadKind::series_rl;
    rl.r_ohm = r;
    rl.l_uh = l_uh;
    // For this L the closed form gives π · 20 / (0.5 · 2π · 20) = 1, so both limits should be near
    // e^-1 = 0.368.
    EXPECT_NEAR(limit->gamma, bode_fano_limit(rl, 140, 160)->gamma, 1e-3 * limit->gamma);
}

// Lossless ladders of several shapes on both RC loads over several bands: the optimised
// worst |Γ| never goes below the exact limit, never above where it began, and is what the
// band shows for the values returned.
TEST(MatchBand, NoLosslessResultBelowTheExactLimit) {
    // The value 0 gives the run no size to start from; the last check in the loop requires that
    // each value returned is above 0.
    const auto l = [](char conn) { return make_lumped('L', conn, 0.0); };
    const auto c = [](char conn) { return make_lumped('C', conn, 0.0); };
    const std::vector<std::vector<Element>> shapes = {
        {l('P'), c('S')},
        {l('P'), l('S'), c('P')},
        {l('P'), c('S'), l('P'), c('S')},
        {c('S'), l('P'), c('S'), l('P')},
        {l('S'), c('S'), l('P'), c('P')},
    };
    struct Load {
        bool parallel;
        double r, c_pf, f1, f2;
    };
    // Each load is tried on a wide and a narrow band. Narrowing 200-300 to 240-260 MHz raises
    // ln(1/Γ) from 1 to 5, so the floor drops from 0.37 to 0.0067.
    const Load loads[] = {{true, 500, 10, 200, 300},
                          {true, 500, 10, 240, 260},
                          {false, 10, 100, 100, 200},
                          {false, 10, 100, 130, 170}};
    for (const Load& load : loads) {
        const auto limit =
            bode_fano_limit(rc_band_load(load.parallel, load.r, load.c_pf), load.f1, load.f2);
        ASSERT_TRUE(limit && limit->exact);
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            const BandRequest q =
                rc_request(load.parallel, load.r, load.c_pf, load.f1, load.f2, shapes[k]);
            const BandResult m = match_band(q);
            const std::string where = "load " + std::to_string(load.r) + " " +
                                      std::to_string(load.f1) + "-" + std::to_string(load.f2) +
                                      " shape " + std::to_string(k);
            EXPECT_FALSE(m.left_alone) << where;
            EXPECT_GE(m.worst_gamma_after, limit->gamma) << where;
            EXPECT_LE(m.worst_gamma_after, m.worst_gamma_before) << where;
            EXPECT_DOUBLE_EQ(m.worst_gamma_after, band_worst_gamma(q, m.elements)) << where;
            for (const Element& e : m.elements) EXPECT_GT(e.value, 0.0) << where;
        }
    }
}

// A narrow band on a fixed 10 ohm load: an L network (series L at the load, shunt C) from
// values far off finds the design values (Q = 2: XL = 20 ohm, B = 2 / 50 S) and a worst |Γ|
// close to what that network shows over the band.
TEST(MatchBand, FindsTheLNetworkOfANarrowBandFromFarOff) {
    // Why the design works: 10 + j20 ohm has the admittance 0.02 - j0.04 S, and a shunt capacitor
    // of 0.04 S leaves 0.02 S, which is 50 ohm.
    BandRequest q;
    q.elements = {make_lumped('L', 'S', 1.0), make_lumped('C', 'P', 1.0)};
    q.band_mhz = band_points(99.5, 100.5, 21);
    q.start_gamma = {gamma_of(10.0)};
    const BandResult m = match_band(q);
    // In rad/us, so 20 / w is directly in uH (0.0318) and the susceptance over w needs 1e6 to be
    // in pF (63.7). The start values of 1 uH and 1 pF are about 31 times too large and 64 times
    // too small.
    const double w = kTwoPi * 100;
    const std::vector<Element> design = {make_lumped('L', 'S', 20 / w),
                                         make_lumped('C', 'P', 2.0 / 50 / w * 1e6)};
    const double design_worst = band_worst_gamma(q, design);
    EXPECT_LT(design_worst, 0.02);
    EXPECT_LE(m.worst_gamma_after, design_worst + 1e-9);
    EXPECT_NEAR(m.elements[0].value, design[0].value, 0.02 * design[0].value);
    EXPECT_NEAR(m.elements[1].value, design[1].value, 0.02 * design[1].value);
}

TEST(MatchBand, ExcludedElementsKeepTheirValuesAndZNeverMoves) {
    BandRequest q = rc_request(true, 500, 10, 200, 300,
                               {make_lumped('L', 'P', 0.03), make_lumped('Z', 'S', 5.0, 1.0),
                                make_lumped('C', 'S', 3.0), make_lumped('L', 'P', 0.1)});
    // The Z element is marked tunable on purpose: it must stay fixed because of its type, while
    // the capacitor after it stays fixed because of its flag.
    q.tunable = {true, true, false, true};
    const BandResult m = match_band(q);
    EXPECT_EQ(m.elements[1], q.elements[1]);
    EXPECT_EQ(m.elements[2], q.elements[2]);
    EXPECT_NE(m.elements[0].value, q.elements[0].value);
    EXPECT_NE(m.elements[3].value, q.elements[3].value);
}

// Stopped at its second step, the run keeps the best it had: the values the callback last
// saw, their worst |Γ| as the band shows them, and no more steps.
TEST(MatchBand, StopKeepsTheBestSoFar) {
    const BandRequest q = rc_request(false, 10, 100, 100, 200,
                                     {make_lumped('C', 'S', 50.0), make_lumped('L', 'P', 0.05),
                                      make_lumped('C', 'S', 20.0), make_lumped('L', 'P', 0.02)});
    int calls = 0;
    std::vector<Element> seen;
    double seen_worst = 0.0;
    const BandResult m = match_band(q, [&](const BandProgress& p) {
        ++calls;
        // Copied while the callback runs, so the comparison afterwards does not depend on what the
        // pointer refers to once the run is over.
        seen = *p.best;
        seen_worst = p.best_worst_gamma;
        EXPECT_EQ(p.step, calls);
        // With two steps or fewer in total, returning false at the second would cut nothing short
        // and the test would prove nothing.
        EXPECT_GT(p.steps, 2);
        // Returning true lets the run go on; the second call returns false.
        return calls < 2;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(m.stopped);
    EXPECT_EQ(m.elements, seen);
    EXPECT_EQ(m.worst_gamma_after, seen_worst);
    EXPECT_DOUBLE_EQ(m.worst_gamma_after, band_worst_gamma(q, m.elements));
    EXPECT_LT(m.worst_gamma_after, m.worst_gamma_before);
    // The same request without a callback runs to its end and may not finish worse than the
    // interrupted run.
    const BandResult whole = match_band(q);
    EXPECT_FALSE(whole.stopped);
    EXPECT_LE(whole.worst_gamma_after, m.worst_gamma_after);
}

TEST(MatchBand, ALoadInsideSwr2IsLeftAlone) {
    BandRequest q;
    q.elements = {make_lumped('L', 'S', 0.01), make_lumped('C', 'P', 2.0)};
    q.band_mhz = band_points(10, 20, 11);
    // 60 ohm on 50 ohm is an SWR of 1.2, well inside 2, where |Γ| is 1/3.
    q.start_gamma = {gamma_of(60.0)};
    const BandResult m = match_band(q);
    EXPECT_TRUE(m.left_alone);
    EXPECT_EQ(m.elements, q.elements);
    // A single evaluation is enough to see that nothing needs doing; a higher count would mean the
    // optimiser had started.
    EXPECT_EQ(m.evaluations, 1);
    EXPECT_LT(m.worst_gamma_before, kSwr2Gamma);
    ASSERT_TRUE(m.swr2_after);
    EXPECT_EQ(m.swr2_after->from_mhz, 10);
    EXPECT_EQ(m.swr2_after->to_mhz, 20);
    EXPECT_TRUE(search_ladders(q, 5).empty());
}

// Exact equality, down to the evaluation count, rules out any dependence on chance or on state
// left by an earlier run. The zero values bring the choice of starting sizes into the comparison.
TEST(MatchBand, TheSameRequestGivesTheSameAnswer) {
    const BandRequest q = rc_request(
        true, 500, 10, 200, 300,
        {make_lumped('L', 'P', 0.0), make_lumped('C', 'S', 0.0), make_lumped('L', 'P', 0.0)});
    const BandResult a = match_band(q);
    const BandResult b = match_band(q);
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_EQ(a.worst_gamma_after, b.worst_gamma_after);
    EXPECT_EQ(a.evaluations, b.evaluations);
}

// A line's length stays within (0, a wavelength on the line at the top of the band].
TEST(MatchBand, LinesStayWithinAWavelengthAtTheTopFrequency) {
    BandRequest q;
    // The first line starts outside its range: a wavelength at 110 MHz is about 300 · 0.66 / 110 =
    // 1.8 m, and it is given 5 m. The run has to bring it back inside.
    q.elements = {make_line('0', 5.0, 75.0, 0.66), make_line('4', 0.1, 50.0, 0.8)};
    q.band_mhz = band_points(90, 110, 21);
    q.start_gamma = {gamma_of(C(12.0, 30.0))};
    const BandResult m = match_band(q);
    EXPECT_LT(m.worst_gamma_after, m.worst_gamma_before);
    const double vfs[] = {0.66, 0.8};
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_GT(m.elements[k].value, 0.0);
        // The top frequency has the shortest wavelength, so it sets the bound; the tiny factor
        // only allows for rounding.
        EXPECT_LE(m.elements[k].value, kDefaultLightSpeed * vfs[k] / 110 * (1 + 1e-12));
    }
}

// The band's |Γ| for a start of its own at each point and a lossy part, against the ladder
// evaluated one frequency at a time.
TEST(MatchBand, BandGammaAgreesWithTheLadderAtEachPoint) {
    // Built without elements just to get the nine start values; the ladder is filled in below.
    BandRequest q = rc_request(true, 300, 5, 50, 150, {}, 9);
    Element lossy = make_lumped('L', 'P', 0.2);
    lossy.q0 = 40;
    lossy.q0_f0_mhz = 100;
    lossy.loss_law = LossLaw::constant_q;
    q.elements = {lossy, make_lumped('C', 'S', 8.0), make_line('0', 0.3, 75, 0.7, 0.1)};
    const std::vector<double> g = band_gamma_magnitudes(q, q.elements);
    ASSERT_EQ(g.size(), q.band_mhz.size());
    std::array<Element, kElementSlots> slots{};
    // The ladder's slots count from 1, so the copy skips slot 0, and the 3 passed below is the
    // number of elements.
    std::copy(q.elements.begin(), q.elements.end(), slots.begin() + 1);
    for (std::size_t j = 0; j < g.size(); ++j) {
        const Complex e = rf::ladder_end_gamma(slots, 3, q.start_gamma[j],
                                               {kZ0, q.band_mhz[j], kDefaultLightSpeed});
        EXPECT_NEAR(g[j], std::hypot(e.re, e.im), 1e-12) << q.band_mhz[j];
    }
}

TEST(BandRefusal, RefusesBadBands) {
    struct Case {
        double f1, f2;
        long points;
        const char* says;
    };
    // Only a fragment of each message is compared. Equal edges count as a reversed band, and the
    // infinite and NaN edges share the message for edges not above 0. The point limit is tested on
    // both sides, kMaxBandPoints being accepted below.
    const Case cases[] = {
        {200, 100, 51, "below its second"},
        {100, 100, 51, "below its second"},
        {0, 100, 51, "above 0"},
        {-5, 100, 51, "above 0"},
        {100, INFINITY, 51, "above 0"},
        {NAN, 100, 51, "above 0"},
        {100, 200, 0, "points"},
        {100, 200, kMaxBandPoints + 1, "points"},
    };
    for (const Case& c : cases)
        EXPECT_NE(band_refusal(c.f1, c.f2, c.points).find(c.says), std::string::npos)
            << c.f1 << " " << c.f2 << " " << c.points;
    EXPECT_EQ(band_refusal(100, 200, 1), "");
    EXPECT_EQ(band_refusal(100, 200, kMaxBandPoints), "");
    // Both edges are included, so five points make four steps of 25 MHz.
    EXPECT_EQ(band_points(100, 200, 5), (std::vector<double>{100, 125, 150, 175, 200}));
}

TEST(SearchLadders, EveryShapeOnceAndTheFiveBestInOrder) {
    const std::vector<LadderShape> shapes = ladder_shapes();
    std::set<std::string> names;
    for (const LadderShape& s : shapes) {
        EXPECT_GE(s.parts.size(), 2u);
        EXPECT_LE(s.parts.size(), 4u);
        EXPECT_LE(ladder_elements(s, 100, kZ0).size(), static_cast<std::size_t>(kMaxElements));
        // The mark keeps shapes that differ in whether they begin in series or in shunt apart,
        // whatever the name itself shows; a repeated shape would leave the set smaller than the
        // list.
        names.insert(ladder_name(s) + (s.first_series ? "" : "'"));
    }
    EXPECT_EQ(names.size(), shapes.size());
    EXPECT_EQ(ladder_name({false, {LadderPart::l, LadderPart::resonator, LadderPart::c}}),
              "L shunt, LC series, C shunt");

    // No elements are given, as the search supplies its own ladders.
    const BandRequest q = rc_request(true, 500, 10, 200, 300, {});
    const auto limit = bode_fano_limit(rc_band_load(true, 500, 10), 200, 300);
    const std::vector<LadderMatch> best = search_ladders(q, 5);
    ASSERT_EQ(best.size(), 5u);
    for (std::size_t k = 0; k < best.size(); ++k) {
        const BandResult& m = best[k].result;
        EXPECT_GE(m.worst_gamma_after, limit->gamma);
        if (k > 0) {
            EXPECT_LE(best[k - 1].result.worst_gamma_after, m.worst_gamma_after);
        }
        // The request carries no elements of its own, so the found ones are put in before the band
        // is evaluated again.
        BandRequest one = q;
        one.elements = m.elements;
        EXPECT_DOUBLE_EQ(m.worst_gamma_after, band_worst_gamma(one, m.elements));
    }
    // No better than the search's best: the two-position ladder a designer would try first.
    const BandResult two =
        match_band(rc_request(true, 500, 10, 200, 300,
                              ladder_elements({false, {LadderPart::l, LadderPart::c}}, 250, kZ0)));
    EXPECT_LE(best.front().result.worst_gamma_after, two.worst_gamma_after + 1e-9);
}

}  // namespace
}  // namespace kalvero::synthesis
