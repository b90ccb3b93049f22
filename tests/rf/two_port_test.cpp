// An amplifier's two-port: the textbook's worked devices, the circles against the read-outs
// they stand for, the conversions into S and back to a file's reference, and two-port files
// read whole or refused at their line.
#include "rf/two_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "rf/touchstone.h"

namespace kalvero::rf {
namespace {

// Takes the angle in degrees, as the expected figures give it. The conversion rounds:
// polar_deg(0.5, 90.0) has a real part near 3e-17 and not zero, so values built here are compared
// with a tolerance.
Complex polar_deg(double magnitude, double angle_deg) {
    const double a = angle_deg * std::numbers::pi / 180.0;
    return {magnitude * std::cos(a), magnitude * std::sin(a)};
}

double magnitude(Complex c) { return std::hypot(c.re, c.im); }
// atan2 returns angles from -180 to 180 degrees, so an expected angle has to be written in that
// range: 123.4, not -236.6.
double angle_deg(Complex c) { return std::atan2(c.im, c.re) * 180.0 / std::numbers::pi; }

// The textbook's conjugately matched amplifier (Pozar, Example 12.3), and its potentially
// unstable device of the stability circles (Example 12.2).
const SMatrix kStable{polar_deg(0.72, -116.0), polar_deg(0.03, 57.0), polar_deg(2.60, 76.0),
                      polar_deg(0.73, -54.0)};
// The members run S11, S12, S21, S22, row by row. That is not the order of a version 1 file, where
// S21 comes before S12, so take care when copying values from one to the other.
const SMatrix kUnstable{polar_deg(0.894, -60.6), polar_deg(0.020, 62.4), polar_deg(3.122, 123.6),
                        polar_deg(0.781, -27.6)};
// Fmin in dB, the optimum source reflection, then Rn in ohm. Rn is not normalised: against 50 ohm
// it is 20 / 50 = 0.4.
const NoiseParameters kNoise{1.6, polar_deg(0.62, 100.0), 20.0};

// The first tolerances are about half a unit in the last printed digit, since the expected figures
// are rounded. The later checks compare computed values with one another and can be far tighter.
TEST(TwoPort, TheConjugatelyMatchedDeviceHasTheTextbookFigures) {
    const Stability st = stability(kStable);
    EXPECT_NEAR(st.k, 1.195, 5e-4);
    EXPECT_TRUE(st.unconditional);
    const std::optional<ConjugateMatch> m = conjugate_match(kStable);
    // An assertion and not an expectation, because the lines below dereference m and must not run
    // on an empty optional.
    ASSERT_TRUE(m);
    EXPECT_NEAR(magnitude(m->gamma_ms), 0.872, 5e-4);
    EXPECT_NEAR(angle_deg(m->gamma_ms), 123.4, 0.05);
    EXPECT_NEAR(magnitude(m->gamma_ml), 0.876, 5e-4);
    EXPECT_NEAR(angle_deg(m->gamma_ml), 61.0, 0.05);
    EXPECT_NEAR(power_db(m->gt_max), 16.71, 5e-3);
    // Both ports matched at once: each reflection is the conjugate of what the device shows
    // through the other, and the gain is the maximum available gain.
    const Complex in = input_reflection(kStable, m->gamma_ml);
    const Complex out = output_reflection(kStable, m->gamma_ms);
    EXPECT_NEAR(in.re, m->gamma_ms.re, 1e-12);
    EXPECT_NEAR(in.im, -m->gamma_ms.im, 1e-12);
    EXPECT_NEAR(out.re, m->gamma_ml.re, 1e-12);
    EXPECT_NEAR(out.im, -m->gamma_ml.im, 1e-12);
    const MaximumGain g = maximum_gain(kStable);
    EXPECT_TRUE(g.available);
    // The tolerance scales with the gain, which is a power ratio and not dB: 16.71 dB is a ratio
    // of about 46.9.
    EXPECT_NEAR(g.gain, m->gt_max, 1e-9 * g.gain);
    // Available gain depends on the source alone and power gain on the load alone. With both ports
    // conjugately matched the two meet at the same maximum.
    EXPECT_NEAR(available_gain(kStable, m->gamma_ms), m->gt_max, 1e-9 * g.gain);
    EXPECT_NEAR(power_gain(kStable, m->gamma_ml), m->gt_max, 1e-9 * g.gain);
}

TEST(TwoPort, ThePotentiallyUnstableDeviceHasItsCirclesAndNoConjugateMatch) {
    const Stability st = stability(kUnstable);
    EXPECT_NEAR(st.k, 0.607, 5e-4);
    EXPECT_NEAR(magnitude(st.delta), 0.696, 5e-4);
    // In the load plane mu is the distance from the chart centre to the nearest unstable point, so
    // it agrees with the load circle checked below: 1.363 - 0.500 = 0.863. In the same way
    // mu_prime follows from the source circle: 1.132 - 0.199 = 0.933. Both are below 1, so part of
    // the chart is unstable.
    EXPECT_NEAR(st.mu, 0.863, 5e-4);
    EXPECT_NEAR(st.mu_prime, 0.933, 5e-4);
    EXPECT_FALSE(st.unconditional);
    EXPECT_FALSE(conjugate_match(kUnstable));
    const MaximumGain g = maximum_gain(kUnstable);
    EXPECT_FALSE(g.available);
    // With K below 1 there is no finite maximum available gain. The value returned is then the
    // maximum stable gain |S21| / |S12|, about 156, and the flag available tells the two meanings
    // apart.
    EXPECT_NEAR(g.gain, 3.122 / 0.020, 1e-9);

    const std::optional<StabilityCircle> load = load_stability_circle(kUnstable);
    const std::optional<StabilityCircle> source = source_stability_circle(kUnstable);
    ASSERT_TRUE(load && source);
    EXPECT_NEAR(magnitude(load->circle.centre), 1.363, 5e-4);
    EXPECT_NEAR(angle_deg(load->circle.centre), 46.7, 0.05);
    EXPECT_NEAR(load->circle.radius, 0.500, 5e-4);
    EXPECT_NEAR(magnitude(source->circle.centre), 1.132, 5e-4);
    EXPECT_NEAR(angle_deg(source->circle.centre), 68.5, 0.05);
    EXPECT_NEAR(source->circle.radius, 0.199, 5e-4);
    // Neither circle holds the chart centre, which is stable (|S11|, |S22| < 1): the inside
    // of each is the unstable side.
    EXPECT_TRUE(load->unstable_inside);
    EXPECT_TRUE(source->unstable_inside);
}

// On a stability circle the other port's reflection has magnitude 1; just inside it is on
// the side the circle says.
TEST(TwoPort, StabilityCirclesAreWhereTheOtherPortReflectsFully) {
    for (const SMatrix& s : {kStable, kUnstable}) {
        // The planes are crossed: a load circle lies in the plane of the load reflection and is
        // tested by what port 1 shows, while a source circle is tested by what port 2 shows.
        // Swapping the pairing would check nothing about the circle.
        for (const bool load_side : {true, false}) {
            const std::optional<StabilityCircle> c =
                load_side ? load_stability_circle(s) : source_stability_circle(s);
            ASSERT_TRUE(c);
            for (int i = 0; i < 12; ++i) {
                const double a = i * std::numbers::pi / 6.0;
                // Scale 1.0 lands on the circle and 0.99 lands inside by one percent of the
                // radius. For the unstable device's load circle that is 0.005, far more than
                // rounding, so the comparison with 1 has a definite side.
                for (const double scale : {1.0, 0.99}) {
                    const Complex g{c->circle.centre.re + scale * c->circle.radius * std::cos(a),
                                    c->circle.centre.im + scale * c->circle.radius * std::sin(a)};
                    const double other =
                        magnitude(load_side ? input_reflection(s, g) : output_reflection(s, g));
                    // The exact comparison holds because scale is one of the two literals in the
                    // loop and is never computed.
                    if (scale == 1.0)
                        EXPECT_NEAR(other, 1.0, 1e-9);
                    else
                        EXPECT_EQ(other > 1.0, c->unstable_inside);
                }
            }
        }
    }
}

TEST(TwoPort, NoiseCirclesHaveTheTextbookFiguresAndTheirNoiseFigure) {
    // Worked through: 2.0 dB and 1.6 dB are ratios 1.585 and 1.445, and 4 Rn / Z0 is 1.6. With |1
    // + Γopt|² = 1.169 the parameter N is 0.1395 / 1.6 x 1.169 = 0.102. The centre is Γopt / (N +
    // 1), so 0.62 / 1.102 = 0.563.
    const std::optional<Circle> c = noise_figure_circle(kNoise, 2.0, 50.0);
    ASSERT_TRUE(c);
    EXPECT_NEAR(magnitude(c->centre), 0.563, 5e-4);
    // The centre is Γopt scaled by a real factor, so its angle is that of Γopt itself and not a
    // rounded figure. That allows a much tighter tolerance than the magnitude gets.
    EXPECT_NEAR(angle_deg(c->centre), 100.0, 1e-9);
    EXPECT_NEAR(c->radius, 0.245, 5e-4);
    // A source at the chart centre is a plain 50 ohm one: 1.445 + 1.6 x 0.3844 / 1.169 = 1.971,
    // which is 2.948 dB.
    EXPECT_NEAR(noise_figure_db(kNoise, {0.0, 0.0}, 50.0), 2.948, 5e-4);
    EXPECT_NEAR(noise_figure_db(kNoise, kNoise.gamma_opt, 50.0), 1.6, 1e-12);
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4.0;
        const Complex g{c->centre.re + c->radius * std::cos(a),
                        c->centre.im + c->radius * std::sin(a)};
        EXPECT_NEAR(noise_figure_db(kNoise, g, 50.0), 2.0, 1e-9);
    }
    // At Fmin the circle is the point Γopt; below it there is none.
    const std::optional<Circle> least = noise_figure_circle(kNoise, 1.6, 50.0);
    ASSERT_TRUE(least);
    EXPECT_NEAR(least->radius, 0.0, 1e-12);
    EXPECT_FALSE(noise_figure_circle(kNoise, 1.5, 50.0));
    // With Rn zero the noise figure is Fmin for every source, so no circle belongs to 2 dB and the
    // result has to be empty, not a division by zero.
    EXPECT_FALSE(noise_figure_circle({1.6, {}, 0.0}, 2.0, 50.0));
}

TEST(TwoPort, AvailableGainCirclesHoldTheirGainUpToTheMaximum) {
    for (const SMatrix& s : {kStable, kUnstable}) {
        // The levels stay below the 16.71 dB maximum of the stable device, so that a circle exists
        // for both devices. A level above it would fail the assertion below.
        for (const double db : {10.0, 14.0, 16.0}) {
            // The circle is asked for by power ratio, not in dB: 10 dB goes in as 10.
            const std::optional<Circle> c = available_gain_circle(s, power_ratio(db));
            ASSERT_TRUE(c) << db;
            for (int i = 0; i < 8; ++i) {
                const double a = i * std::numbers::pi / 4.0;
                const Complex g{c->centre.re + c->radius * std::cos(a),
                                c->centre.im + c->radius * std::sin(a)};
                EXPECT_NEAR(power_db(available_gain(s, g)), db, 1e-9);
            }
        }
    }
    // The stable device gives no more than its maximum available gain, which is a point.
    const double mag = maximum_gain(kStable).gain;
    EXPECT_FALSE(available_gain_circle(kStable, mag * 1.01));
    // A hair below the maximum, so that rounding cannot put the request above it and empty the
    // result. The radius shrinks with the square root of the shortfall, and a relative 1e-12
    // leaves something of the order of 1e-6. Hence the loose 1e-5 below.
    const std::optional<Circle> at_mag = available_gain_circle(kStable, mag * (1 - 1e-12));
    ASSERT_TRUE(at_mag);
    EXPECT_NEAR(at_mag->radius, 0.0, 1e-5);
    EXPECT_NEAR(at_mag->centre.re, conjugate_match(kStable)->gamma_ms.re, 1e-5);
    // A gain of zero has no circle; the request has to be a positive ratio.
    EXPECT_FALSE(available_gain_circle(kStable, 0.0));
}

TEST(TwoPort, TheNearestPointOfACircleToTheChartCentre) {
    struct Case {
        Circle circle;
        Complex nearest;
    } const cases[] = {
        {{{0.5, 0.0}, 0.2}, {0.3, 0.0}},   // the centre outside
        {{{0.0, 0.4}, 0.6}, {0.0, -0.2}},  // the centre inside
        {{{0.0, 0.0}, 0.3}, {0.3, 0.0}},   // concentric
    };
    for (const Case& c : cases) {
        const Complex p = nearest_to_centre(c.circle);
        EXPECT_NEAR(p.re, c.nearest.re, 1e-15);
        EXPECT_NEAR(p.im, c.nearest.im, 1e-15);
    }
}

// A unilateral device: K is infinite and the best gain is each port matched on its own.
TEST(TwoPort, AUnilateralDeviceMatchesEachPortOnItsOwn) {
    // S12 is zero, which puts a zero in the denominator of K and of |S21| / |S12|. The match and
    // the gain therefore have to come out finite by another way than those formulas.
    const SMatrix s{{0.5, 0.0}, {0.0, 0.0}, {4.0, 0.0}, {0.0, -0.5}};
    const std::optional<ConjugateMatch> m = conjugate_match(s);
    ASSERT_TRUE(m);
    // Without feedback each match is the conjugate of the port's own reflection: 0.5 stays 0.5 for
    // S11, and -0.5j becomes +0.5j for S22.
    EXPECT_NEAR(m->gamma_ms.re, 0.5, 1e-12);
    EXPECT_NEAR(m->gamma_ml.im, 0.5, 1e-12);
    // |S21|² / ((1 - |S11|²)(1 - |S22|²)) = 16 / 0.5625, about 28.4.
    const double expected = 16.0 / (0.75 * 0.75);
    EXPECT_NEAR(m->gt_max, expected, 1e-12);
    EXPECT_NEAR(maximum_gain(s).gain, expected, 1e-12);
    // 16 is a power ratio below that 28.4, so a circle exists although S12 is zero.
    EXPECT_TRUE(available_gain_circle(s, 16.0));
}

// The matrices of one network (a series 25 ohm resistor, then a shunt 100 ohm one) as each
// kind of parameter, normalised to 50 ohm, give the same S.
TEST(TwoPort, EveryKindOfMatrixGivesTheSameS) {
    using C = std::complex<double>;
    // Z of the network in ohm: z11 = 125, z12 = z21 = z22 = 100.
    const C z11 = 125.0, z12 = 100.0, z22 = 100.0;
    // 125 x 100 - 100 x 100 = 2500 ohm squared. It must not be zero, since the Y matrix below
    // divides by it.
    const C det_z = z11 * z22 - z12 * z12;
    const auto n = [](C v) { return Complex{v.real(), v.imag()}; };
    const double r = 50.0;
    // Impedances are divided by the reference before the call, giving 2.5, 2, 2 and 2. Admittances
    // are multiplied by it instead.
    const SMatrix from_z =
        to_s(TwoPortParameter::z, n(z11 / r), n(z12 / r), n(z12 / r), n(z22 / r));
    // Y = Z^-1; H: h11 = det/z22, h12 = z12/z22, h21 = -z12/z22, h22 = 1/z22; G = H^-1.
    const SMatrix from_y = to_s(TwoPortParameter::y, n(z22 / det_z * r), n(-z12 / det_z * r),
                                n(-z12 / det_z * r), n(z11 / det_z * r));
    // In numbers h11 = 25 ohm, h12 = 1, h21 = -1 and h22 = 0.01 siemens.
    const C h11 = det_z / z22, h12 = z12 / z22, h21 = -z12 / z22, h22 = 1.0 / z22;
    // A hybrid matrix mixes units, so its entries are normalised differently: h11 is an impedance,
    // h22 an admittance, and the two ratios stay as they are. The result is 0.5, 1, -1, 0.5.
    const SMatrix from_h = to_s(TwoPortParameter::h, n(h11 / r), n(h12), n(h21), n(h22 * r));
    const C det_h = h11 * h22 - h12 * h21;
    // G swaps the roles of H: g11 is the admittance and g22 the impedance. With det_h = 1.25 the
    // normalised entries are 0.4, -0.8, 0.8 and 0.4.
    const SMatrix from_g = to_s(TwoPortParameter::g, n(h22 / det_h * r), n(-h12 / det_h),
                                n(-h21 / det_h), n(h11 / det_h / r));
    // By hand: S11 = (Zin - 50)/(Zin + 50) with Zin = 25 + 100 || 50.
    const double zin = 25.0 + 100.0 * 50.0 / 150.0;
    for (const SMatrix& s : {from_z, from_y, from_h, from_g}) {
        // Zin is 58.33 ohm, so S11 is 8.33 / 108.33, about 0.077. This value is independent of the
        // matrices.
        EXPECT_NEAR(s.s11.re, (zin - r) / (zin + r), 1e-12);
        // Resistors make a reciprocal network, so both transfer values agree. A wrong sign for h21
        // or g12 would show here.
        EXPECT_NEAR(s.s12.re, s.s21.re, 1e-12);
        EXPECT_NEAR(s.s11.im, 0.0, 1e-12);
        EXPECT_NEAR(s.s12.re, from_z.s12.re, 1e-12);
        EXPECT_NEAR(s.s22.re, from_z.s22.re, 1e-12);
    }
}

// Renormalising S to another reference keeps the network: the input reflection into a
// termination, taken at the new reference, is the same, and the way back returns.
TEST(TwoPort, RenormalisingKeepsTheNetwork) {
    // The two middle arguments are the old references of port 1 and port 2, and the last is the
    // new one shared by both. The old ones differ here so that mixing up the ports would change
    // the result.
    const SMatrix s = renormalise(kUnstable, 50.0, 75.0, 30.0);
    const SMatrix round = renormalise(renormalise(kStable, 50.0, 50.0, 75.0), 75.0, 75.0, 50.0);
    EXPECT_NEAR(round.s21.re, kStable.s21.re, 1e-12);
    EXPECT_NEAR(round.s12.im, kStable.s12.im, 1e-12);
    // A load of 30 ohm on port 2: Γ = 0 at 30 ohm, (30 - 75) / 105 at the old reference.
    const Complex in_new = input_reflection(s, {0.0, 0.0});
    const Complex in_old = input_reflection(kUnstable, {-45.0 / 105.0, 0.0});
    // The reflection is seen at port 1, so it is converted from port 1's old reference of 50 ohm,
    // not from the 75 ohm of port 2.
    const Complex in_old_at_30 = renormalise_gamma(in_old, 50.0, 30.0);
    EXPECT_NEAR(in_new.re, in_old_at_30.re, 1e-12);
    EXPECT_NEAR(in_new.im, in_old_at_30.im, 1e-12);
}

// Files read whole: each point's S in the file's order, the noise data, or the line and the
// fault a file is refused for.
struct FileCase {
    // Shown with a failure, since one loop runs all the files.
    const char* name;
    std::string text;
    std::vector<TwoPortPoint> points;  // empty: refused with `error`
    // Rn is expected in ohm. An empty list is checked too: the file must then yield no noise
    // points.
    std::vector<NoisePoint> noise;
    // Line, counted from 1, and fault. It is compared when points is empty and ignored otherwise.
    TouchstoneError error;
    double reference_ohm = 50.0;
};

const std::string kV2 = "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n";

// Expected matrices run S11, S12, S21, S22, so in the first case the file's 0.2 and 0.3 change
// places. Noise resistance is multiplied by the reference: 0.4 x 50 = 20 ohm. The T of resistors
// has z11 = 2 and z12 = 1, so S11 = (1 x 3 - 1) / (3 x 3 - 1) = 0.25. The series 25 ohm resistor
// gives 25 / 125 = 0.2 and 100 / 125 = 0.8. The refused Z matrix of -1 makes Z + 1 singular.
const FileCase kFileCases[] = {
    {"version 1: S11 S21 S12 S22, noise after the points",
     "# MHz S RI R 50\n10 0.1 0 0.2 0 0.3 0 0.4 0\n20 0.1 0.1 0.2 0.2 0.3 0.3 0.4 0.4\n"
     "! noise\n10 1.5 0.5 90 0.4\n30 2.0 0.5 180 0.2\n",
     {{10.0, {{0.1, 0.0}, {0.3, 0.0}, {0.2, 0.0}, {0.4, 0.0}}},
      {20.0, {{0.1, 0.1}, {0.3, 0.3}, {0.2, 0.2}, {0.4, 0.4}}}},
     {{10.0, {1.5, polar_deg(0.5, 90.0), 20.0}}, {30.0, {2.0, polar_deg(0.5, 180.0), 10.0}}},
     {}},
    {"version 2 in the order 12_21, its noise data in ohm of the reference",
     kV2 + "[Two-Port Data Order] 12_21\n[Number of Frequencies] 1\n"
           "[Number of Noise Frequencies] 1\n[Network Data]\n10 0.1 0 0.2 0 0.3 0 0.4 0\n"
           "[Noise Data]\n10 1 0.5 0 0.5\n[End]\n",
     {{10.0, {{0.1, 0.0}, {0.2, 0.0}, {0.3, 0.0}, {0.4, 0.0}}}},
     {{10.0, {1.0, {0.5, 0.0}, 25.0}}},
     {}},
    {"a lower triangle stands for both transfer values",
     kV2 + "[Two-Port Data Order] 21_12\n[Number of Frequencies] 1\n[Matrix Format] Lower\n"
           "[Network Data]\n10 0.1 0 0.2 0 0.4 0\n[End]\n",
     {{10.0, {{0.1, 0.0}, {0.2, 0.0}, {0.2, 0.0}, {0.4, 0.0}}}},
     {},
     {}},
    {"version 1 Z normalised: a T of resistors, 1 in each arm and the leg",
     "# MHz Z RI R 50\n10 2 0 1 0 1 0 2 0\n",
     {{10.0, {{0.25, 0.0}, {0.25, 0.0}, {0.25, 0.0}, {0.25, 0.0}}}},
     {},
     {}},
    {"version 2 Y in siemens: a series 25 ohm resistor",
     "[Version] 2.0\n# MHz Y RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
     "[Number of Frequencies] 1\n[Network Data]\n10 0.04 0 -0.04 0 -0.04 0 0.04 0\n[End]\n",
     {{10.0, {{0.2, 0.0}, {0.8, 0.0}, {0.8, 0.0}, {0.2, 0.0}}}},
     {},
     {}},
    {"a Z matrix with no S",
     "# MHz Z RI\n10 -1 0 0 0 0 0 -1 0\n",
     {},
     {},
     {2, TouchstoneFault::number}},
    {"H of a through line",
     "# MHz H RI R 75\n10 0 0 -1 0 1 0 0 0\n",
     {{10.0, {{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}}}},
     {},
     {},
     75.0},
    {"G of a through line",
     "# MHz G RI R 75\n10 0 0 1 0 -1 0 0 0\n",
     {{10.0, {{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}}}},
     {},
     {},
     75.0},
    {"a one-port", "# MHz S RI\n10 0.1 0\n", {}, {}, {2, TouchstoneFault::not_two_port}},
    {"a version 2 one-port",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n",
     {},
     {},
     {3, TouchstoneFault::not_two_port}},
    {"a one-port of H", "# MHz H RI\n10 0.1 0\n", {}, {}, {2, TouchstoneFault::not_two_port}},
    {"a bad noise value",
     "# MHz S RI\n10 0 0 1 0 1 0 0 0\n10 1.5 x 90 0.4\n",
     {},
     {},
     {3, TouchstoneFault::number}},
    {"a negative noise resistance",
     "# MHz S RI\n10 0 0 1 0 1 0 0 0\n10 1.5 0.5 90 -0.4\n",
     {},
     {},
     {3, TouchstoneFault::number}},
    {"noise frequencies not rising",
     "# MHz S RI\n10 0 0 1 0 1 0 0 0\n10 1.5 0.5 90 0.4\n\n9 1.5 0.5 90 0.4\n",
     {},
     {},
     {5, TouchstoneFault::frequency_order}},
    {"a noise line of four values",
     "# MHz S RI\n10 0 0 1 0 1 0 0 0\n10 1.5 0.5 90 0.4\n11 1.5 0.5 90\n",
     {},
     {},
     {4, TouchstoneFault::point_values}},
    {"fewer noise points than said",
     kV2 + "[Number of Frequencies] 1\n[Number of Noise Frequencies] 2\n[Network Data]\n"
           "10 0 0 1 0 1 0 0 0\n[Noise Data]\n10 1 0.5 0 0.5\n[End]\n",
     {},
     {},
     {10, TouchstoneFault::frequency_count}},
    {"noise data without their count",
     kV2 + "[Number of Frequencies] 1\n[Network Data]\n10 0 0 1 0 1 0 0 0\n[Noise Data]\n",
     {},
     {},
     {7, TouchstoneFault::missing_keyword}},
    {"a complex reference",
     "# MHz S RI R (50+5j)\n",
     {},
     {},
     {1, TouchstoneFault::complex_reference}},
    {"points at port impedances of their own",
     "! Data is not renormalized\n# GHz S RI\n1 0 0 1 0 1 0 0 0\n! Port Impedance 50 1 50 1\n",
     {},
     {},
     {4, TouchstoneFault::complex_reference}},
};

TEST(TwoPortFile, EachFileReadsAsItsMatricesOrIsRefusedAtItsLine) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        const TwoPortResult r = parse_two_port(c.text);
        if (c.points.empty()) {
            ASSERT_TRUE(std::holds_alternative<TouchstoneError>(r));
            EXPECT_EQ(std::get<TouchstoneError>(r), c.error);
            continue;
        }
        // The streamed part is evaluated when the assertion fails. The variant then holds the
        // error, so this get does not throw, and the message names the refused line.
        ASSERT_TRUE(std::holds_alternative<TwoPortData>(r)) << std::get<TouchstoneError>(r).line;
        const TwoPortData& d = std::get<TwoPortData>(r);
        EXPECT_EQ(d.reference_ohm, c.reference_ohm);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(d.points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(d.points[i].freq_mhz, c.points[i].freq_mhz);
            const SMatrix& a = d.points[i].s;
            const SMatrix& b = c.points[i].s;
            for (const auto& [x, y] : {std::pair{a.s11, b.s11}, std::pair{a.s12, b.s12},
                                       std::pair{a.s21, b.s21}, std::pair{a.s22, b.s22}}) {
                EXPECT_NEAR(x.re, y.re, 1e-12);
                EXPECT_NEAR(x.im, y.im, 1e-12);
            }
        }
        ASSERT_EQ(d.noise.size(), c.noise.size());
        for (std::size_t i = 0; i < c.noise.size(); ++i) {
            EXPECT_EQ(d.noise[i].freq_mhz, c.noise[i].freq_mhz);
            // Fmin is taken from the file unchanged and compares exactly. Γopt goes through a
            // polar conversion and Rn through a multiplication, so those get a tolerance.
            EXPECT_EQ(d.noise[i].noise.fmin_db, c.noise[i].noise.fmin_db);
            EXPECT_NEAR(d.noise[i].noise.gamma_opt.re, c.noise[i].noise.gamma_opt.re, 1e-12);
            EXPECT_NEAR(d.noise[i].noise.gamma_opt.im, c.noise[i].noise.gamma_opt.im, 1e-12);
            EXPECT_NEAR(d.noise[i].noise.rn_ohm, c.noise[i].noise.rn_ohm, 1e-12);
        }
    }
}

