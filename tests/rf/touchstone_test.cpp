// One-port Touchstone files as measured loads: what each file reads as, or the line and the
// reason it is refused for; the load between and beyond its points, renormalised.
#include "rf/touchstone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kalvero::rf {
namespace {

// 2 + j1 normalised: Γ = (1 + j) / (3 + j).
constexpr Complex kGammaOfTwoPlusJ{0.4, 0.2};
// Γ of a normalised admittance y is (1 - y) / (1 + y), so y = 0.5 gives 0.5 / 1.5. The version 2
// row reaches the same y from 0.01 siemens times 50 ohm.
constexpr double kThird = 1.0 / 3.0;

const std::string kV2Head = "[Version] 2.0\n# MHz Z RI R 75\n[Number of Ports] 1\n";

// One file text with its expected outcome. A row describes either an accepted load or a refusal,
// and which of the two follows from whether points is empty, so an accepted row must list at least
// one point.
struct ParseCase {
    const char* name;
    // A std::string rather than a literal, because many rows join a shared head and their own
    // lines at run time.
    std::string text;
    // Either the load it reads as...
    double reference_ohm;
    // Frequencies are in MHz whatever unit the file uses, and Γ is in rectangular form: 1 GHz with
    // magnitude 0.5 at 90 degrees is expected as 1000 and j0.5.
    std::vector<MeasuredPoint> points;
    // ...or, when points is empty, the line and the fault it is refused for.
    TouchstoneError error;
    // The port whose Γ is wanted. These last fields have defaults so that plain one-port rows can
    // stop at the error. Asking a one-port for port 2 is refused at the line that reveals the port
    // count: the first data line in version 1, the [Number of Ports] line in version 2.
    int port = 1;  // read at
    int ports = 1;
    // For the port read, one impedance for each point; empty when the data are at the common
    // reference.
    std::vector<Complex> port_impedances = {};
};

const std::string kNotRenormalised = "!Data is not renormalized\n# GHZ S MA\n";

// The two-port Z rows close the other port with its reference. For Z 2, 1, 1, 3 normalised, port 1
// sees 2 - 1 * 1 / (3 + 1) = 1.75, so Γ is 0.75 / 2.75 = 3/11; port 2 sees 3 - 1 / (2 + 1) = 8/3,
// so 5/11. With a reference for each port, port 2 of 100, 50, 150 ohm sees 150 - 50 * 50 / (100 +
// 50) = 133.3 ohm, and against 75 that is 0.28. In dB rows the magnitude is 10^(dB / 20), so -20
// dB at 180 degrees is -0.1.
const ParseCase kParseCases[] = {
    {"defaults are GHz S MA R 50",
     "1 0.5 90\n2.5 0.25 180\n",
     50.0,
     {{1000.0, {0.0, 0.5}}, {2500.0, {-0.25, 0.0}}},
     {}},
    {"option line with only some fields", "# MHz\n10 0.5 -90\n", 50.0, {{10.0, {0.0, -0.5}}}, {}},
    {"DB line",
     "# MHz S DB R 50\n10 -20 180\n20 0 90\n",
     50.0,
     {{10.0, {-0.1, 0.0}}, {20.0, {0.0, 1.0}}},
     {}},
    {"Hz and kHz", "# Hz S RI\n1000000 0.1 0.2\n# kHz\n", 50.0, {{1.0, {0.1, 0.2}}}, {}},
    {"kHz", "# KHZ RI\n2500 0.1 0.2\n", 50.0, {{2.5, {0.1, 0.2}}}, {}},
    {"version 1 Z data are normalised to R",
     "# MHz Z RI R 75\n10 2 1\n",
     75.0,
     {{10.0, kGammaOfTwoPlusJ}},
     {}},
    {"version 1 Y data are normalised to R",
     "# MHz Y RI R 50\n10 0.5 0\n",
     50.0,
     {{10.0, {kThird, 0.0}}},
     {}},
    {"version 2 Z data are in ohm",
     kV2Head + "[Number of Frequencies] 1\n[Network Data]\n10 150 75\n[End]\n",
     75.0,
     {{10.0, kGammaOfTwoPlusJ}},
     {}},
    {"version 2 Y data are in siemens",
     "[Version] 2.0\n# MHz Y RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n"
     "[Network Data]\n10 0.01 0\n[End]\n",
     50.0,
     {{10.0, {kThird, 0.0}}},
     {}},
    {"version 2 [Reference] overrides R",
     "[Version] 2.0\n# MHz Z RI R 50\n[Number of Ports] 1\n[Reference] 75\n"
     "[Number of Frequencies] 1\n[Network Data]\n10 150 75\n[End]\n",
     75.0,
     {{10.0, kGammaOfTwoPlusJ}},
     {}},
    {"version 2 [Reference] on the next line, keywords in any case",
     "[version] 2.1\n# MHz Z RI R 50\n[NUMBER OF PORTS] 1\n[Reference]\n 75\n"
     "[Number of  Frequencies] 2\n[Matrix Format] Full\n[Network Data]\n10 150 75\n20 75 0\n"
     "[end]\n",
     75.0,
     {{10.0, kGammaOfTwoPlusJ}, {20.0, {0.0, 0.0}}},
     {}},
    {"indented lower-case option line, comments, CR LF",
     "! measured at the bench\r\n\r\n   \t# mhz s ri r 50 ! the options\r\n"
     "10 0.1 -0.2 ! first point\r\n\r\n  20\t0.3 0.4\r\n",
     50.0,
     {{10.0, {0.1, -0.2}}, {20.0, {0.3, 0.4}}},
     {}},
    {"lone CR line ends",
     "# MHz S RI\r10 0.1 0.2\r20 0.3 0.4",
     50.0,
     {{10.0, {0.1, 0.2}}, {20.0, {0.3, 0.4}}},
     {}},
    {"only the first option line counts",
     "# MHz S RI R 50\n# GHz Z MA R 75\n10 0.1 0.2\n",
     50.0,
     {{10.0, {0.1, 0.2}}},
     {}},
    {"an option line after the data is not the first",
     "10 0.5 0\n# MHz RI\n20 0.5 0\n",
     50.0,
     {{10000.0, {0.5, 0.0}}, {20000.0, {0.5, 0.0}}},
     {}},
    {"signed and exponent numbers",
     "# MHz S RI\n+1e1 -.25 +2.5E-1\n",
     50.0,
     {{10.0, {-0.25, 0.25}}},
     {}},

    {"falling frequencies",
     "# MHz S RI\n10 0 0\n20 0 0\n\n15 0 0\n",
     0.0,
     {},
     {5, TouchstoneFault::frequency_order}},
    {"a repeated frequency",
     "# MHz S RI\n10 0 0\n10 0 0\n",
     0.0,
     {},
     {3, TouchstoneFault::frequency_order}},
    {"version 2 with fewer points than it says",
     kV2Head + "[Number of Frequencies] 3\n[Network Data]\n10 50 0\n20 50 0\n[End]\n",
     0.0,
     {},
     {8, TouchstoneFault::frequency_count}},
    {"version 2 with more points than it says",
     kV2Head + "[Number of Frequencies] 1\n[Network Data]\n10 50 0\n20 50 0\n[End]\n",
     0.0,
     {},
     {7, TouchstoneFault::frequency_count}},
    {"version 2 without [End]",
     kV2Head + "[Number of Frequencies] 2\n[Network Data]\n10 50 0\n20 50 0\n! the end\n",
     0.0,
     {},
     {8, TouchstoneFault::missing_end}},
    {"version 2 with a line after [End]",
     kV2Head + "[Number of Frequencies] 1\n[Network Data]\n10 50 0\n[End]\n20 50 0\n",
     0.0,
     {},
     {8, TouchstoneFault::unexpected_line}},
    {"version 2 data before [Network Data]",
     kV2Head + "10 50 0\n",
     0.0,
     {},
     {4, TouchstoneFault::unexpected_line}},
    {"version 2 without [Number of Frequencies]",
     kV2Head + "[Network Data]\n10 50 0\n[End]\n",
     0.0,
     {},
     {4, TouchstoneFault::missing_keyword}},
    {"version 2 of three ports",
     "[Version] 2.0\n[Number of Ports] 3\n",
     0.0,
     {},
     {2, TouchstoneFault::not_one_port}},
    {"version 3", "[Version] 3.0\n", 0.0, {}, {1, TouchstoneFault::version}},
    {"an unknown keyword", kV2Head + "[Colour] blue\n", 0.0, {}, {4, TouchstoneFault::keyword}},
    {"a keyword in a version 1 file",
     "# MHz\n[Number of Ports] 1\n",
     0.0,
     {},
     {2, TouchstoneFault::keyword}},
    {"a bad [Reference]", kV2Head + "[Reference] -50\n", 0.0, {}, {4, TouchstoneFault::reference}},
    {"an unknown option field",
     "# MHz S RI Q\n10 0 0\n",
     0.0,
     {},
     {1, TouchstoneFault::option_line}},
    {"a reference of 0", "# MHz S RI R 0\n10 0 0\n", 0.0, {}, {1, TouchstoneFault::option_line}},
    // A two-port: port 1 or 2, the other terminated in its reference.
    {"a two-port's port 1",
     "# MHz S RI R 50\n10 0.1 0.2 0.9 0 0.8 0 0.3 0.4\n20 0.5 0.6 0.9 0 0.8 0 0.7 0.8\n",
     50.0,
     {{10.0, {0.1, 0.2}}, {20.0, {0.5, 0.6}}},
     {},
     1,
     2},
    {"a two-port's port 2, its noise data passed over",
     "# MHz S RI R 50\n10 0.1 0.2 0.9 0 0.8 0 0.3 0.4\n20 0.5 0.6 0.9 0 0.8 0 0.7 0.8\n"
     "! noise\n5 0.5 0 134.27 0.1159\n10 1 0 134.27 0.1159\n",
     50.0,
     {{10.0, {0.3, 0.4}}, {20.0, {0.7, 0.8}}},
     {},
     2,
     2},
    {"a two-port of Z normalised to R",
     "# MHz Z RI R 50\n10 2 0 1 0 1 0 3 0\n",
     50.0,
     {{10.0, {3.0 / 11.0, 0.0}}},
     {},
     1,
     2},
    {"its port 2",
     "# MHz Z RI R 50\n10 2 0 1 0 1 0 3 0\n",
     50.0,
     {{10.0, {5.0 / 11.0, 0.0}}},
     {},
     2,
     2},
    {"a two-port of Y normalised to R",
     "# MHz Y RI R 50\n10 0.5 0 -0.25 0 -0.25 0 0.5 0\n",
     50.0,
     {{10.0, {0.8125 / 2.1875, 0.0}}},
     {},
     1,
     2},
    {"a version 2 two-port of Z in ohm, a reference for each port, the lower triangle",
     "[Version] 2.0\n# MHz Z RI\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
     "[Reference] 50 75\n[Number of Frequencies] 1\n[Matrix Format] Lower\n[Network Data]\n"
     "10 100 0 50 0 150 0\n[End]\n",
     75.0,
     {{10.0, {0.28, 0.0}}},
     {},
     2,
     2},
    {"a version 2 two-port's noise data",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Number of Frequencies] 1\n"
     "[Number of Noise Frequencies] 1\n[Network Data]\n10 0.1 0.2 0 0 0 0 0.3 0.4\n"
     "[Noise Data]\n10 1 0.5 90 0.1\n[End]\n",
     50.0,
     {{10.0, {0.1, 0.2}}},
     {},
     1,
     2},
    {"port 2 of a one-port", "# MHz S RI\n10 0 0\n", 0.0, {}, {2, TouchstoneFault::no_port}, 2},
    {"port 2 of a version 2 one-port",
     kV2Head + "[Number of Frequencies] 1\n",
     0.0,
     {},
     {3, TouchstoneFault::no_port},
     2},
    {"a two-port point with three pairs",
     "# MHz S RI\n10 0 0 1 0 1 0 0 0\n20 0 0 1 0 1 0\n",
     0.0,
     {},
     {3, TouchstoneFault::point_values}},
    {"a complex reference",
     "# GHz S RI R (50+50j)\n1 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n",
     0.0,
     {},
     {1, TouchstoneFault::complex_reference}},
    {"a complex [Reference]",
     "[Version] 2.0\n[Number of Ports] 1\n[Reference] 50+50j\n",
     0.0,
     {},
     {3, TouchstoneFault::complex_reference}},

