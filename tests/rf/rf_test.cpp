// The ladder arithmetic checked against circuit theory: closed-form impedances computed here
// with std::complex and the true pi, line identities (quarter and half wave, stubs, loss).
#include "rf/rf.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/elements.h"
#include "support/random_ladder.h"

namespace kalvero::rf {
namespace {

using cd = std::complex<double>;
using testing::make_line;
using testing::make_lumped;
using testing::make_transformer;

constexpr double kZ0 = 50.0;

cd to_std(Complex c) { return {c.re, c.im}; }
Complex from_std(cd c) { return {c.real(), c.imag()}; }
cd gamma_of_z(cd z) { return (z - 1.0) / (z + 1.0); }
cd z_of_gamma(cd g) { return (1.0 + g) / (1.0 - g); }

// Γ after one element at fraction t, the way the recompute applies it.
cd apply(const Element& e, cd gamma_in, double fo_mhz, double t = 1.0) {
    const Conditions c{kZ0, fo_mhz, kDefaultLightSpeed};
    const ElementStep step = make_element_step(e, c);
    return to_std(step_gamma(prepare_step(step, nudge_node_input(from_std(gamma_in))), t));
}

// Physical length of a line that is `fraction` of a free-space wavelength electrically,
// from the program's own light speed.
double line_length(double fraction, double fo_mhz, double vf) {
    return fraction * kDefaultLightSpeed / fo_mhz * vf;
}

void expect_near(cd actual, cd expected, double tol, const char* what) {
    EXPECT_NEAR(actual.real(), expected.real(), tol) << what;
    EXPECT_NEAR(actual.imag(), expected.imag(), tol) << what;
}

TEST(RfConversions, KnownPointsAndRoundTrips) {
    struct Case {
        Complex gamma;
        Complex z;
    };
    const std::array<Case, 5> cases{{
        {{0.0, 0.0}, {1.0, 0.0}},
        {{1.0 / 3.0, 0.0}, {2.0, 0.0}},
        {{-1.0 / 3.0, 0.0}, {0.5, 0.0}},
        {{0.0, 1.0}, {0.0, 1.0}},
        {{0.2, 0.4}, {1.0, 1.0}},
    }};
    for (const Case& c : cases) {
        const Complex z = gamma_to_z(c.gamma);
        EXPECT_NEAR(z.re, c.z.re, 1e-15);
        EXPECT_NEAR(z.im, c.z.im, 1e-15);
        const Complex back = z_to_gamma(c.z);
        EXPECT_NEAR(back.re, c.gamma.re, 1e-15);
        EXPECT_NEAR(back.im, c.gamma.im, 1e-15);
        // The admittance route lands on the same Γ.
        const Complex via_y = y_to_gamma(z_to_y(c.z));
        EXPECT_NEAR(via_y.re, c.gamma.re, 1e-15);
        EXPECT_NEAR(via_y.im, c.gamma.im, 1e-15);
    }
    const Complex y = z_to_y({3.0, 4.0});  // 1 / (3 + 4j) = (3 - 4j) / 25
    EXPECT_DOUBLE_EQ(y.re, 0.12);
    EXPECT_DOUBLE_EQ(y.im, -0.16);
}

TEST(RfConversions, OpenAndShortInputsAreNudgedInward) {
    struct Case {
        Complex in, out;
    };
    const std::array<Case, 4> cases{{
        {{1.0, 0.0}, {1.0 - kEdgeNudge, 0.0}},
        {{-1.0, 0.25}, {-1.0 + kEdgeNudge, 0.25}},
        {{0.5, -0.5}, {0.5, -0.5}},
        {{0.999, 0.0}, {0.999, 0.0}},
    }};
    for (const Case& c : cases) EXPECT_EQ(nudge_node_input(c.in), c.out);
    // So an element on the open point computes finite values.
    const cd g = apply(make_lumped('C', 'P', 100.0), {1.0, 0.0}, 10.0);
    EXPECT_TRUE(std::isfinite(g.real()) && std::isfinite(g.imag()));
    EXPECT_NEAR(std::abs(g), 1.0, 1e-9);
}

TEST(RfLumped, SeriesAndShuntElementsMatchClosedForms) {
    const cd z_prev{0.4, 0.3};
    const cd g_prev = gamma_of_z(z_prev);
    const double pi = std::numbers::pi;
    for (double f : {1.0, 7.3, 30.0, 144.0}) {
        const double w = 2.0 * pi * f * 1e6;  // rad/s
        const double l_uh = 2.2, c_pf = 150.0;
        const cd zl{0.0, w * l_uh * 1e-6};            // ohm
        const cd zc{0.0, -1.0 / (w * c_pf * 1e-12)};  // ohm
        const cd zr{30.0, 20.0};
        struct Case {
            Element e;
            cd expected_z;
            const char* name;
        };
        const std::array<Case, 6> cases{{
            {make_lumped('L', 'S', l_uh), z_prev + zl / kZ0, "series L"},
            {make_lumped('C', 'S', c_pf), z_prev + zc / kZ0, "series C"},
            {make_lumped('Z', 'S', 30.0, 20.0), z_prev + zr / kZ0, "series Z"},
            {make_lumped('L', 'P', l_uh), 1.0 / (1.0 / z_prev + kZ0 / zl), "shunt L"},
            {make_lumped('C', 'P', c_pf), 1.0 / (1.0 / z_prev + kZ0 / zc), "shunt C"},
            {make_lumped('Z', 'P', 30.0, 20.0), 1.0 / (1.0 / z_prev + kZ0 / zr), "shunt Z"},
        }};
        for (const Case& c : cases)
            expect_near(apply(c.e, g_prev, f), gamma_of_z(c.expected_z), 1e-7, c.name);
    }
}

TEST(RfLumped, FractionScalesTheElementAndZeroValuesChangeNothing) {
    const cd g_prev{0.3, -0.2};
    const cd z_prev = z_of_gamma(g_prev);
    // Half a series L is half its reactance.
    const double x_full = 2.0 * kPi * 10.0 * 1.0 / kZ0;
    expect_near(apply(make_lumped('L', 'S', 1.0), g_prev, 10.0, 0.5),
                gamma_of_z(z_prev + cd{0.0, x_full / 2}), 1e-14, "half L");
    // Zero-valued elements and a parallel Z of R = X = 0 (1e-35 substitutes) leave Γ in place.
    for (const Element& e : {make_lumped('L', 'S', 0.0), make_lumped('C', 'P', 0.0),
                             make_lumped('Z', 'P', 0.0, 0.0), make_lumped('Z', 'S', 0.0, 0.0)})
        expect_near(apply(e, g_prev, 10.0), g_prev, 1e-14, "zero element");
}

TEST(RfElement, CodesThatNameNoRoutineLeaveTheNodeWhereItWas) {
    // What a network file may bring besides the editor's letters: an empty slot, a type no
    // routine knows (lower case included), and a lumped element with a line's connection.
    struct Case {
        char type;
        char conn;
    };
    const Case cases[] = {{0, 0},     {'Q', 'S'}, {'l', 'S'}, {'c', 'P'},
                          {'S', 'P'}, {'L', '0'}, {'C', ' '}, {'Z', 's'},
                          {'L', 'X'}, {'Z', 0},   {'N', ' '}, {'\xFF', '1'}};
    const cd g_prev{0.3, -0.2};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + c.conn);
        const Element e = make_lumped(c.type, c.conn, 47.0, 12.0);
        EXPECT_EQ(code(e.type), c.type);  // kept as given
        EXPECT_EQ(code(e.conn), c.conn);
        EXPECT_EQ(make_element_step(e, Conditions{}).kind, StepKind::identity);
        EXPECT_EQ(apply(e, g_prev, 10.0), g_prev);
    }
}

