/*
 * Checks the calculator's arithmetic on its own, without screen or keys. Tables of terms go
 * through apply_calc_operation, which answers with a status and, when that is ok, a complex value;
 * further tests take the conversion to rectangular form, the two angle functions and the magnitude
 * separately. Most values are compared with a small tolerance, and exactly where the result has to
 * be exact. Input out of range is expected to come back as a status or an empty optional, never as
 * an infinite number.
 */
#include "calculator/complex_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace kalvero {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The last member says how the pair is to be read: {3, 4, false} is 3 + 4i, {3, 4, true} is
// magnitude 3 at 4 degrees.
ComplexTerm rect(double re, double im) { return {re, im, false}; }
ComplexTerm polar(double magnitude, double degrees) { return {magnitude, degrees, true}; }

// Within a few units in the last place of the larger of 1 and the expected value.
::testing::AssertionResult close(double actual, double expected) {
    // Absolute up to 1 and relative above: an expected 0 accepts the 1e-16 or so left by the
    // cosine of 90 degrees, and an expected 1e154 accepts a difference of 1e141.
    const double tolerance = 1e-13 * std::max(1.0, std::fabs(expected));
    // A NaN makes this comparison false and so ends as a failure.
    if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

struct OperationCase {
    const char* name;
    char operation;
    ComplexTerm first;
    // 'E' and 'L' work on the first term alone; the 7 + 7i given with several of them must leave
    // no trace in the result.
    ComplexTerm second;
    // Refused means that the operation has no value for these terms, a zero divisor or the
    // logarithm of 0. Fault means an overflow or a term that is not finite. Unchanged means that
    // the character is no operation. Underflow is no fault: exp of -1000 is ok and 0.
    CalcStatus status;
    Complex expected;  // for ok only
};

// Expected values worked out by hand or with an independent complex library; the logarithm's
// argument is taken in 0 .. 2 pi.
const OperationCase kOperations[] = {
    {"sum", '+', rect(1, 2), rect(3, -5), CalcStatus::ok, {4, -3}},
    {"difference", '-', rect(1, 2), rect(3, -5), CalcStatus::ok, {-2, 7}},
    {"3+4i times i", '*', rect(3, 4), rect(0, 1), CalcStatus::ok, {-4, 3}},
    {"quotient", '/', rect(1, 2), rect(3, -4), CalcStatus::ok, {-0.2, 0.4}},
    {"quotient undoes the product", '/', rect(-4, 3), rect(0, 1), CalcStatus::ok, {3, 4}},
    {"division by zero", '/', rect(1, 2), rect(0, 0), CalcStatus::refused, {}},
    {"division by a zero polar term", '/', rect(1, 2), polar(0, 30), CalcStatus::refused, {}},
    {"exp of 0", 'E', rect(0, 0), rect(7, 7), CalcStatus::ok, {1, 0}},
    {"exp takes the imaginary part in radians",
     'E',
     rect(2, 1),
     rect(7, 7),
     CalcStatus::ok,
     {3.992324048441272, 6.217676312367968}},
    {"exp of 1000 overflows", 'E', rect(1000, 0), rect(0, 0), CalcStatus::fault, {}},
    {"exp of -1000 underflows to 0", 'E', rect(-1000, 0), rect(0, 0), CalcStatus::ok, {0, 0}},
    {"ln of -1", 'L', rect(-1, 0), rect(7, 7), CalcStatus::ok, {0, kPi}},
    {"ln of 0", 'L', rect(0, 0), rect(7, 7), CalcStatus::refused, {}},
    {"ln in the fourth quadrant",
     'L',
     rect(1, -1),
     rect(0, 0),
     CalcStatus::ok,
     {0.34657359027997264, 2 * kPi - kPi / 4}},
    {"ln of -2i", 'L', rect(0, -2), rect(0, 0), CalcStatus::ok, {std::log(2.0), 1.5 * kPi}},
    {"ln of a polar unit at 90 degrees",
     'L',
     polar(1, 90),
     rect(0, 0),
     CalcStatus::ok,
     {0, kPi / 2}},
    {"polar terms multiply their magnitudes",
     '*',
     polar(2, 90),
     polar(3, 180),
     CalcStatus::ok,
     {0, -6}},
    {"polar term at a negative phase",
     '+',
     polar(2, -60),
     rect(0, 0),
     CalcStatus::ok,
     {1, -std::sqrt(3.0)}},
    {"product overflows", '*', rect(1e200, 0), rect(1e200, 0), CalcStatus::fault, {}},
    {"product overflows in its imaginary part only",
     '*',
     rect(1, 1e200),
     rect(1e200, 0),
     CalcStatus::fault,
     {}},
    {"sum overflows", '+', rect(1.7e308, 0), rect(1.7e308, 0), CalcStatus::fault, {}},
    {"quotient overflows", '/', rect(1e300, 0), rect(1e-10, 0), CalcStatus::fault, {}},
    {"divisor's squares overflow", '/', rect(1, 0), rect(1e200, 0), CalcStatus::fault, {}},
    {"ln's squares overflow", 'L', rect(1e200, 0), rect(0, 0), CalcStatus::fault, {}},
    {"a term that is not a number", '+', rect(kNaN, 0), rect(0, 0), CalcStatus::fault, {}},
    {"an infinite polar term", 'E', rect(0, 0), polar(kInf, 0), CalcStatus::fault, {}},
    {"unknown operation", '?', rect(1, 2), rect(3, 4), CalcStatus::unchanged, {}},
    {"lower-case e is no operation", 'e', rect(1, 2), rect(3, 4), CalcStatus::unchanged, {}},
};

TEST(CalcOperation, GivesTheResultOrSaysWhyNot) {
    for (const OperationCase& c : kOperations) {
        SCOPED_TRACE(c.name);
        // A quotient by hand: (1 + 2i) / (3 - 4i) = (1 + 2i)(3 + 4i) / 25 = (-5 + 10i) / 25 = -0.2
        // + 0.4i. Intermediate values count as well: 1 / 1e200 would fit a double, but the
        // divisor's square, 1e400, does not, so the outcome is a fault. Both terms must be finite
        // even for 'E', which does not use the second.
        const CalcOutcome out = apply_calc_operation(c.operation, c.first, c.second);
        // A wrong status ends the whole test, so the cases after it are not run.
        ASSERT_EQ(static_cast<int>(out.status), static_cast<int>(c.status));
        // Without ok there is no value to compare, and the expected one is just a blank.
        if (c.status != CalcStatus::ok) continue;
        EXPECT_TRUE(close(out.value.re, c.expected.re));
        EXPECT_TRUE(close(out.value.im, c.expected.im));
    }
}

TEST(CalcOperation, LogarithmOfMinusOneIsPiInFullPrecision) {
    const CalcOutcome out = apply_calc_operation('L', rect(-1, 0), rect(0, 0));
    ASSERT_EQ(out.status, CalcStatus::ok);
    EXPECT_EQ(out.value.re, 0.0);
    // Equal to the last bit, where the table's own case for -1 would accept a difference.
    EXPECT_EQ(out.value.im, kPi);
}

TEST(CalcTerms, PolarTermsConvertAndChangingTheFormDoesNotConvertTheNumbers) {
    const auto r = rectangular(rect(3, 4));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->re, 3.0);
    EXPECT_EQ(r->im, 4.0);
    // The same two numbers read as magnitude 3 at 4 degrees.
    const auto p = rectangular(polar(3, 4));
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(close(p->re, 2.9926921507794724));
    EXPECT_TRUE(close(p->im, 0.2092694212323759));
    // One part that is not finite is enough to give no value, in either form.
    EXPECT_FALSE(rectangular(polar(kNaN, 0)).has_value());
    EXPECT_FALSE(rectangular(rect(0, -kInf)).has_value());
}

