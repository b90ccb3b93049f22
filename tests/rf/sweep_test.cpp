// The sweep path against the straightforward evaluation of the same ladder, one frequency at a
// time: both give the same reflection coefficient to rounding, at every frequency and in order.
#include "rf/sweep.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "rf/rf.h"
#include "support/elements.h"
#include "support/random_ladder.h"
#include "support/sweep_ladder.h"

namespace kalvero::rf {
namespace {

using testing::make_line;
using testing::make_lumped;
using testing::make_transformer;
using testing::with_code;

// Both routes are given this same reference impedance, so a difference between them comes from the
// evaluation alone.
constexpr double kZ0 = 50.0;

// Within 1e-12 of the reference relative to its size, or 1e-13 absolutely near zero.
::testing::AssertionResult agrees(Complex got, Complex want) {
    // The two limits meet at a size of 0.1; a reference of size 0.5 allows 5e-13. A NaN in the
    // result fails the comparison below, so it never counts as agreement.
    const double tolerance = std::max(1e-13, 1e-12 * std::hypot(want.re, want.im));
    const double diff = std::hypot(got.re - want.re, got.im - want.im);
    if (diff <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << got.re << " " << got.im << ", want " << want.re << " " << want.im
           << " (|difference| " << diff << ")";
}

// The ladder is prepared once and then evaluated for the whole list. The output is sized
// beforehand because the sweep writes into the slots it is handed, one for each frequency.
std::vector<Complex> swept(const std::array<Element, kElementSlots>& ladder, int count,
                           Complex start, const std::vector<double>& fo) {
    const SweepLadder prepared = prepare_sweep(ladder, count, start, kZ0, kDefaultLightSpeed);
    std::vector<Complex> out(fo.size());
    sweep_end_gamma(prepared, fo, out);
    return out;
}

// The reference route: the full ladder is evaluated afresh for a single frequency, with the same
// impedance and light speed as the sweep.
Complex one_by_one(const std::array<Element, kElementSlots>& ladder, int count, Complex start,
                   double fo) {
    return ladder_end_gamma(ladder, count, start, {kZ0, fo, kDefaultLightSpeed});
}

// A fixed number from outside both routes. The other tests compare one route with the other, so an
// error common to both would pass them but not this one.
TEST(Sweep, LadderEndAt1MHzMatchesTheStraightLineMeasuringLoop) {
    // The value the measuring loop beside the benchmark prints for the same ladder.
    const std::vector<Complex> g =
        swept(testing::sweep_ladder(), 8, testing::sweep_load_gamma(), {1.0});
    // The expected values carry twelve decimals, so their own rounding, at most 5e-13, fits inside
    // the tolerance.
    EXPECT_NEAR(g[0].re, -0.941362647734, 1e-12);
    EXPECT_NEAR(g[0].im, 0.337396451048, 1e-12);
}

TEST(Sweep, RandomLaddersAgreeWithTheStepByStepEvaluationAtEveryFrequency) {
    // The fixed seed gives the same ladders on each run, so a failing trial number can be
    // reproduced.
    std::mt19937 rng(11);
    // 37 frequencies: whole blocks and a short one, spread out of order.
    std::vector<double> fo;
    // 17 and 37 have no common factor, so k * 17 % 37 takes each value from 0 to 36 once. The
    // frequencies cover 1 to 30 MHz in jumps: 1, 14.69, 28.39, 12.28 and so on.
    for (int k = 0; k < 37; ++k) fo.push_back(1.0 + 29.0 * ((k * 17) % 37) / 36.0);
    for (int trial = 0; trial < 300; ++trial) {
        const testing::RandomLadder r = testing::random_ladder(rng);
        const std::vector<Complex> g = swept(r.elements, r.count, r.start, fo);
        for (std::size_t j = 0; j < fo.size(); ++j)
            EXPECT_TRUE(agrees(g[j], one_by_one(r.elements, r.count, r.start, fo[j])))
                << "trial " << trial << " fo " << fo[j];
    }
}

// Each case one element from a start point, at frequencies where its limits show.
struct SingularCase {
    // Names the case in test output.
    const char* what;
    Element element;
    Complex start;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name
// instead of dumping the struct's bytes.
void PrintTo(const SingularCase& c, std::ostream* os) { *os << c.what; }

class SweepSingular : public ::testing::TestWithParam<SingularCase> {};

// Runs the element alone and then with an inductor behind it, so that the value a guard leaves at
// the node is also checked as the input of a further step.
TEST_P(SweepSingular, TakesTheSameGuardsAsTheStepByStepEvaluation) {
    const SingularCase& c = GetParam();
    // Elements are laid from slot 1 on; slot 0 keeps its default.
    std::array<Element, kElementSlots> ladder{};
    ladder[1] = c.element;
    ladder[2] = make_lumped('L', 'S', 0.3);  // a second element after the guarded node
    const std::vector<double> fo{0.5, 1.0, 7.3, 14.2, 29.9};
    for (int count : {1, 2}) {
        const std::vector<Complex> g = swept(ladder, count, c.start, fo);
        for (std::size_t j = 0; j < fo.size(); ++j) {
            const Complex want = one_by_one(ladder, count, c.start, fo[j]);
            // A reference that is not finite can't be held to a tolerance. For those, each
            // component only has to be NaN in both routes or in neither.
            if (std::isfinite(want.re) && std::isfinite(want.im)) {
                EXPECT_TRUE(agrees(g[j], want)) << count << " elements, fo " << fo[j];
            } else {
                EXPECT_EQ(std::isnan(g[j].re), std::isnan(want.re)) << fo[j];
                EXPECT_EQ(std::isnan(g[j].im), std::isnan(want.im)) << fo[j];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SweepSingular,
    ::testing::Values(
        SingularCase{"series 0 pF: the open point", make_lumped('C', 'S', 0.0), {0.2, 0.1}},
        SingularCase{"shunt 0 uH: the short point", make_lumped('L', 'P', 0.0), {0.2, 0.1}},
        SingularCase{"shunt Z of 0 ohm", make_lumped('Z', 'P', 0.0, 0.0), {-0.3, 0.4}},
        SingularCase{"series Z from the open point", make_lumped('Z', 'S', 10, 5), {1.0, 0.0}},
        SingularCase{"shunt C from the short point", make_lumped('C', 'P', 47), {-1.0, 0.0}},
        SingularCase{"transformer", make_transformer(2.5), {0.4, -0.5}},
        SingularCase{
            "a line so lossy that tanh is 1", make_line('0', 300, 75, 0.7, 25), {0.5, 0.5}},
        SingularCase{"a line with so much gain that tanh is -1",
                     make_line('0', 300, 75, 0.7, -25),
                     {0.5, 0.5}},
        SingularCase{"a long lossy open stub", make_line('3', 900, 60, 0.9, 10), {0.1, -0.2}},
        SingularCase{"shorted series stub", make_line('2', 1.3, 50, 0.66), {0.1, -0.2}},
        SingularCase{"open shunt stub, lossy", make_line('3', 3.1, 93, 0.84, 0.05), {0.6, 0.1}},
        SingularCase{"velocity factor 0", make_line('0', 3, 50, 0.0), {0.3, 0.3}},
        SingularCase{"a line of 0 ohm", make_line('0', 3, 0, 0.66), {0.3, 0.3}},
        SingularCase{"an unknown type", with_code(make_lumped('C', 'S', 10), 'Q', 'S'), {1, 0}},
        SingularCase{"a lumped element in cascade",
                     with_code(make_lumped('L', 'S', 1), 'L', '0'),
                     {0.2, 0.2}}));

// Lengths 0 to 19 exercise the empty list, short lists and different remainders after whole
// blocks. The frequencies fall from 30 MHz in steps of 1.5, so results written in the wrong order
// would show.
TEST(Sweep, EveryLengthOfFrequencyListComesBackInOrder) {
    const auto ladder = testing::sweep_ladder();
    for (std::size_t n = 0; n <= 19; ++n) {
        std::vector<double> fo;
        for (std::size_t j = 0; j < n; ++j) fo.push_back(30.0 - 1.5 * static_cast<double>(j));
        const SweepLadder prepared =
            prepare_sweep(ladder, 8, testing::sweep_load_gamma(), kZ0, kDefaultLightSpeed);
        // One slot more than asked for: it must be left as it was.
        std::vector<Complex> out(n + 1, Complex{7.0, 7.0});
        // The span leaves out the last slot of the vector, which the exact comparison after the
        // loop then checks.
        sweep_end_gamma(prepared, fo, std::span(out).first(n));
        for (std::size_t j = 0; j < n; ++j)
            EXPECT_TRUE(agrees(out[j], one_by_one(ladder, 8, testing::sweep_load_gamma(), fo[j])))
                << n << " frequencies, number " << j;
        EXPECT_EQ(out[n], (Complex{7.0, 7.0})) << n;
    }
}

// The sweep receives the raw count and the reference a clamped one: -3 must behave as 0, and 12 as
// 8.
TEST(Sweep, CountIsHeldToTheElementsGiven) {
    const auto ladder = testing::sweep_ladder();
    const Complex start = testing::sweep_load_gamma();
    for (int count : {-3, 0, 3, 8, 12}) {
        const int used = std::clamp(count, 0, 8);
        EXPECT_TRUE(
            agrees(swept(ladder, count, start, {9.0})[0], one_by_one(ladder, used, start, 9.0)))
            << count;
    }
    // With no elements the result is still the start point after its nudge, not the start point
    // itself. The match is exact, since no ladder arithmetic follows.
    EXPECT_EQ(swept(ladder, 0, start, {9.0})[0], nudge_node_input(start));
}

}  // namespace
}  // namespace kalvero::rf