TEST(RfTransformer, ScalesImpedanceByTurnsSquared) {
    const cd z_prev{0.7, -0.4};
    const cd g_prev = gamma_of_z(z_prev);
    expect_near(apply(make_transformer(2.0), g_prev, 10.0), gamma_of_z(4.0 * z_prev), 1e-14,
                "N = 2");
    expect_near(apply(make_transformer(1.0), g_prev, 10.0), g_prev, 1e-14, "N = 1");
    expect_near(apply(make_transformer(0.5), g_prev, 10.0), gamma_of_z(0.25 * z_prev), 1e-14,
                "N = 0.5");
    // Along the way the factor grows linearly: (N² - 1) t + 1.
    expect_near(apply(make_transformer(2.0), g_prev, 10.0, 0.5), gamma_of_z(2.5 * z_prev), 1e-14,
                "N = 2, t = 1/2");
}

struct LineCase {
    double fo_mhz;
    double zline;
    double vf;
    cd z_prev;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.fo_mhz << " MHz, " << c.zline << " ohm line, vf " << c.vf << ", z " << c.z_prev;
}

class RfQuarterAndHalfWave : public ::testing::TestWithParam<LineCase> {};

TEST_P(RfQuarterAndHalfWave, QuarterInvertsAboutTheLineAndHalfReturns) {
    const LineCase& c = GetParam();
    const double k = c.zline / kZ0;
    const cd g_prev = gamma_of_z(c.z_prev);
    const Element quarter = make_line('0', line_length(0.25, c.fo_mhz, c.vf), c.zline, c.vf);
    expect_near(apply(quarter, g_prev, c.fo_mhz), gamma_of_z(k * k / c.z_prev), 1e-6,
                "quarter wave");
    const Element half = make_line('0', line_length(0.5, c.fo_mhz, c.vf), c.zline, c.vf);
    expect_near(apply(half, g_prev, c.fo_mhz), g_prev, 1e-6, "half wave");
    // Any length of lossless line at its own impedance keeps |Γ| relative to that impedance.
    const Element odd = make_line('0', line_length(0.137, c.fo_mhz, c.vf), c.zline, c.vf);
    const cd out = apply(odd, g_prev, c.fo_mhz);
    const auto gamma_k = [&](cd g) { return std::abs((z_of_gamma(g) - k) / (z_of_gamma(g) + k)); };
    EXPECT_NEAR(gamma_k(out), gamma_k(g_prev), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Lines, RfQuarterAndHalfWave,
                         ::testing::Values(LineCase{10.0, 50.0, 1.0, {2.0, 1.0}},
                                           LineCase{10.0, 75.0, 0.66, {0.3, -0.7}},
                                           LineCase{3.5, 35.0, 0.8, {5.0, 5.0}},
                                           LineCase{144.0, 100.0, 0.95, {0.2, 0.0}}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return "case" + std::to_string(info.index) + "_" +
                                    std::to_string(static_cast<int>(info.param.zline)) + "ohm";
                         });

TEST(RfLine, StubsAgainstTheirTerminatedLineImpedances) {
    const double fo = 14.2, vf = 0.7, zline = 60.0, k = zline / kZ0;
    const cd z_prev{0.8, 0.6};
    const cd g_prev = gamma_of_z(z_prev);
    const double quarter = line_length(0.25, fo, vf);
    const double eighth = line_length(0.125, fo, vf);
    const cd y_prev = 1.0 / z_prev;

    // A shorted quarter-wave stub across the node is an open: practically nothing changes.
    expect_near(apply(make_line('4', quarter, zline, vf), g_prev, fo), g_prev, 1e-6,
                "shorted quarter, parallel");
    // An open quarter-wave stub across the node is a short: Γ goes to -1.
    expect_near(apply(make_line('3', quarter, zline, vf), g_prev, fo), cd{-1.0, 0.0}, 1e-6,
                "open quarter, parallel");
    // In series the roles swap.
    expect_near(apply(make_line('1', quarter, zline, vf), g_prev, fo), g_prev, 1e-6,
                "open quarter, series");
    expect_near(apply(make_line('2', quarter, zline, vf), g_prev, fo), cd{1.0, 0.0}, 1e-6,
                "shorted quarter, series");
    // An eighth wave: shorted stub is +jk, open stub is -jk (tan 45° = 1).
    const cd jk{0.0, k};
    expect_near(apply(make_line('2', eighth, zline, vf), g_prev, fo), gamma_of_z(z_prev + jk), 1e-7,
                "short 1/8, series");
    expect_near(apply(make_line('1', eighth, zline, vf), g_prev, fo), gamma_of_z(z_prev - jk), 1e-7,
                "open 1/8, series");
    expect_near(apply(make_line('4', eighth, zline, vf), g_prev, fo),
                gamma_of_z(1.0 / (y_prev + 1.0 / jk)), 1e-7, "short 1/8, parallel");
    expect_near(apply(make_line('3', eighth, zline, vf), g_prev, fo),
                gamma_of_z(1.0 / (y_prev - 1.0 / jk)), 1e-7, "open 1/8, parallel");
    // Any other code is a line in cascade.
    const double len = line_length(0.31, fo, vf);
    expect_near(apply(make_line('9', len, zline, vf), g_prev, fo),
                apply(make_line('0', len, zline, vf), g_prev, fo), 0.0, "unknown code");
}

TEST(RfLine, LossyLineAttenuatesTwiceItsLossOnTheWayBack) {
    struct Case {
        double length_m, vf, loss_db_per_m, fo_mhz;
    };
    const std::array<Case, 3> cases{
        {{10.0, 0.8, 0.05, 7.0}, {33.0, 0.66, 0.2, 28.0}, {2.0, 1.0, 1.5, 1.8}}};
    for (const Case& c : cases) {
        const double total_db = c.loss_db_per_m * c.length_m / c.vf;
        const double expected = std::pow(10.0, -2.0 * total_db / 20.0);
        for (cd end : {cd{1.0, 0.0}, cd{-1.0, 0.0}}) {
            const cd g =
                apply(make_line('0', c.length_m, kZ0, c.vf, c.loss_db_per_m), end, c.fo_mhz);
            EXPECT_NEAR(std::abs(g), expected, 1e-7) << "total loss " << total_db << " dB";
        }
    }
}

// A lossy line so long that its exponentials overflow shows its own impedance, whatever
// terminates it, instead of a NaN node; a negative loss goes to the other limit.
TEST(RfLine, OverlongLossyLineLooksLikeItsOwnImpedance) {
    const double zline = 75.0;
    const cd expected = gamma_of_z(cd{zline / kZ0, 0.0});
    for (cd end : {cd{0.3, 0.2}, cd{-0.9, 0.1}, cd{0.0, 0.0}}) {
        const cd g = apply(make_line('0', 1e5, zline, 0.66, 1.0), end, 14.2);
        expect_near(g, expected, 1e-12, "overlong lossy line");
    }
    EXPECT_EQ(to_std(line_tanh(-0.5, 1.0, 1e4)), (cd{-1.0, 0.0}));
    EXPECT_EQ(to_std(line_tanh(0.5, 1.0, 700.0)).real(), 1.0);  // the written form agrees there
}

// Elements whose formula divides by zero land on the limit point instead of a NaN node:
// a series 0 pF is an open circuit, a shunt 0 uH a short; so do impedances and admittances
// beyond the double range.
TEST(RfLimits, UnboundedImpedancesAndAdmittancesGoToTheOpenAndShortPoints) {
    const cd g_prev{0.2, -0.3};
    expect_near(apply(make_lumped('C', 'S', 0.0), g_prev, 14.2), cd{1.0, 0.0}, 0.0, "series 0 pF");
    expect_near(apply(make_lumped('L', 'P', 0.0), g_prev, 14.2), cd{-1.0, 0.0}, 0.0, "shunt 0 uH");
    EXPECT_EQ(to_std(z_to_gamma({1e200, -3e200})), (cd{1.0, 0.0}));
    EXPECT_EQ(to_std(y_to_gamma({0.5, 1e300})), (cd{-1.0, 0.0}));
    EXPECT_EQ(to_std(z_to_y({0.0, 1e200})), (cd{0.0, 0.0}));
    // Large but representable values keep the written form.
    EXPECT_NEAR(z_to_gamma({1e6, 0.0}).re, (1e6 - 1.0) / (1e6 + 1.0), 1e-15);
}

TEST(RfLine, TanhFormMatchesComplexTanh) {
    for (double alpha : {0.0, 0.01, 0.3})
        for (double le : {0.3, 1.7, 12.0}) {
            const double beta = 1.3;
            const cd expected = std::tanh(cd{alpha, beta} * le);
            const cd got = to_std(line_tanh(alpha, beta, le));
            expect_near(got, expected, 1e-12, "tanh");
        }
}

TEST(RfLadder, PassiveLaddersStayInsideTheUnitCircle) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        const testing::RandomLadder r = testing::random_ladder(rng);
        std::array<Complex, kElementSlots> nodes{};
        (void)ladder_end_gamma(r.elements, r.count, r.start, {kZ0, r.fo_mhz, kDefaultLightSpeed},
                               nodes);
        for (int i = 0; i <= r.count; ++i)
            EXPECT_LE(std::abs(to_std(nodes[i])), 1.0 + 1e-9) << trial << " " << i;
    }
}

