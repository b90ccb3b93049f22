/*
 * Pins down how doubles and floats are rounded, read from text and written as text. Most tests run
 * a table of literal cases through one function, with the input streamed into the failure message.
 * Others check one function against another: read_number against read_number_prefix,
 * plain_number_text by reading its output back, and fixed_chars against std::to_chars. The
 * expected strings are exact down to padding spaces, since nudge_if_nine picks a character by its
 * position in the plain text. The tests share only three constants, so they can run in any order.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string_view>

namespace kalvero {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest finite double: the result expected when read_number meets a number too large to
// hold, and the longest text in the fixed_chars test.
constexpr double kMax = std::numeric_limits<double>::max();

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double v;
        double expected;
    };
    // 4503599627370497 is 2^52 + 1, where doubles have no fraction bits left. Rounding by adding
    // 0.5 and taking the floor would turn it into 2^52 + 2, so this row demands that whole numbers
    // come back untouched.
    const Case cases[] = {{0.5, 0},    {1.5, 2},       {2.5, 2},
                          {-0.5, -0},  {-1.5, -2},     {-2.5, -2},
                          {2.4999, 2}, {2.5001, 3},    {-2.6, -3},
                          {7, 7},      {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0}};
    // Zeros of either sign compare equal here, so the -0.5 row fixes the value 0 but not its sign.
    for (const Case& c : cases) EXPECT_EQ(round_half_even(c.v), c.expected) << c.v;
}

TEST(Rounding, Int16RefusesWhatCannotBeAnInteger) {
    struct Case {
        double v;
        std::optional<int> expected;
    };
    // The range is tested after rounding to even, which makes the two ends differ: 32767.5 goes to
    // 32768 and is refused, while -32768.5 goes to -32768 and is accepted. -32768.6 rounds to
    // -32769 and is refused.
    const Case cases[] = {{32767.4, 32767},
                          {32767.5, std::nullopt},
                          {-32768.5, -32768},
                          {-32768.6, std::nullopt},
                          {12.5, 12},
                          {13.5, 14},
                          {kNaN, std::nullopt},
                          {kInf, std::nullopt},
                          {-kInf, std::nullopt},
                          {1e10, std::nullopt},
                          {-0.4, 0}};
    for (const Case& c : cases) EXPECT_EQ(round_to_int16(c.v), c.expected) << c.v;
}

TEST(ReadNumber, LongestLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
        // The number of characters used. It separates a real zero ("0" gives value 0, length 1)
        // from text with no number at the front ("abc" gives value 0, length 0).
        std::size_t length;
    };
    // An exponent counts only once it has a digit: "2E+3" uses four characters, but "2e+" stops
    // after the 2 with length 1. A leading space or plus sign means no number at all, so callers
    // must strip a space before reading. The last row has an exponent padded with zeros, whose
    // digit count must not be mistaken for a large value.
    const Case cases[] = {
        {"", 0, 0},
        {"-", 0, 0},
        {".", 0, 0},
        {"-.", 0, 0},
        {"E5", 0, 0},
        {"e", 0, 0},
        {"abc", 0, 0},
        {" 5", 0, 0},
        {"+5", 0, 0},
        {"0", 0, 1},
        {"12-3", 12, 2},
        {"2.5e-2", 0.025, 6},
        {"2E", 2, 1},
        {"2E-", 2, 1},
        {"2e+", 2, 1},
        {"2E3", 2000, 3},
        {"2E+3", 2000, 4},
        {"-.125", -0.125, 5},
        {".5", 0.5, 2},
        {"5.", 5, 2},
        {"1.2.3", 1.2, 3},
        {"-0", 0, 2},
        {"145.5 ", 145.5, 5},
        {"1.5E+020", 1.5e20, 8},
        {"-2.5E-017", -2.5e-17, 9},
        {"12ab", 12, 2},
        {"3e-", 3, 1},
        {"1e00000000000000000000005", 1e5, 25},
    };
    for (const Case& c : cases) {
        const NumberRead r = read_number_prefix(c.text);
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.length, c.length) << c.text;
        EXPECT_DOUBLE_EQ(read_number(c.text), c.value) << c.text;
    }
}

TEST(ReadNumber, OutOfRangeExponentsGiveFiniteValues) {
    struct Case {
        const char* text;
        double value;
    };
    // The size is judged from digits and exponent together. "0.000001E310" is 1e-6 times 1e310, or
    // 1e304, though 310 alone is beyond a double; the long digit string is still too large after
    // its E-5. A zero stays 0 whatever its exponent. Too large gives the largest finite value with
    // the sign kept, and too small gives 0.
    const Case cases[] = {{"1E999", kMax},
                          {"-1E999", -kMax},
                          {"1E99999999999999999999", kMax},
                          {"0.000001E310", 1e304},  // still in range once the digits are counted
                          {"1E-999", 0},
                          {"-1E-999", 0},
                          {"0E999", 0},
                          {"123456789E-340", 0},  // below the smallest subnormal
                          {"100000000000000000000000000000000000000000000000000000000000000000000"
                           "000000000000000000000000000000000000000000000000000000000000000000000"
                           "000000000000000000000000000000000000000000000000000000000000000000000"
                           "000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000E-5",
                           kMax}};
    for (const Case& c : cases) {
        const double v = read_number(c.text);
        // Needed beside the comparison below: EXPECT_DOUBLE_EQ allows a few units in the last
        // place and takes infinity as a neighbour of the largest double, so an infinite result
        // would pass there.
        EXPECT_TRUE(std::isfinite(v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(FormatPicture, PicturesOfTheProgram) {
    struct Case {
        double v;
        const char* picture;
        const char* expected;
    };
    // A picture sets the width: "+" asks for a sign, which stands next to the first digit, and
    // "^^^^" for an exponent. With two places before the point the mantissa fills both, so 0.05
    // becomes +50.000E-03. A value that does not fit is written in full after a "%": 1234.5 needs
    // eight characters where "+###.##" has seven. Without a "+", a minus sign uses up a digit
    // place, so -1234567 overflows seven places. A three-digit exponent widens the text without a
    // "%".
    const Case cases[] = {
        {50, "+#.####^^^^", "+5.0000E+01"},
        {-50, "+#.####^^^^", "-5.0000E+01"},
        {0, "+#.####^^^^", "+0.0000E+00"},
        {0.00012345, "+#.####^^^^", "+1.2345E-04"},
        {9.99996, "+#.####^^^^", "+1.0000E+01"},  // rounding carries into the exponent
        {1e23, "+#.####^^^^", "+1.0000E+23"},
        {-1e23, "+#.####^^^^", "-1.0000E+23"},
        {9.9999e24, "+#.####^^^^", "+9.9999E+24"},
        {9.99999e24, "+#.####^^^^", "+1.0000E+25"},
        {1e150, "+#.####^^^^", "+1.0000E+150"},
        {1e-300, "+#.####^^^^", "+1.0000E-300"},
        {1.2345, "+#.###^^^^", "+1.234E+00"},  // 1.2345 is a little below the half
        {1.2355, "+#.##^^^^", "+1.24E+00"},
        {299.792, "+#.######^^^^", "+2.997920E+02"},
        {50, "+##.###^^^^", "+50.000E+00"},
        {0.05, "+##.###^^^^", "+50.000E-03"},
        {-7, "+##.###^^^^", "-70.000E-01"},
        {0, "+##.###^^^^", " +0.000E+00"},
        {5, "+###.##", "  +5.00"},
        {-123.456, "+###.##", "-123.46"},
        {0.004, "+###.##", "  +0.00"},
        {-0.004, "+###.##", "  +0.00"},  // rounds to zero: no minus sign
        {180, "+###.##", "+180.00"},
        {1234.5, "+###.##", "%+1234.50"},
        {-45.12346, "+###.####", " -45.1235"},
        {145.5, "#######.####", "    145.5000"},
        {50, "#######.####", "     50.0000"},
        {-145.5, "#######.####", "   -145.5000"},
        {0.25, "#######.####", "      0.2500"},
        {12345678, "#######.####", "%12345678.0000"},
        {-1234567, "#######.####", "%-1234567.0000"},
        {7, "#", "7"},
        {2.5, "#", "2"},
        {3.5, "#", "4"},
        {0.2, "#", "0"},
        {12, "#", "%12"},
        {-3, "#", "%-3"},
        {50, "+###.##", " +50.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_picture(c.v, c.picture), c.expected) << c.v << " " << c.picture;
}

TEST(FormatPicture, WidthIsThePictureWidthForEveryInRangeValue) {
    const char* pictures[] = {"+#.###^^^^",    "+#.##^^^^",    "+#.####^^^^",
                              "+#.######^^^^", "+##.###^^^^",  "+###.##",
                              "+###.####",     "#######.####", "#"};
    const double values[] = {0, 1, -1, 0.5, -0.5, 9.5, 3.14159, -2.71828, 0.001, 99, 8.7};
    for (const char* p : pictures)
        for (double v : values) {
            // 9.5 rounds to 10 and so overflows a single "#", while 8.7 rounds to 9 and still
            // fits.
            if (std::string_view(p) == "#" && (v < 0 || v >= 9.5))
                continue;  // needs a second position
            EXPECT_EQ(format_picture(v, p).size(), std::string_view(p).size()) << p << " " << v;
        }
}

// fixed_chars writes what std::to_chars writes, character for character: at random values of
// every size, at the exact halves (an odd multiple of 2^-(p+1) times 10^p ends on a 5 after
// the last place) and the doubles either side of them, at the edge of the fast range, and
// where it hands over to to_chars (zero's sign, negatives, more decimals, huge values).
TEST(FixedChars, WritesWhatToCharsWrites) {
    const auto expect_same = [](double v, int precision) {
        // Large enough for the longest output: the largest double has 309 digits before the point,
        // and a sign, the point and ten decimals bring it to about 321 characters.
        char want[400];
        char got[400];
        const auto w =
            std::to_chars(want, want + sizeof want, v, std::chars_format::fixed, precision);
        const auto g = fixed_chars(got, got + sizeof got, v, precision);
        // On failure this leaves only the lambda, before g.ptr is used to measure the text; the
        // loops around it go on.
        ASSERT_EQ(g.ec, std::errc{});
        EXPECT_EQ(std::string_view(got, static_cast<std::size_t>(g.ptr - got)),
                  std::string_view(want, static_cast<std::size_t>(w.ptr - want)))
            << std::hexfloat << v << " p=" << precision;
    };
    // The fixed seed repeats the same values on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937_64 rng(20);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 60);
    for (int i = 0; i < 200000; ++i) {
        const double v = std::ldexp(unit(rng), exponent(rng));
        expect_same(v, static_cast<int>(rng() % 11));
    }
    for (int p = 0; p <= 8; ++p) {
        for (int i = 0; i < 20000; ++i) {
            // With p = 1 and odd = 1, half is 1 / 2^2 = 0.25, exactly midway between 0.2 and 0.3.
            // Its lower neighbour must give 0.2 and its upper one 0.3, so a slip of one bit in the
            // scaling shows up. The odd numbers stay below four million, so each half is held
            // exactly.
            const auto odd = static_cast<double>(2 * (rng() % 2000000) + 1);
            const double half = std::ldexp(odd, -(p + 1));
            for (const double v : {half, std::nextafter(half, 0.0), std::nextafter(half, kInf)})
                expect_same(v, p);
        }
        // Here v times 10^p is about 2^50; the doubles on both sides are tried so that the switch
        // of method leaves no gap.
        const double edge = 0x1p50 / std::pow(10.0, p);
        for (const double v : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, kInf)})
            expect_same(v, p);
    }
    // Includes values that carry into a new digit, such as 9.99995 at three decimals giving
    // 10.000, and negatives that round to zero, where to_chars keeps the minus sign.
    for (const double v : {0.0, -0.0, -1.25, -1e-9, 5e-324, 1e300, kMax, 0.00005, 0.99995, 9.99995})
        for (int p = 0; p <= 10; ++p) expect_same(v, p);
}

TEST(FormatPicture, NonFiniteValuesGiveText) {
    // The text is set to the right within the picture's width, and infinity takes the sign. NAN
    // needs three places, so a single "#" marks it with "%" like any other overflow.
    EXPECT_EQ(format_picture(kInf, "+#.####^^^^"), "       +INF");
    EXPECT_EQ(format_picture(-kInf, "+###.##"), "   -INF");
    EXPECT_EQ(format_picture(kNaN, "#######.####"), "         NAN");
    EXPECT_EQ(format_picture(kNaN, "#"), "%NAN");
}

TEST(PlainNumberText, DoublePrecision) {
    struct Case {
        double v;
        const char* expected;
    };
    // The first character is a minus sign or a space, a space ends the text, and the zero before
    // the point is dropped. Up to 16 digits or decimal places are written plainly; beyond that
    // comes an exponent of at least three digits. 0.012345678901234567 rounded to 16 significant
    // digits still needs 17 places, so it takes the exponent form. Negative zero loses its sign.
    const Case cases[] = {
        {145.5, " 145.5 "},
        {50, " 50 "},
        {-0.125, "-.125 "},
        {0.25, " .25 "},
        {0, " 0 "},
        {-0.0, " 0 "},
        {1, " 1 "},
        {1.5e20, " 1.5E+020 "},
        {-2.5e-17, "-2.5E-017 "},
        {1e15, " 1000000000000000 "},    // 16 digits: still whole
        {1e16, " 1E+016 "},              // 17 digits
        {1e-16, " .0000000000000001 "},  // 16 places
        {1.5e-16, " 1.5E-016 "},         // 17 places
        {0.1, " .1 "},
        {1.0 / 3.0, " .3333333333333333 "},
        {2.0 / 3.0, " .6666666666666666 "},
        {0.012345678901234567, " 1.234567890123457E-002 "},  // 17 places once rounded
        {123456.789, " 123456.789 "},
        {-299.792, "-299.792 "},
        {9999999999999999.0, " 1E+016 "},  // rounds up to 17 digits
        // Whole numbers, the counters of a run among them.
        {5000, " 5000 "},
        {100, " 100 "},
        {-42, "-42 "},
        {999999999999999.0, " 999999999999999 "},
        {1e15, " 1000000000000000 "},
        {1234567890123456.0, " 1234567890123456 "},
        {1e16, " 1E+016 "},
        {-12345678901234567.0, "-1.234567890123457E+016 "},
        {1e300, " 1E+300 "},
        {5e-324, " 4.940656458412465E-324 "},
        {kMax, " 1.797693134862316E+308 "},
        {kNaN, " NAN "},
        {kInf, " INF "},
        {-kInf, "-INF "},
    };
    for (const Case& c : cases) EXPECT_EQ(plain_number_text(c.v), c.expected) << c.v;
}

TEST(PlainNumberText, ReadsBackToTheSameValue) {
    const double values[] = {
        145.5, -0.125, 1.5e20, -2.5e-17, 1.0 / 3.0, 299.792, 1e-300, 123456789012345.6, 0.1 + 0.2};
    for (double v : values) {
        const std::string text = plain_number_text(v);
        // The leading space has to go because read_number finds no number after one; the trailing
        // space simply ends the reading. The tolerance is there because 16 digits cannot tell some
        // doubles apart: 0.1 + 0.2 is written as .3.
        EXPECT_NEAR(read_number(std::string_view(text).substr(text[0] == ' ' ? 1 : 0)), v,
                    std::fabs(v) * 1e-15)
            << text;
    }
}

TEST(ShortestText, FewestDigitsThatReadBackExactly) {
    struct Case {
        double v;
        const char* expected;
    };
    // Unlike plain_number_text, this form keeps the sign of negative zero, the zero before the
    // point and as many as 17 digits. A NaN reads "nan" whatever its sign bit.
    const Case cases[] = {
        {14.2, "14.2"},
        {14.199999999999999, "14.2"},  // the same double
        {0.1 + 0.2, "0.30000000000000004"},
        {50, "50"},
        {-0.125, "-0.125"},
        {0, "0"},
        {-0.0, "-0"},
        {1e23, "1e+23"},
        {19.9 * 1e6, "19900000"},
        {5e-324, "5e-324"},
        {kMax, "1.7976931348623157e+308"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {kNaN, "nan"},
        {-kNaN, "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortest_text(c.v), c.expected) << c.v;
    for (const double v : {1.0 / 3.0, 2.0 / 7.0, 1234.5678901234567, 19900000.000000142, 1e-300}) {
        const std::string text = shortest_text(v);
        // Compared exactly, without a tolerance: the text must lead back to the very same double.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        // 23 is 17 digits, the point and a five-character exponent such as e-300; a minus sign
        // would add one more.
        EXPECT_LE(text.size(), 23u) << text;
    }
}

TEST(PlainNumberText, SinglePrecision) {
    struct Case {
        float v;
        const char* expected;
    };
    // The same layout with a limit of seven digits or places and a two-digit exponent: 1e-7 just
    // fits in seven places, while 1.5e-7 needs eight and turns to the exponent form.
    const Case cases[] = {
        {0.1f, " .1 "},
        {145.5f, " 145.5 "},
        {-0.125f, "-.125 "},
        {0.0f, " 0 "},
        {1.0f / 3.0f, " .3333333 "},
        {1234567.0f, " 1234567 "},
        {12345678.0f, " 1.234568E+07 "},
        {1e-7f, " .0000001 "},
        {1.5e-7f, " 1.5E-07 "},
        {299.792f, " 299.792 "},
        {9.999999e-1f, " .9999999 "},
        {3e38f, " 3E+38 "},
        {-2.5e-17f, "-2.5E-17 "},
    };
    for (const Case& c : cases) EXPECT_EQ(plain_number_text_single(c.v), c.expected) << c.v;
}

TEST(NudgeIfNine, LooksAtOneCharacterOfThePlainText) {
    struct Case {
        double v;
        int position;
        double expected;
    };
    // Positions count from 1 and include the sign place, so in " 123459 " the seventh character is
    // the last 9. Position 0 names no character and leaves the value alone.
    const Case cases[] = {
        {0.999999, 7, 0.999999 * 1.00002},  // " .999999 ": seventh character is 9
        {0.999989, 7, 0.999989},            // seventh is 8
        {0.99, 7, 0.99},                    // " .99 " is shorter than seven
        {12345.9, 7, 12345.9},              // seventh is "."
        {123459, 7, 123459 * 1.00002},
        {9, 2, 9 * 1.00002},
        {9, 0, 9},
        {kNaN, 2, kNaN},
    };
    for (const Case& c : cases) {
        const double got = nudge_if_nine(c.v, c.position, 1.00002);
        // NaN is unequal even to itself, so that row needs its own check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_DOUBLE_EQ(got, c.expected) << c.v;
    }
    // For this value, nudge_for_display must agree with position 7 and factor 1.00002.
    EXPECT_DOUBLE_EQ(nudge_for_display(0.999999), 0.999999 * 1.00002);
}

}  // namespace
}  // namespace kalvero
