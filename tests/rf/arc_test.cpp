// An element's arc against step_gamma at every point of it: the node (t = 1) exactly, every
// other point to rounding and on the same pixel, for every kind of element and point count.
#include "rf/arc.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "chart/chart.h"
#include "rf/rf.h"
#include "support/elements.h"
#include "support/random_ladder.h"

namespace kalvero::rf {
namespace {

using testing::make_line;
using testing::make_lumped;
using testing::make_transformer;
using testing::with_code;

constexpr double kZ0 = 50.0;
// A count of 1 has the node as its only point. No count may exceed kMaxPointsPerArc, because
// check_arc indexes a buffer of that size.
constexpr std::array kCounts{1, 2, 3, 7, 20, 51, 99, 100};

// Within 1e-12 of the reference relative to its size, or 1e-13 absolutely near zero; both
// not a number alike.
::testing::AssertionResult agrees(Complex got, Complex want) {
    // With an infinite or NaN part in the reference, a distance says nothing, so only the places
    // of the NaNs are compared.
    if (!std::isfinite(want.re) || !std::isfinite(want.im)) {
        if (std::isnan(got.re) == std::isnan(want.re) && std::isnan(got.im) == std::isnan(want.im))
            return ::testing::AssertionSuccess();
    } else {
        // The two limits meet at a magnitude of 0.1: a reference of size 400 allows 4e-10, one of
        // size 0.01 allows 1e-13.
        const double tolerance = std::max(1e-13, 1e-12 * std::hypot(want.re, want.im));
        if (std::hypot(got.re - want.re, got.im - want.im) <= tolerance)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << got.re << " " << got.im << ", want " << want.re << " " << want.im;
}

// Checks one element's arc from `input` at every count.
void check_arc(const Element& e, Complex input, double fo_mhz, const char* what) {
    const ElementStep step = make_element_step(e, {kZ0, fo_mhz, kDefaultLightSpeed});
    // Both the arc and the reference start from this one prepared step, so a disagreement comes
    // from evaluating the points and not from the preparation. The nudge moves an input at the
    // open or short point slightly inward first, as the ladder arithmetic does.
    const PreparedStep prepared = prepare_step(step, nudge_node_input(input));
    for (const int n : kCounts) {
        // Cleared for each count, so a point that arc_gammas fails to write cannot pass on a value
        // left by the previous count.
        std::array<Complex, kMaxPointsPerArc> got{};
        arc_gammas(prepared, arc_fractions(n), got);
        for (int p = 1; p <= n; ++p) {
            // At p == n the quotient is exactly 1, which makes the last point the node itself.
            const Complex want = step_gamma(prepared, static_cast<double>(p) / n);
            const Complex g = got[static_cast<std::size_t>(p - 1)];
            if (p == n) {  // bit for bit, not-a-number included
                // Comparing bits lets equal NaNs match, which == would refuse, and tells 0.0 from
                // -0.0. The node gets this stricter check because it is the input of the next
                // element, where a difference would carry on through the ladder.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(g.re), std::bit_cast<std::uint64_t>(want.re))
                    << what << ": the node, N = " << n;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(g.im), std::bit_cast<std::uint64_t>(want.im))
                    << what << ": the node, N = " << n;
            }
            EXPECT_TRUE(agrees(g, want)) << what << ": point " << p << " of " << n;
            // A difference within tolerance can still straddle a rounding boundary, so the drawn
            // pixel is checked separately.
            EXPECT_EQ(gamma_to_pixel(g), gamma_to_pixel(want))
                << what << ": point " << p << " of " << n;
        }
    }
}

TEST(Arc, EveryElementOfRandomLaddersAgreesWithStepGammaAtEveryPoint) {
    // The fixed seed repeats the same sequence of random numbers in each run, so a failing trial
    // can be found again.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 150; ++trial) {
        const testing::RandomLadder r = testing::random_ladder(rng);
        std::array<Complex, kElementSlots> nodes{};
        (void)ladder_end_gamma(r.elements, r.count, r.start, {kZ0, r.fo_mhz, kDefaultLightSpeed},
                               nodes);
        // Elements occupy slots from 1, and nodes[i - 1] is the Γ that enters element i. Each arc
        // therefore starts from a point the ladder really reaches.
        for (int i = 1; i <= r.count; ++i)
            check_arc(r.elements[static_cast<std::size_t>(i)],
                      nodes[static_cast<std::size_t>(i - 1)], r.fo_mhz, "random ladder");
    }
}

struct ArcCase {
    const char* what;
    Element element;
    Complex input;
    double fo_mhz = 10.0;
};

// GoogleTest finds this by its name and argument types; without it, a failing parameter would be
// printed as raw bytes.
void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.what; }