    // Field-solver exports: data not renormalised, each point at the port impedance given
    // after it.
    {"port impedances of data not renormalised",
     kNotRenormalised + "! Port[1] = p1:1\n500 0.5 0\n! Gamma  0 6467\n! Port Impedance  376.4 0\n"
                        "\n500.625 0.5 90\n! Gamma  0 6488\n! Port Impedance 375.6 -0.5 !\n",
     50.0,
     {{500000.0, {0.5, 0.0}}, {500625.0, {0.0, 0.5}}},
     {},
     1,
     1,
     {{376.4, 0.0}, {375.6, -0.5}}},
    {"a two-port's port impedances, port 2",
     kNotRenormalised + "75 0.1 0 0.9 0 0.9 0 0.2 0\n! Port Impedance  49.69 -0.11 49.63 -0.12\n"
                        "76 0.1 0 0.9 0 0.9 0 0.2 0\n! Port Impedance  49.68 -0.11 49.62 -0.13\n",
     50.0,
     {{75000.0, {0.2, 0.0}}, {76000.0, {0.2, 0.0}}},
     {},
     2,
     2,
     {{49.63, -0.12}, {49.62, -0.13}}},
    {"port impedances of data that say nothing of renormalising are only comments",
     "# GHZ S MA\n500 0.5 0\n! Port Impedance  376.4 0\n",
     50.0,
     {{500000.0, {0.5, 0.0}}},
     {}},
    {"a point without its port impedance",
     kNotRenormalised + "500 0.5 0\n! Port Impedance  376.4 0\n501 0.5 0\n502 0.5 0\n",
     0.0,
     {},
     {6, TouchstoneFault::port_impedance}},
    {"the last point without its port impedance",
     kNotRenormalised + "500 0.5 0\n! Port Impedance  376.4 0\n501 0.5 0\n",
     0.0,
     {},
     {5, TouchstoneFault::port_impedance}},
    {"a port impedance without its imaginary part",
     kNotRenormalised + "500 0.5 0\n! Port Impedance  376.4\n",
     0.0,
     {},
     {4, TouchstoneFault::port_impedance}},
    {"a port impedance of no resistance",
     kNotRenormalised + "500 0.5 0\n! Port Impedance  0 50\n",
     0.0,
     {},
     {4, TouchstoneFault::port_impedance}},
    {"a point without its second value",
     "# MHz S RI\n10 0.5\n",
     0.0,
     {},
     {2, TouchstoneFault::point_values}},
    {"a word among the numbers",
     "# MHz S RI\n10 0.5 0\n20 0.5 abc\n",
     0.0,
     {},
     {3, TouchstoneFault::number}},
    {"a value that is not finite", "# MHz S RI\n10 nan 0\n", 0.0, {}, {2, TouchstoneFault::number}},
    {"Z data on the point that has no Γ",
     "# MHz Z RI\n10 -1 0\n",
     0.0,
     {},
     {2, TouchstoneFault::number}},
    {"no data", "! nothing\n# MHz S RI\n", 0.0, {}, {2, TouchstoneFault::no_data}},
};