TEST(RfLadder, PointCountRoundsIntoRange) {
    struct Case {
        double setting;
        int count;
    };
    const std::array<Case, 9> cases{{{20.0, 20},
                                     {1.0, 1},
                                     {100.0, 100},
                                     {0.2, 1},
                                     {250.0, 100},
                                     {20.4, 20},
                                     {20.5, 20},
                                     {21.5, 22},
                                     {std::nan(""), 1}}};
    for (const Case& c : cases) EXPECT_EQ(arc_point_count(c.setting), c.count) << c.setting;
}

// --- Read-out quantities ------------------------------------------------------------------

TEST(RfReadouts, SingularPointsGetTheirSubstitutes) {
    const ReadoutValues open = readout_values({1.0, 0.0}, 50.0, 10.0);
    EXPECT_EQ(open.r, kOpenResistance);
    EXPECT_EQ(open.x, 0.0);
    EXPECT_EQ(open.swr, kInfiniteSwr);
    EXPECT_EQ(open.xp, kInfiniteSwr);
    EXPECT_EQ(open.cs, kInfiniteCapacitance);
    EXPECT_EQ(open.g_shown, 0.0);  // 1e-23 is below the shown-zero limit
    EXPECT_EQ(open.return_loss_db, 0.0);

    const ReadoutValues shorted = readout_values({-1.0, 0.0}, 50.0, 10.0);
    EXPECT_EQ(shorted.r, 0.0);
    EXPECT_EQ(shorted.x, 0.0);
    EXPECT_EQ(shorted.g, kTinyAdmittance);
    EXPECT_EQ(shorted.b, kTinyAdmittance);
    EXPECT_EQ(shorted.g_shown, kOpenResistance);
    EXPECT_EQ(shorted.b_shown, 0.0);
    EXPECT_EQ(shorted.swr, kInfiniteSwr);

    const ReadoutValues matched = readout_values({0.0, 0.0}, 50.0, 10.0);
    EXPECT_EQ(matched.phi_deg, 0.0);
    EXPECT_EQ(matched.gamma_mag, 0.0);
    EXPECT_EQ(matched.swr, 1.0);
    EXPECT_EQ(matched.return_loss_db, kMatchedReturnLossDb);
    EXPECT_EQ(matched.r, 50.0);
    EXPECT_EQ(matched.x, 0.0);
    EXPECT_EQ(matched.z_mag, 50.0);
    EXPECT_DOUBLE_EQ(matched.g_shown, 0.02);
    EXPECT_EQ(matched.b_shown, 0.0);
    EXPECT_EQ(matched.q, 0.0);

    // A purely reactive point (top of the chart circle): G = 0, so Q and Rp are infinite.
    const ReadoutValues reactive = readout_values({0.0, 1.0}, 50.0, 10.0);
    EXPECT_EQ(reactive.r, 0.0);
    EXPECT_DOUBLE_EQ(reactive.x, 50.0);
    EXPECT_EQ(reactive.q, kInfiniteQ);
    EXPECT_EQ(reactive.rp, kInfiniteParallelResistance);
    EXPECT_EQ(reactive.g_shown, 0.0);
    EXPECT_DOUBLE_EQ(reactive.b_shown, -0.02);
    // No frequency (fo = 0) still gives finite substitutes.
    for (const ReadoutValues& v :
         {open, shorted, matched, reactive, readout_values({0.2, 0.4}, 50.0, 0.0)})
        for (double q : {v.r, v.x, v.g, v.b, v.q, v.gamma_mag, v.swr, v.phi_deg, v.rp, v.xp,
                         v.z_mag, v.lp, v.ls, v.cp, v.cs, v.g_shown, v.b_shown, v.return_loss_db})
            EXPECT_TRUE(std::isfinite(q));
}