class ArcLimits : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcLimits, AgreeWithStepGammaAtEveryPoint) {
    const ArcCase& c = GetParam();
    check_arc(c.element, c.input, c.fo_mhz, c.what);
}

// These cases sit where a formula divides by zero, overflows or turns quickly. The shorted stub of
// 7.4948 m is a quarter wave at 10 MHz (299.79 / 10 / 4), where the tangent has its pole. The 400
// m line at 29 MHz has a wavelength of about 6.8 m, so Γ goes round some 117 times, more than once
// between neighbouring points.
INSTANTIATE_TEST_SUITE_P(
    Elements, ArcLimits,
    ::testing::Values(
        ArcCase{"series L", make_lumped('L', 'S', 0.9), {0.3, -0.2}},
        ArcCase{"shunt C", make_lumped('C', 'P', 120), {0.3, -0.2}},
        ArcCase{"series 0 pF: the open point", make_lumped('C', 'S', 0.0), {0.2, 0.1}},
        ArcCase{"shunt 0 uH: the short point", make_lumped('L', 'P', 0.0), {0.2, 0.1}},
        ArcCase{"from the open point", make_lumped('Z', 'S', 10, 5), {1.0, 0.0}},
        ArcCase{"from the short point", make_lumped('C', 'P', 47), {-1.0, 0.0}},
        ArcCase{
            "a negative resistance far off the chart", make_lumped('Z', 'S', -49, 3), {0.3, -0.2}},
        ArcCase{"transformer", make_transformer(2.5), {0.4, -0.5}},
        ArcCase{"many turns of a long line", make_line('0', 400, 75, 0.66), {0.5, 0.3}, 29.0},
        ArcCase{"a lossy line", make_line('0', 40, 60, 0.8, 0.2), {0.5, 0.3}},
        ArcCase{"a line lossy enough to reach tanh 1 half way",
                make_line('0', 300, 75, 0.7, 6),
                {0.5, 0.5}},
        ArcCase{"a line with so much gain that tanh is -1",
                make_line('0', 300, 75, 0.7, -25),
                {0.5, 0.5}},
        ArcCase{
            "a quarter-wave shorted stub in shunt", make_line('4', 7.4948, 50, 1.0), {0.2, 0.2}},
        ArcCase{"an open series stub", make_line('1', 3.3, 93, 0.84, 0.05), {0.6, 0.1}},
        ArcCase{"a shorted series stub", make_line('2', 1.3, 50, 0.66), {0.1, -0.2}},
        ArcCase{"an open shunt stub", make_line('3', 12.0, 35, 0.7), {-0.6, 0.1}},
        ArcCase{"velocity factor 0", make_line('0', 3, 50, 0.0), {0.3, 0.3}},
        ArcCase{"a line of 0 ohm", make_line('0', 3, 0, 0.66), {0.3, 0.3}},
        ArcCase{"a stub of 0 ohm", make_line('3', 3, 0, 0.66), {0.3, 0.3}},
        ArcCase{"an input that is not a number", make_lumped('L', 'S', 1), {NAN, 0.0}},
        ArcCase{"an unknown type", with_code(make_lumped('C', 'S', 10), 'Q', 'S'), {0.2, 0.3}},
        ArcCase{"no frequency", make_line('0', 3, 50, 0.66), {0.3, 0.3}, 0.0}));

TEST(Arc, FractionsRunFromOneNthToOne) {
    for (const int n : {-5, 0, 1, 3, 100, 250}) {
        const ArcFractions f = arc_fractions(n);
        // Counts of -5 and 0 become 1, so there is always a node; 250 becomes kMaxPointsPerArc.
        const int count = std::clamp(n, 1, kMaxPointsPerArc);
        EXPECT_EQ(f.count, count) << n;
        // Exact equality asks for p / count as one division; adding up 1 / count could drift and
        // miss 1 at the end.
        for (int p = 1; p <= count; ++p)
            EXPECT_EQ(f.t[static_cast<std::size_t>(p - 1)], static_cast<double>(p) / count) << n;
    }
}

}  // namespace
}  // namespace kalvero::rf