// Each row goes through the parser whole. Refusals are compared by line and fault, and accepted
// files by reference, port count, port impedances and then point by point.
TEST(Touchstone, EachFileReadsAsItsPointsOrIsRefusedAtItsLine) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        const TouchstoneResult result = parse_touchstone(c.text, c.port);
        // In a refusal row the reference and port counts are fillers, so the loop moves on before
        // they are compared.
        if (c.points.empty()) {
            // get_if returns null when the result holds a load instead, and the assertion after it
            // ends the test before the pointer is used.
            const auto* error = std::get_if<TouchstoneError>(&result);
            ASSERT_NE(error, nullptr) << "the file was accepted";
            EXPECT_EQ(error->line, c.error.line);
            // Compared as plain integers, which appear as numbers in a failure message.
            EXPECT_EQ(static_cast<int>(error->fault), static_cast<int>(c.error.fault));
            continue;
        }
        const auto* load = std::get_if<MeasuredLoad>(&result);
        // std::get would throw if the result held a load, but the streamed text is evaluated only
        // when the assertion fails.
        ASSERT_NE(load, nullptr) << "refused at line " << std::get<TouchstoneError>(result).line;
        EXPECT_EQ(load->reference_ohm, c.reference_ohm);
        EXPECT_EQ(load->ports, c.ports);
        // Compares length and values together, so a file at a common reference must give an empty
        // list, not one filled with that reference.
        EXPECT_EQ(load->port_impedance_ohm, c.port_impedances);
        // The loop indexes both lists by the expected length, so a shorter result must end the
        // test here.
        ASSERT_EQ(load->points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            // Scaling to MHz may cost a last digit, hence a comparison within a few units in the
            // last place. Γ gets an absolute tolerance because a cosine of 90 degrees comes out
            // near 6e-17 rather than 0, where a relative one would fail.
            EXPECT_DOUBLE_EQ(load->points[i].freq_mhz, c.points[i].freq_mhz) << "point " << i;
            EXPECT_NEAR(load->points[i].gamma.re, c.points[i].gamma.re, 1e-15) << "point " << i;
            EXPECT_NEAR(load->points[i].gamma.im, c.points[i].gamma.im, 1e-15) << "point " << i;
        }
    }
}

