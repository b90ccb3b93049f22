/*
 * Feeds scripted keystrokes to the Z0 and fo questions and checks the network state and the screen
 * text they leave behind. Keys are queued before run(), since the routine under test reads them
 * while it runs. A new fo has to pass through the start point, the elements and the read-outs, so
 * the later tests compare node values and the position of the star as well as fo itself.
 */
#include "network/reference_entry.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "support/network_fixture.h"
#include "support/screen_text.h"

namespace kalvero::testing {
namespace {

TEST(ReferenceEntry, Z0IsAskedUntilItIsNotZero) {
    NetworkFixture f;
    f.net().z0_ohm = 0.0;
    // An empty answer and a typed 0 are both refused, so only the third answer ends the question.
    f.h.keys("<Enter> 0 <Enter> 50 <Enter>");
    ASSERT_TRUE(f.h.run(enter_z0));
    EXPECT_EQ(f.net().z0_ohm, 50.0);
    EXPECT_TRUE(f.h.platform.script_used_up());
    EXPECT_EQ(row_text(f.screen(), 1, 65, 67), "Z0=");
    // The read-outs now show the cursor point (the chart centre) at this Z0.
    EXPECT_EQ(row_text(f.screen(), 3, 60, 75), " R = +5.0000E+01");
}

TEST(ReferenceEntry, NegativeZ0IsAccepted) {
    NetworkFixture f;
    f.h.keys("-75 <Enter>");
    ASSERT_TRUE(f.h.run(enter_z0));
    EXPECT_EQ(f.net().z0_ohm, -75.0);
}

TEST(ReferenceEntry, FoIsAskedUntilItIsNotZeroAndTheReadoutsShowTheStart) {
    NetworkFixture f({0.5, 0.0});
    f.h.keys("<Enter> 0 <Enter> 14.2 <Enter>");
    ASSERT_TRUE(f.h.run(enter_fo));
    EXPECT_EQ(f.net().fo_mhz, 14.2);
    EXPECT_TRUE(f.h.platform.script_used_up());
    EXPECT_EQ(row_text(f.screen(), 2, 60, 67), "f0(MHz)=");
    EXPECT_EQ(f.net().readout_gamma, (Complex{0.5, 0.0}));
    EXPECT_EQ(f.net().readout_row, 9);
    EXPECT_EQ(cell_char(f.screen(), 21, 80), '*');
    // With gamma = 0.5 and Z0 = 50, R = 50 * (1 + 0.5) / (1 - 0.5) = 150 ohm.
    EXPECT_EQ(row_text(f.screen(), 3, 60, 75), " R = +1.5000E+02");
}

TEST(ReferenceEntry, NewFoRecomputesEveryElementAndReturnsTheStar) {
    NetworkFixture f;
    f.add(make_lumped('L', 'S', 1.0));
    f.add(make_lumped('C', 'P', 100.0));
    f.recompute();
    // The read-outs were following element 2.
    f.net().readout_row = 2;
    // The star stands on screen row 12 + readout_row: row 14 for element 2, and row 21 once
    // readout_row is back at 9.
    f.net().readout_at_element = true;
    f.h.keys("21 <Enter>");
    ASSERT_TRUE(f.h.run(enter_fo));
    const NetworkState& n = f.net();
    const Complex expected =
        rf::ladder_end_gamma(n.elements, 2, n.node_gamma(0), {50.0, 21.0, n.light_speed_m_per_us});
    EXPECT_EQ(n.node_gamma(2), expected);
    EXPECT_EQ(n.readout_row, 9);
    EXPECT_EQ(cell_char(f.screen(), 14, 80), ' ');
    EXPECT_EQ(cell_char(f.screen(), 21, 80), '*');
}

TEST(ReferenceEntry, FoOfZeroFromTheTuningKeysOpensTheEntry) {
    NetworkFixture f;
    f.net().fo_mhz = 0.0;
    f.h.keys("7 <Enter>");
    ASSERT_TRUE(f.h.run(refresh_after_fo_change));
    EXPECT_EQ(f.net().fo_mhz, 7.0);
}

TEST(ReferenceEntry, FrequencyDependentStartIsRecomputed) {
    NetworkFixture f;
    // Start given as 50 ohm in series with 100 pF.
    f.net().start_mode = StartMode::series_capacitance;
    f.state().start.start_kind = 'I';
    f.state().start.start_unit = 'C';
    f.state().start.start_entry_1 = 50.0;
    f.state().start.start_entry_2 = 100.0;
    f.net().fo_mhz = 10.0;
    ASSERT_TRUE(f.h.run(refresh_after_fo_change));
    // About -159.15 ohm, so z = 1 - j3.183 and gamma is about 0.717 - j0.451.
    const double xc = -1.0 / (2.0 * std::numbers::pi * 10e6 * 100e-12);
    const std::complex<double> z{1.0, xc / 50.0};
    const std::complex<double> g = (z - 1.0) / (z + 1.0);
    EXPECT_NEAR(f.net().nodes[0].gamma_re, g.real(), 1e-6);
    EXPECT_NEAR(f.net().nodes[0].gamma_im, g.imag(), 1e-6);
}

}  // namespace
}  // namespace kalvero::testing