// The values at one Γ and Z0 taken to another fo are readout_values' own there, bit for bit,
// fo = 0 and the points whose Xp or X is 0 among them.
TEST(RfReadouts, AnotherFrequencyGivesTheSameBitsAsWorkingEverythingOut) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> part(-1.0, 1.0);
    std::uniform_real_distribution<double> mhz(0.01, 3000.0);
    std::vector<Complex> points = {{1.0, 0.0}, {-1.0, 0.0}, {0.0, 0.0}, {0.0, 1.0}, {0.3, 0.0}};
    for (int i = 0; i < 2000; ++i) points.push_back({part(rng), part(rng)});
    for (const Complex g : points) {
        const double z0 = 1.0 + 99.0 * (part(rng) + 1.0);
        ReadoutValues v = readout_values(g, z0, mhz(rng));
        for (const double fo : {mhz(rng), 0.0, mhz(rng)}) {
            readouts_at_frequency(v, fo);
            const ReadoutValues want = readout_values(g, z0, fo);
            const auto bits = [](const ReadoutValues& r) {
                return std::array<double, 19>{r.r,
                                              r.x,
                                              r.g,
                                              r.b,
                                              r.q,
                                              r.gamma_mag,
                                              r.swr,
                                              r.phi_deg,
                                              r.rp,
                                              r.xp,
                                              r.z_mag,
                                              r.omega,
                                              r.lp,
                                              r.ls,
                                              r.cp,
                                              r.cs,
                                              r.g_shown,
                                              r.b_shown,
                                              r.return_loss_db};
            };
            const auto a = bits(v);
            const auto b = bits(want);
            for (std::size_t k = 0; k < a.size(); ++k)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(a[k]), std::bit_cast<std::uint64_t>(b[k]))
                    << "field " << k << " at " << g.re << " " << g.im << ", fo " << fo;
        }
    }
}

