/*
 * Checks the loss of inductors, capacitors and lines, from the resistance of one element up to the
 * power balance of a ladder. The first tests compare loss_resistance_ohm with hand-worked values
 * and require unusable loss data to give the ideal element. The ladder tests then run the same
 * slots through ladder_end_gamma and network_power, whose results have to fit together. The last
 * test compares the sweep path with the ladder evaluated anew at each frequency.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "rf/element.h"
#include "rf/power.h"
#include "rf/rf.h"
#include "rf/sweep.h"

namespace kalvero::rf {
namespace {

Element lossy(ElementType type, double value, Connection conn, double q0, double f0_mhz,
              LossLaw law) {
    Element e;
    e.type = type;
    e.value = value;
    e.conn = conn;
    e.q0 = q0;
    e.q0_f0_mhz = f0_mhz;
    e.loss_law = law;
    return e;
}

// Constant Q divides the reactance at the working frequency by Q0, so 100 nH at 200 MHz gives
// 125.66 / 50 = 2.5133 ohm. Constant R and constant ESR keep the value found at f0. Skin effect
// grows with the square root of frequency: 1.2566 * sqrt(2) = 1.7772 ohm.
TEST(LossyElement, ResistanceByLawAndFrequency) {
    struct Case {
        const char* what;
        Element element;
        double fo_mhz;
        double r_ohm;
    };
    const Element l100n =
        lossy(ElementType::l, 0.1, Connection::series, 50, 100, LossLaw::constant_q);
    // The element is taken by value, so l100n keeps its own law for the other rows.
    auto with_law = [](Element e, LossLaw law) {
        e.loss_law = law;
        return e;
    };
    // 100 nH of Q0 = 50 at 100 MHz: ω L = 62.83 ohm; 10 pF of Q0 = 500: 1 / ω C = 159.2 ohm.
    const Case cases[] = {
        {"L at f0", l100n, 100, 1.2566},
        {"L constant Q, twice f0", l100n, 200, 2.5133},
        {"L constant R, twice f0", with_law(l100n, LossLaw::constant_r), 200, 1.2566},
        {"L skin effect, twice f0", with_law(l100n, LossLaw::skin), 200, 1.7772},
        {"C constant Q at f0",
         lossy(ElementType::c, 10, Connection::parallel, 500, 100, LossLaw::constant_q), 100,
         0.3183},
        {"C constant ESR, half f0",
         lossy(ElementType::c, 10, Connection::parallel, 500, 100, LossLaw::constant_esr), 50,
         0.3183},
        {"C constant Q, half f0",
         lossy(ElementType::c, 10, Connection::parallel, 500, 100, LossLaw::constant_q), 50,
         0.6366},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is rounded to four decimals, which the tolerance matches.
        EXPECT_NEAR(loss_resistance_ohm(c.element, c.fo_mhz), c.r_ohm, 1e-4);
    }
}

TEST(LossyElement, ALawThatDoesNotFitOrNoQ0IsLossless) {
    struct Case {
        const char* what;
        Element element;
    };
    const Case cases[] = {
        {"skin effect on a capacitor",
         lossy(ElementType::c, 10, Connection::series, 50, 10, LossLaw::skin)},
        {"constant ESR on an inductor",
         lossy(ElementType::l, 1, Connection::series, 50, 10, LossLaw::constant_esr)},
        {"a line", lossy(ElementType::line, 1, Connection::cascade, 50, 10, LossLaw::constant_q)},
        {"Q0 of 0", lossy(ElementType::l, 1, Connection::series, 0, 10, LossLaw::constant_q)},
        {"Q0 not a number",
         lossy(ElementType::l, 1, Connection::series, NAN, 10, LossLaw::constant_q)},
        {"constant R without f0",
         lossy(ElementType::l, 1, Connection::series, 50, 0, LossLaw::constant_r)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(is_lossy(c.element));
        // The copy differs from the case only in its loss fields, so any resistance that slipped
        // through would show up as a different immittance.
        Element plain = c.element;
        plain.q0 = 0;
        plain.loss_law = LossLaw::lossless;
        const Conditions at{50, 10, kDefaultLightSpeed};
        const ElementStep a = make_element_step(c.element, at);
        const ElementStep b = make_element_step(plain, at);
        EXPECT_EQ(a.immittance, b.immittance);  // bit for bit the ideal element
    }
}

// 10 ohm matched to 50 ohm at 10 MHz: a series 318.3 nH inductor at the load, then a shunt
// 636.6 pF capacitor.
struct LMatch {
    // Slot 0 holds no element; the ladder runs from slot 1 at the load up to the count passed with
    // it.
    std::array<Element, kElementSlots> slots{};
    // Impedances are normalised to Z0: 10 ohm / 50 ohm = 0.2.
    Complex start = z_to_gamma({0.2, 0.0});
    Conditions at{50, 10, kDefaultLightSpeed};
    // A Q0 of 0 makes that part lossless, which lets a test charge the loss to one part alone.
    LMatch(double l_q0, double c_q0) {
        // At 10 MHz this is +j20 ohm. In series with 10 ohm it equals 50 ohm in parallel with +j25
        // ohm, since (100 + 400) / 10 = 50 and 500 / 20 = 25. The capacitor's -j25 ohm then
        // cancels the reactance.
        slots[1] = lossy(ElementType::l, 0.3183, Connection::series, l_q0, 10, LossLaw::constant_q);
        slots[2] =
            lossy(ElementType::c, 636.6, Connection::parallel, c_q0, 10, LossLaw::constant_q);
    }
};

TEST(LossyLadder, AnLMatchLosesWhatItsPartsDissipate) {
    struct Case {
        double l_q0, c_q0;
        double gamma_mag, efficiency;
    };
    // With Q0 = 100 the inductor has 20 / 100 = 0.2 ohm in series with the 10 ohm load, so 10 /
    // 10.2 = 0.9804 of the power arrives. The second row adds 25 / 1000 = 0.025 ohm to the
    // capacitor, which costs about 0.2 percent more.
    const Case cases[] = {
        {100, 0, 0.0099, 0.9804},
        {100, 1000, 0.0105, 0.9785},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c_q0);
        const LMatch m(c.l_q0, c.c_q0);
        const Complex g = ladder_end_gamma(m.slots, 2, m.start, m.at);
        EXPECT_NEAR(std::hypot(g.re, g.im), c.gamma_mag, 1e-4);
        const NetworkPower p = network_power(m.slots, 2, m.start, m.at);
        ASSERT_TRUE(p.efficiency.has_value());
        EXPECT_NEAR(*p.efficiency, c.efficiency, 1e-4);
        // Everything that enters is either delivered or dissipated by an element.
        EXPECT_NEAR(*p.efficiency + p.element_loss[1] + p.element_loss[2], 1.0, 1e-12);
        EXPECT_GT(p.element_loss[1], 0.0);
        // The first row has a lossless capacitor, whose share has to be exactly 0 or below, not a
        // small positive remainder.
        EXPECT_EQ(p.element_loss[2] > 0.0, c.c_q0 > 0);
        const double mag2 = g.re * g.re + g.im * g.im;
        // Mismatch loss counts only the power reflected at the input, while transducer gain
        // multiplies that by the efficiency. Both are recomputed from the separately obtained end
        // Γ, so the two functions must agree on the input match.
        EXPECT_NEAR(p.mismatch_loss_db, -10 * std::log10(1 - mag2), 1e-12);
        ASSERT_TRUE(p.transducer_gain_db.has_value());
        EXPECT_NEAR(*p.transducer_gain_db, 10 * std::log10((1 - mag2) * *p.efficiency), 1e-12);
    }
}

TEST(LossyLadder, LosslessLaddersOfEveryKindKeepAllThePower) {
    std::array<Element, kElementSlots> slots{};
    slots[1] = {ElementType::l, 0.5, Connection::series};
    slots[2] = {ElementType::c, 120, Connection::parallel};
    slots[3] = {ElementType::transformer, 1.7, Connection::blank};
    slots[4] = {ElementType::line, 3.1, Connection::cascade, {}, 75, 0.8, 0.0};
    slots[5] = {ElementType::line, 1.2, Connection::shorted_parallel_stub, {}, 50, 1.0, 0.0};
    slots[6] = {ElementType::line, 0.7, Connection::open_series_stub, {}, 60, 0.9, 0.0};
    const Conditions at{50, 14, kDefaultLightSpeed};
    const NetworkPower p = network_power(slots, 6, z_to_gamma({0.4, -0.7}), at);
    ASSERT_TRUE(p.efficiency.has_value());
    EXPECT_NEAR(*p.efficiency, 1.0, 1e-9);
    // A line with loss dissipates, and that part is its own.
    slots[4].loss_db_per_m = 0.5;
    const NetworkPower q = network_power(slots, 6, z_to_gamma({0.4, -0.7}), at);
    EXPECT_LT(*q.efficiency, 1.0);
    EXPECT_NEAR(q.element_loss[4], 1.0 - *q.efficiency, 1e-9);
}

TEST(LossyLadder, SweepPathAgreesWithTheLadderOnRandomLossyLadders) {
    std::mt19937 random(22);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // A law is drawn without regard to the element type, so pairs that do not fit, such as skin
    // effect on a capacitor, are covered and must be lossless in both paths.
    const LossLaw laws[] = {LossLaw::constant_q, LossLaw::constant_r, LossLaw::skin,
                            LossLaw::constant_esr};
    for (int trial = 0; trial < 200; ++trial) {
        std::array<Element, kElementSlots> slots{};
        // The length cycles from 1 to kMaxElements, so short and full ladders both occur.
        const int count = 1 + trial % kMaxElements;
        for (int k = 1; k <= count; ++k) {
            // Inductors get 0.05 to 1.05 µH and capacitors 5 to 305 pF; about a fifth of the parts
            // have a Q0 of 0.
            const bool inductor = unit(random) < 0.5;
            Element e =
                lossy(inductor ? ElementType::l : ElementType::c,
                      inductor ? 0.05 + unit(random) : 5 + 300 * unit(random),
                      unit(random) < 0.5 ? Connection::series : Connection::parallel,
                      unit(random) < 0.2 ? 0 : 5 + 200 * unit(random), 1 + 30 * unit(random),
                      laws[static_cast<std::size_t>(unit(random) * 4) % 4]);
            slots[static_cast<std::size_t>(k)] = e;
        }
        const Complex start = z_to_gamma({0.1 + 3 * unit(random), 2 * unit(random) - 1});
        // The ladder is prepared once, without a frequency, and then used for all 13 from 1 to 31
        // MHz. Anything wrongly fixed at preparation would differ from the reference below, which
        // is built anew for each frequency.
        const SweepLadder ladder = prepare_sweep(slots, count, start, 50, kDefaultLightSpeed);
        std::vector<double> f;
        for (int j = 0; j < 13; ++j) f.push_back(1 + 2.5 * j);
        // Sized in advance, because sweep_end_gamma writes its results into this storage.
        std::vector<Complex> swept(f.size());
        sweep_end_gamma(ladder, f, swept);
        for (std::size_t j = 0; j < f.size(); ++j) {
            const Complex want =
                ladder_end_gamma(slots, count, start, {50, f[j], kDefaultLightSpeed});
            EXPECT_NEAR(swept[j].re, want.re, 1e-9) << trial << " " << f[j];
            EXPECT_NEAR(swept[j].im, want.im, 1e-9) << trial << " " << f[j];
        }
    }
}

}  // namespace
}  // namespace kalvero::rf