// Ports of different references come to port 1's: the two-port is the same network.
TEST(TwoPortFile, PortsOfTwoReferencesComeToPortOnes) {
    const TwoPortResult r =
        parse_two_port(kV2 +
                       "[Number of Frequencies] 1\n[Reference] 50 75\n[Network Data]\n"
                       "10 0 0 1 0 1 0 0 0\n[End]\n");
    ASSERT_TRUE(std::holds_alternative<TwoPortData>(r));
    const TwoPortData& d = std::get<TwoPortData>(r);
    // A match between 50 and 75 ohm, an ideal transformer, seen at 50 ohm from both sides: 50
    // ohm on port 2 is 50 x 50 / 75 ohm at port 1.
    EXPECT_EQ(d.reference_ohm, 50.0);
    // The row in the file is a perfect through, S11 = S22 = 0 and S12 = S21 = 1, but with port 2
    // referred to 75 ohm. At 50 ohm on both sides it is no longer reflectionless.
    const SMatrix expected = renormalise({{}, {1.0, 0.0}, {1.0, 0.0}, {}}, 50.0, 75.0, 50.0);
    EXPECT_NEAR(d.points[0].s.s11.re, expected.s11.re, 1e-15);
    EXPECT_NEAR(d.points[0].s.s22.re, expected.s22.re, 1e-15);
    const double zin = 50.0 * 50.0 / 75.0;
    // Zin is 33.33 ohm, which gives -16.67 / 83.33 = -0.2.
    EXPECT_NEAR(d.points[0].s.s11.re, (zin - 50.0) / (zin + 50.0), 1e-15);
    // The network is lossless, so |S11|² + |S21|² = 1. The 0.04 is the square of that -0.2,
    // leaving 0.96 for S21 squared.
    EXPECT_NEAR(d.points[0].s.s21.re * d.points[0].s.s21.re + 0.04, 1.0, 1e-15);
}