TEST(RfReadouts, PhaseOnTheAxesAndInEachQuadrant) {
    struct Case {
        Complex gamma;
        double phi;
    };
    const std::array<Case, 8> cases{{{{0.0, 0.5}, 90.0},
                                     {{0.0, -0.5}, 270.0},
                                     {{-0.5, 0.0}, 180.0},
                                     {{0.5, 0.0}, 0.0},
                                     {{0.3, 0.3}, 45.0},
                                     {{-0.3, 0.3}, 135.0},
                                     {{-0.3, -0.3}, 225.0},
                                     {{0.3, -0.3}, 315.0}}};
    for (const Case& c : cases)
        EXPECT_NEAR(readout_values(c.gamma, 50.0, 1.0).phi_deg, c.phi, 1e-5);
    // A hair below the positive real axis stays below 360.
    EXPECT_LT(readout_values({0.5, -1e-300}, 50.0, 1.0).phi_deg, 360.0);
}

TEST(RfReadouts, SeriesAndParallelEquivalentsOfOnePoint) {
    // Γ = 0.2 + 0.4j is z = 1 + j: 50 + j50 ohm, Y = 0.01 - j0.01 S; Rp = Xp = 100 ohm.
    const double fo = 10.0, w = kTwoPi * fo;
    const ReadoutValues v = readout_values({0.2, 0.4}, 50.0, fo);
    EXPECT_NEAR(v.r, 50.0, 1e-12);
    EXPECT_NEAR(v.x, 50.0, 1e-12);
    EXPECT_NEAR(v.z_mag, 50.0 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(v.g_shown, 0.01, 1e-15);
    EXPECT_NEAR(v.b_shown, -0.01, 1e-15);
    EXPECT_NEAR(v.q, 1.0, 1e-12);
    EXPECT_NEAR(v.rp, 100.0, 1e-10);
    EXPECT_NEAR(v.xp, 100.0, 1e-10);
    EXPECT_NEAR(v.ls, 50.0 / w, 1e-12);  // µH
    EXPECT_NEAR(v.lp, 100.0 / w, 1e-12);
    EXPECT_NEAR(v.cs, -1e6 / (50.0 * w), 1e-9);  // pF
    EXPECT_NEAR(v.cp, -1e6 / (100.0 * w), 1e-9);
    EXPECT_NEAR(v.gamma_mag, std::sqrt(0.2), 1e-15);
    EXPECT_NEAR(v.swr, (1 + std::sqrt(0.2)) / (1 - std::sqrt(0.2)), 1e-12);
    EXPECT_NEAR(v.return_loss_db, 20.0 * std::log10(std::sqrt(0.2)), 1e-6);
    EXPECT_NEAR(v.phi_deg, std::atan2(0.4, 0.2) * 180.0 / std::numbers::pi, 1e-5);
}

TEST(RfReadouts, QTermIsTheSquaredReactanceRatioTimesTheWeight) {
    EXPECT_NEAR(q_term({0.2, 0.4}, 50.0, 1.0), 1.0, 1e-12);  // z = 1 + j
    EXPECT_NEAR(q_term({0.2, 0.4}, 50.0, 2.5), 2.5, 1e-12);
    EXPECT_EQ(q_term({0.0, 0.0}, 50.0, 1.0), 0.0);
    EXPECT_EQ(q_term({1.0, 0.0}, 50.0, 1.0), 0.0);  // the open substitute has X = 0
    // A reactive node with weight 0 costs nothing (no 0 x infinity).
    EXPECT_EQ(q_term({0.0, 1.0}, 50.0, 0.0), 0.0);
    EXPECT_TRUE(std::isfinite(q_term({0.0, 1.0}, 50.0, 1.0)));
}

// Found by a robustness run: R and X each finite, but R^2 + X^2 overflowed to infinity.
TEST(RfReadouts, ImpedanceMagnitudeStaysFiniteForHugeResistances) {
    const ReadoutValues v = readout_values({0.9, 0.1}, 1e154, 1.0);
    EXPECT_GT(v.r, 1.3e154);
    EXPECT_TRUE(std::isfinite(v.z_mag)) << v.z_mag;
    EXPECT_NEAR(v.z_mag / std::hypot(v.r, v.x), 1.0, 1e-15);
}

}  // namespace
}  // namespace kalvero::rf
