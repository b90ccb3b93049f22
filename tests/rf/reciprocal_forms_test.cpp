// The conversions for many points against rf's own, one value and a pair at a time: the same
// numbers to an ulp or two, and the same guards at the open and short points.
#include "rf/reciprocal_forms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "rf/rf.h"

namespace kalvero::rf {
namespace {

using reciprocal::Cx;
using reciprocal::Pair;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares real and imaginary parts separately, so an error in a small part is not hidden by a
// large one.
void expect_same(Complex got, Complex want, const char* what, Complex in) {
    for (const auto& [g, w] : {std::pair{got.re, want.re}, std::pair{got.im, want.im}}) {
        if (std::isnan(w)) {
            EXPECT_TRUE(std::isnan(g)) << what << " of " << in.re << " " << in.im;
        } else if (std::isinf(w)) {
            // Subtracting equal infinities gives NaN, so a distance cannot be used here; equality
            // also checks the sign.
            EXPECT_EQ(g, w) << what << " of " << in.re << " " << in.im;
        } else {
            // The limit is absolute up to a magnitude of 1 and relative beyond it: 4e-16 for 0.3,
            // but 1e-15 for 2.5.
            EXPECT_NEAR(g, w, 4e-16 * std::max(1.0, std::fabs(w)))
                << what << " of " << in.re << " " << in.im;
        }
    }
}

// Each conversion of both kinds on one input: as a double, and as either member of a pair
// whose other member is an ordinary point.
template <class Fast, class Reference>
void check(const char* what, Complex in, Fast fast, Reference reference) {
    const Complex want = reference(in);
    const Cx<double> one = fast(Cx<double>{in.re, in.im});
    expect_same({one.re, one.im}, want, what, in);
    // The input goes in lane 0 and an ordinary point in lane 1. A guard that fires for the first
    // must leave the second alone, which is why both lanes are checked.
    const Cx<Pair> two = fast(Cx<Pair>{Pair{in.re, 0.25}, Pair{in.im, -0.5}});
    expect_same({two.re[0], two.im[0]}, want, what, in);
    const Complex other = reference({0.25, -0.5});
    expect_same({two.re[1], two.im[1]}, other, what, {0.25, -0.5});
}

TEST(ReciprocalForms, ConversionsAndGuardsAreThoseOfTheEngine) {
    // Besides ordinary points, the inputs hold the exact open and short points, their nudged
    // neighbours and infinities. The square of 1e200 overflows to infinity, while that of 1e-150
    // is 1e-300, close to the bottom of the normal range.
    const std::array<Complex, 12> inputs{{{0.3, -0.2},
                                          {0.0, 0.0},
                                          {1.0, 0.0},
                                          {-1.0, 0.0},
                                          {1.0 - kEdgeNudge, 0.0},
                                          {-1.0 + kEdgeNudge, 1e-9},
                                          {2.5e12, -3e11},
                                          {kInf, 0.0},
                                          {0.0, -kInf},
                                          {1e200, 1e200},
                                          {-7.0, 3.0},
                                          {1e-150, 2e-151}}};
    for (const Complex in : inputs) {
        // The generic lambda lets check call the conversion with both Cx<double> and Cx<Pair>; a
        // plain function name could not stand for both.
        check(
            "Γ to z", in, [](auto g) { return reciprocal::gamma_to_z(g); }, gamma_to_z);
        check(
            "z to y", in, [](auto z) { return reciprocal::z_to_y(z); }, z_to_y);
        check(
            "z to Γ", in, [](auto z) { return reciprocal::z_to_gamma(z); }, z_to_gamma);
        check(
            "y to Γ", in, [](auto y) { return reciprocal::y_to_gamma(y); }, y_to_gamma);
        check(
            "nudge", in, [](auto g) { return reciprocal::nudged(g); }, nudge_node_input);
    }
}

TEST(ReciprocalForms, LineQuotientsAreThoseOfTheEngine) {
    struct Case {
        double alpha;
        double beta0;
        double length_m;
        Complex zl;
        double k;
    };
    const std::array<Case, 5> cases{{{0.0, 0.2, 3.1, {0.4, -1.2}, 1.5},
                                     {0.011, 0.6, 7.0, {2.0, 0.5}, 0.8},
                                     {0.0, 1.0, kPi / 2.0, {1e12, 0.0}, 1.0},  // D = 0
                                     {0.2, 0.05, 40.0, {0.0, 0.0}, 2.0},
                                     {-0.01, 0.3, 2.0, {1.0, 1.0}, 1.0}}};
    for (const Case& c : cases) {
        const double a2 = 2.0 * c.alpha * c.length_m;
        // One exponential serves both signs. For the second row a2 = 2 * 0.011 * 7 = 0.154, so ep
        // is about 1.166 and em about 0.857. A lossless line gets exactly 1 for both, which makes
        // ep - em exactly 0.
        const double ep = a2 != 0.0 ? std::exp(a2) : 1.0;
        const double em = 1.0 / ep;
        // In the third row this is 2 * 1 * π / 2 = π. The cosine is then -1 and cancels the
        // hyperbolic cosine of 1, the quarter-wave pole of the tangent.
        const double b = 2.0 * c.beta0 * c.length_m;
        const Cx<double> t =
            reciprocal::line_tanh((em + ep) / 2.0, ep - em, std::cos(b), std::sin(b));
        const Complex want_t = line_tanh(c.alpha, c.beta0, c.length_m);
        expect_same({t.re, t.im}, want_t, "tanh", {c.alpha, c.length_m});
        // Both sides receive the reference tangent, so rounding in the fast tangent cannot add to
        // the difference measured here.
        const Cx<double> zin = reciprocal::line_input_impedance(
            Cx<double>{c.zl.re, c.zl.im}, Cx<double>{want_t.re, want_t.im}, c.k);
        expect_same({zin.re, zin.im}, line_input_impedance(c.zl, want_t, c.k), "zin", c.zl);
    }
}

}  // namespace
}  // namespace kalvero::rf