TEST(TwoPortFile, TheTwoPortIsInterpolatedAtFoAndHeldOutside) {
    // The matrices cover 10 to 20 MHz and the noise data 15 to 25 MHz. The ranges overlap only in
    // part, so one frequency can be inside one and outside the other.
    const TwoPortResult r = parse_two_port(
        "# MHz S RI R 50\n10 0.1 0 2 0 0.01 0 0.3 0\n20 0.3 0.2 4 0 0.03 0 0.5 0\n"
        "15 1.0 0.5 0 0.4\n25 2.0 0.5 90 0.2\n");
    ASSERT_TRUE(std::holds_alternative<TwoPortData>(r));
    const TwoPortData& d = std::get<TwoPortData>(r);
    // 12.5 MHz is a quarter of the way from 10 to 20: S11 is 0.1 + 0.25 x 0.2 = 0.15 with an
    // imaginary part of 0.05, and S21 is 2 + 0.25 x 2 = 2.5.
    const TwoPortAt mid = two_port_at(d, 12.5, 50.0);
    EXPECT_EQ(mid.range, FrequencyRange::inside);
    EXPECT_NEAR(mid.s.s11.re, 0.15, 1e-15);
    EXPECT_NEAR(mid.s.s11.im, 0.05, 1e-15);
    EXPECT_NEAR(mid.s.s21.re, 2.5, 1e-15);
    ASSERT_TRUE(mid.noise);
    // The noise data start at 15 MHz, so the first noise point is held and not extrapolated, and
    // its range is reported apart from that of the matrix.
    EXPECT_EQ(mid.noise_range, FrequencyRange::below);
    EXPECT_EQ(mid.noise->fmin_db, 1.0);
    // The last matrix frequency itself still counts as inside. For the noise data 20 MHz is
    // halfway between 15 and 25, and Fmin is averaged in dB.
    const TwoPortAt noise_mid = two_port_at(d, 20.0, 50.0);
    EXPECT_EQ(noise_mid.range, FrequencyRange::inside);
    EXPECT_NEAR(noise_mid.noise->fmin_db, 1.5, 1e-15);
    // Γopt goes from 0.5 to 0.5j, and real and imaginary parts are interpolated separately. The
    // midpoint is 0.25 + 0.25j with magnitude 0.354; interpolating magnitude and angle would have
    // kept 0.5.
    EXPECT_NEAR(noise_mid.noise->gamma_opt.re, 0.25, 1e-15);
    EXPECT_NEAR(noise_mid.noise->gamma_opt.im, 0.25, 1e-15);
    EXPECT_NEAR(noise_mid.noise->rn_ohm, 15.0, 1e-12);
    const TwoPortAt above = two_port_at(d, 30.0, 50.0);
    EXPECT_EQ(above.range, FrequencyRange::above);
    EXPECT_EQ(above.noise_range, FrequencyRange::above);
    // Outside the range the end point is handed over untouched. The reference is also the file's
    // own, so exact equality can be asked for.
    EXPECT_EQ(above.s, d.points[1].s);
    // At another Z0 the matrix and Γopt are renormalised, Fmin and Rn kept.
    const TwoPortAt at_25 = two_port_at(d, 25.0, 25.0);
    const SMatrix expected = renormalise(d.points[1].s, 50.0, 50.0, 25.0);
    EXPECT_NEAR(at_25.s.s22.re, expected.s22.re, 1e-15);
    const Complex opt = renormalise_gamma(d.noise[1].noise.gamma_opt, 50.0, 25.0);
    EXPECT_NEAR(at_25.noise->gamma_opt.im, opt.im, 1e-15);
    // Still 0.2 x 50 = 10 ohm. Rn is stored in ohm and must not be scaled by the new 25 ohm
    // reference.
    EXPECT_EQ(at_25.noise->rn_ohm, 10.0);
}

}  // namespace
}  // namespace kalvero::rf