// Γ of R + jX at Z0 by the textbook formula, for comparisons.
Complex gamma_of(double r, double x, double z0_ohm) {
    // (Z - Z0) / (Z + Z0) is multiplied above and below by the conjugate of the denominator, which
    // leaves the real divisor d. For j50 ohm at 100: d = 12500, and Γ = (-7500 + j10000) / 12500 =
    // -0.6 + j0.8. R = -Z0 with X = 0 would divide by zero.
    const double dr = r + z0_ohm;
    const double d = dr * dr + x * x;
    const double nr = r - z0_ohm;
    return {(nr * dr + x * x) / d, (x * dr - nr * x) / d};
}

// The impedance must stay the same while its reference changes, so each expectation is the same R
// + jX seen from the new reference. 50 ohm is Γ 0 at 50 and (50 - 75) / (50 + 75) = -0.2 at 75.
TEST(Touchstone, RenormalisingMovesTheImpedanceToTheNewReference) {
    struct Case {
        Complex gamma_at_from;
        double from_ohm, to_ohm;
        Complex expected;
    };
    // The open and the short must map to themselves. An open has no finite impedance, so a route
    // that goes through Z as a number would fail on it. The row from 50 to 50 checks that an
    // unchanged reference changes nothing.
    const Case cases[] = {
        {{0.0, 0.0}, 50.0, 75.0, {-0.2, 0.0}},  // 50 ohm seen from 75
        {gamma_of(30.0, 40.0, 75.0), 75.0, 50.0, gamma_of(30.0, 40.0, 50.0)},
        {gamma_of(10.0, -120.0, 50.0), 50.0, 50.0, gamma_of(10.0, -120.0, 50.0)},
        {{1.0, 0.0}, 50.0, 300.0, {1.0, 0.0}},                  // the open stays open
        {{-1.0, 0.0}, 25.0, 50.0, {-1.0, 0.0}},                 // and the short short
        {{0.0, 1.0}, 50.0, 100.0, gamma_of(0.0, 50.0, 100.0)},  // j50 ohm
    };
    for (const Case& c : cases) {
        const Complex g = renormalise_gamma(c.gamma_at_from, c.from_ohm, c.to_ohm);
        EXPECT_NEAR(g.re, c.expected.re, 1e-14) << c.from_ohm << " -> " << c.to_ohm;
        EXPECT_NEAR(g.im, c.expected.im, 1e-14) << c.from_ohm << " -> " << c.to_ohm;
    }

    // From a complex port impedance Zp, Γ of power waves: (Z - Zp*) / (Z + Zp).
    struct ComplexCase {
        // The load impedance and the port impedance, both in ohm.
        Complex z, zp;
    };
    const ComplexCase complex_cases[] = {
        {{30.0, 40.0}, {40.0, -10.0}},
        {{10.0, -120.0}, {376.4, 0.5}},
        {{50.0, 0.0}, {49.7, -0.1}},
    };
    for (const ComplexCase& c : complex_cases) {
        const double dr = c.z.re + c.zp.re, di = c.z.im + c.zp.im;
        // The numerator subtracts the conjugate of Zp, so the reactances add here just as in the
        // denominator. For Z = 30 + j40 and Zp = 40 - j10 the quotient is (-10 + j30) / (70 +
        // j30).
        const double nr = c.z.re - c.zp.re, ni = c.z.im + c.zp.im;
        const double d = dr * dr + di * di;
        // Γ as a file at this port impedance would give it; renormalising to a real 50 ohm must
        // then lead back to the textbook value for the same Z.
        const Complex at_zp{(nr * dr + ni * di) / d, (ni * dr - nr * di) / d};
        const Complex g = renormalise_gamma(at_zp, c.zp, 50.0);
        const Complex expected = gamma_of(c.z.re, c.z.im, 50.0);
        EXPECT_NEAR(g.re, expected.re, 1e-14) << c.zp.re << " " << c.zp.im;
        EXPECT_NEAR(g.im, expected.im, 1e-14) << c.zp.re << " " << c.zp.im;
    }
    // Exact, with no tolerance: the open must come through a complex reference without any
    // rounding.
    EXPECT_EQ(renormalise_gamma({1.0, 0.0}, Complex{40.0, -10.0}, 50.0), (Complex{1.0, 0.0}))
        << "the open stays open";
}