struct AngleCase {
    Complex z;
    // From 0 up to but not including 360. For 1 - i the angle of -45 becomes 315.
    double degrees;
    // From 0 to 2 pi with both ends possible: for 1 - 1e-20i, taking 1e-20 from 2 pi is lost in
    // rounding and leaves 2 pi itself.
    double radians;
};

const AngleCase kAngles[] = {
    {{1, 0}, 0, 0},
    {{1, 1}, 45, kPi / 4},
    {{0, 1}, 90, kPi / 2},
    {{-1, 1}, 135, 3 * kPi / 4},
    {{-1, 0}, 180, kPi},
    {{-1, -1}, 225, 5 * kPi / 4},
    {{0, -1}, 270, 3 * kPi / 2},
    {{1, -1}, 315, 7 * kPi / 4},
    {{-4, 3}, 143.13010235415598, kPi - std::atan(0.75)},
    // Just below the positive real axis the phase comes to exactly 360 and shows as 0; the
    // logarithm's argument keeps 2 pi.
    {{1, -1e-20}, 0, 2 * kPi},
    // A quotient im / re beyond the double range still gives the quarter turn.
    {{1e-300, 1}, 90, kPi / 2},
    {{-1e-300, 1}, 90, kPi / 2},
    {{1e-300, -1}, 270, 3 * kPi / 2},
};

TEST(CalcAngles, FollowTheQuadrants) {
    for (const AngleCase& c : kAngles) {
        // to_string prints six decimals, so a part of 1e-300 appears as 0.000000 and looks like
        // the case with a true zero.
        SCOPED_TRACE(std::to_string(c.z.re) + " " + std::to_string(c.z.im));
        EXPECT_TRUE(close(calc_phase_degrees(c.z), c.degrees));
        EXPECT_TRUE(close(calc_argument_radians(c.z), c.radians));
    }
    // Zero has no direction; its phase is defined as 0.
    EXPECT_EQ(calc_phase_degrees({0, 0}), 0.0);
}

TEST(CalcMagnitude, OverflowingSquaresGiveNoMagnitude) {
    EXPECT_EQ(calc_magnitude({3, -4}), 5.0);
    EXPECT_EQ(calc_magnitude({0, 0}), 0.0);
    // The square, 1e308, is still below the largest double of about 1.8e308. With 2e154 it would
    // be 4e308, so the next two checks expect no magnitude, whichever part is the large one.
    const auto big = calc_magnitude({-1e154, 0});
    ASSERT_TRUE(big.has_value());
    EXPECT_TRUE(close(*big, 1e154));
    EXPECT_FALSE(calc_magnitude({2e154, 0}).has_value());
    EXPECT_FALSE(calc_magnitude({1, 2e154}).has_value());
}

}  // namespace
}  // namespace kalvero