// Goes from plain interpolation, to a change of reference, to port impedances of their own, to
// extreme values and finally a single point. The load object is changed along the way, so the
// later blocks depend on the earlier ones.
TEST(Touchstone, TheLoadIsInterpolatedInsideAndHeldAtTheNearestPointOutside) {
    MeasuredLoad load;
    load.reference_ohm = 50.0;
    // The spacing is uneven on purpose for the arithmetic: 25 MHz lies a quarter of the way from
    // 20 to 40, so Γ is 0.75 * 0.6 + j0.25 * 0.8 = 0.45 + j0.2.
    load.points = {{10.0, {0.2, -0.4}}, {20.0, {0.6, 0.0}}, {40.0, {0.0, 0.8}}};
    struct Case {
        double fo_mhz;
        Complex expected;
        // Tells whether the value was interpolated or held. Both end frequencies count as inside.
        LoadRange range;
    };
    const Case cases[] = {
        {10.0, {0.2, -0.4}, LoadRange::inside},
        {15.0, {0.4, -0.2}, LoadRange::inside},
        {20.0, {0.6, 0.0}, LoadRange::inside},
        {25.0, {0.45, 0.2}, LoadRange::inside},
        {40.0, {0.0, 0.8}, LoadRange::inside},
        {9.99, {0.2, -0.4}, LoadRange::below},
        {-5.0, {0.2, -0.4}, LoadRange::below},
        {40.01, {0.0, 0.8}, LoadRange::above},
        {1e300, {0.0, 0.8}, LoadRange::above},
        // An end frequency that differs by rounding alone is the end point.
        {40.0 * (1.0 + 1e-15), {0.0, 0.8}, LoadRange::inside},
    };
    for (const Case& c : cases) {
        // The target equals the load's reference, so renormalising leaves Γ alone and only the
        // interpolation is tested.
        const LoadAtFrequency at = load_at_frequency(load, c.fo_mhz, 50.0);
        EXPECT_NEAR(at.gamma.re, c.expected.re, 1e-15) << c.fo_mhz;
        EXPECT_NEAR(at.gamma.im, c.expected.im, 1e-15) << c.fo_mhz;
        EXPECT_EQ(static_cast<int>(at.range), static_cast<int>(c.range)) << c.fo_mhz;
    }
    // The interpolation is in Γ at the file's reference; the result is renormalised after.
    load.reference_ohm = 75.0;
    // Renormalising is not linear in Γ, so doing it to both end points first and interpolating
    // afterwards would give a different value at 15 MHz.
    const LoadAtFrequency mid = load_at_frequency(load, 15.0, 50.0);
    const Complex expected = renormalise_gamma({0.4, -0.2}, 75.0, 50.0);
    EXPECT_NEAR(mid.gamma.re, expected.re, 1e-15);
    EXPECT_NEAR(mid.gamma.im, expected.im, 1e-15);

    // Points at port impedances of their own: those are interpolated alike. Each point here
    // is matched to its port, 100 ohm at 10 MHz and 200 ohm at 20 MHz.
    MeasuredLoad own;
    // Γ is 0 at both points, so the load equals the port impedance and the whole result comes from
    // how that impedance is interpolated.
    own.points = {{10.0, {0.0, 0.0}}, {20.0, {0.0, 0.0}}};
    // One entry for each point, in the same order. At 15 MHz the impedance is 150 ohm, giving 100
    // / 200 = 0.5; renormalising the points first would give the mean of 1/3 and 0.6, about 0.467.
    // At 1 and 25 MHz the nearest point's impedance is held, like its Γ.
    own.port_impedance_ohm = {{100.0, 0.0}, {200.0, 0.0}};
    const std::pair<double, double> at_own[] = {
        {10.0, 50.0 / 150.0}, {15.0, 100.0 / 200.0}, {25.0, 150.0 / 250.0}, {1.0, 50.0 / 150.0}};
    for (const auto& [fo, expected_re] : at_own) {
        const Complex g = load_at_frequency(own, fo, 50.0).gamma;
        EXPECT_NEAR(g.re, expected_re, 1e-15) << fo;
        EXPECT_NEAR(g.im, 0.0, 1e-15) << fo;
    }

    // Values at the ends of the double range are interpolated without overflowing.
    MeasuredLoad wide;
    // The difference between the two ends is 2e308, more than a double can hold, so a formula of
    // the form a + t * (b - a) would reach infinity. Weighting each end first gives 5e307 - 5e307
    // = 0.
    wide.points = {{1.0, {1e308, -1e308}}, {2.0, {-1e308, 1e308}}};
    // Asking at the load's own reference keeps renormalisation from altering these huge values.
    const Complex middle = load_at_frequency(wide, 1.5, wide.reference_ohm).gamma;
    EXPECT_EQ(middle.re, 0.0);
    EXPECT_EQ(middle.im, 0.0);

    // One point stands for every frequency.
    load.points.resize(1);
    EXPECT_EQ(static_cast<int>(load_at_frequency(load, 10.0, 50.0).range),
              static_cast<int>(LoadRange::inside));
    // The range is still reported as above, so a caller can tell that the value was held rather
    // than measured here.
    EXPECT_EQ(static_cast<int>(load_at_frequency(load, 11.0, 50.0).range),
              static_cast<int>(LoadRange::above));
}

}  // namespace
}  // namespace kalvero::rf
