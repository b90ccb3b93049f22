#include "chart/readouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "support/network_fixture.h"
#include "support/screen_text.h"

namespace kalvero::testing {
namespace {

// The read-out text of panel row `row`, the 20 columns from 60 on.
std::string panel(NetworkFixture& f, int row) { return row_text(f.screen(), row, 60, 79); }

std::string padded(std::string text) {
    text.resize(20, ' ');
    return text;
}

// Γ of a real impedance of `r_ohm` at Z0 = 50.
Complex gamma_of_resistance(double r_ohm) {
    const double r = r_ohm / 50.0;
    return {(r - 1.0) / (r + 1.0), 0.0};
}

TEST(Readouts, ChartCentreShowsTheReferenceImpedanceInEveryRow) {
    NetworkFixture f;
    f.state().language = 'E';
    f.net().readout_gamma = {0.0, 0.0};
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 3), padded(" R = +5.0000E+01"));
    EXPECT_EQ(panel(f, 4), padded(" X = +0.0000E+00"));
    EXPECT_EQ(panel(f, 5), padded("|z|= +5.0000E+01"));
    EXPECT_EQ(panel(f, 6), padded(" G = +2.0000E-02"));
    EXPECT_EQ(panel(f, 7), padded(" B = +0.0000E+00"));
    EXPECT_EQ(panel(f, 8), padded("|r|= +0.0000E+00"));
    EXPECT_EQ(panel(f, 9), padded("phi=   +0.00"));
    EXPECT_EQ(panel(f, 10), padded("  Q= +0.0000E+00"));
    EXPECT_EQ(panel(f, 11), padded("SWR= +1.0000E+00"));
    EXPECT_EQ(cell_colour(f.screen(), 3, 61), 15);
    EXPECT_EQ(f.state().readouts.return_loss_db, rf::kMatchedReturnLossDb);
}

// A row whose value has not changed is left alone only while its cells keep their glyphs:
// drawn over in any way, it is printed again at the next refresh; and a label of another
// language replaces the old one at once.
TEST(Readouts, AnUnchangedRowIsPrintedAgainOnceDrawnOver) {
    NetworkFixture f;
    f.state().language = 'E';
    f.net().readout_gamma = {0.0, 0.0};
    compute_readouts(f.state());
    // Where printing every row leaves the text position.
    const int row_after = f.state().painter.text_row();
    const int column_after = f.state().painter.text_column();
    const std::string r_row = padded(" R = +5.0000E+01");
    const std::string swr_row = padded("SWR= +1.0000E+00");
    struct Case {
        const char* what;
        std::function<void(Screen&)> draw_over;
    };
    const Case cases[] = {
        {"a pixel set", [](Screen& sc) { sc.set_pixel(61 * 8, 2 * 14 + 3, 0); }},
        {"a pixel toggled", [](Screen& sc) { sc.xor_pixel(63 * 8 + 2, 2 * 14 + 5, 15); }},
        {"a filled box",
         [](Screen& sc) {
             sc.fill({59 * 8, 2 * 14, 70 * 8, 3 * 14 - 1}, 4);
         }},
        {"another glyph", [](Screen& sc) { sc.put_glyph(3, 62, 'Z', 15); }},
        {"the screen cleared", [](Screen& sc) { sc.reset_mode(); }},
    };
    for (const Case& c : cases) {
        c.draw_over(f.screen());
        compute_readouts(f.state());
        EXPECT_EQ(panel(f, 3), r_row) << c.what;
        EXPECT_EQ(f.state().painter.text_row(), row_after) << c.what;
        EXPECT_EQ(f.state().painter.text_column(), column_after) << c.what;
    }
    // A copy of the screen taken now, put back after the row changed, shows the old text
    // with stamps of its own: the next refresh prints the row as the state has it.
    const Screen saved = f.screen();
    f.net().readout_gamma = gamma_of_resistance(100.0);
    compute_readouts(f.state());
    ASSERT_NE(panel(f, 3), r_row);
    const std::string hundred = panel(f, 3);
    f.screen() = saved;
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 3), hundred);

    f.state().language = 'I';
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 11).substr(0, 5), "ROS= ");
    EXPECT_NE(panel(f, 11), swr_row);
}

TEST(Readouts, ItalianSwrLabel) {
    NetworkFixture f;
    f.state().language = 'I';
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 11).substr(0, 5), "ROS= ");
}

TEST(Readouts, VariantsCycleBackAfterThreePresses) {
    NetworkFixture f;
    f.net().readout_gamma = {0.2, 0.4};  // 50 + j50 ohm at 10 MHz
    compute_readouts(f.state());
    std::array<std::string, 12> initial;
    for (int row = 3; row <= 11; ++row) initial[row] = panel(f, row);

    struct Step {
        void (*press)(State&);
        int row_a, row_b;
        const char* labels[3][2];  // labels after the first, second and third press
    };
    const std::array<Step, 2> keys{{
        {step_upper_readout_mode,
         4,
         7,
         {{" Cs= ", " Cp= "}, {" Ls= ", " Lp= "}, {" X = ", " B = "}}},
        {step_lower_readout_mode,
         8,
         9,
         {{" dB= ", "phi= "}, {"Rer= ", "Imr= "}, {"|r|= ", "phi= "}}},
    }};
    for (const Step& k : keys) {
        for (int press = 0; press < 3; ++press) {
            k.press(f.state());
            EXPECT_EQ(panel(f, k.row_a).substr(0, 5), k.labels[press][0]);
            EXPECT_EQ(panel(f, k.row_b).substr(0, 5), k.labels[press][1]);
        }
        for (int row = 3; row <= 11; ++row) EXPECT_EQ(panel(f, row), initial[row]) << "row " << row;
    }
    EXPECT_EQ(f.net().upper_readout_mode, UpperReadoutMode::reactance);
    EXPECT_EQ(f.net().lower_readout_mode, LowerReadoutMode::polar);

    // The variant values themselves, worked out by hand: X = 50 ohm in series is
    // -1 / (2 pi 10 MHz x 50 ohm) = -318.31 pF; Y = 1 / (50 + j50) = 0.01 - j0.01 S, so
    // B = -0.01 S is 1 / (2 pi 10 MHz x 0.01 S) = 1.5915 uH in parallel.
    step_upper_readout_mode(f.state());
    EXPECT_EQ(panel(f, 4), padded(" Cs= -3.1831E+02"));
    step_upper_readout_mode(f.state());
    EXPECT_EQ(panel(f, 7), padded(" Lp= +1.5915E+00"));
    step_lower_readout_mode(f.state());
    step_lower_readout_mode(f.state());
    EXPECT_EQ(panel(f, 8), padded("Rer= +2.0000E-01"));
    EXPECT_EQ(panel(f, 9), padded("Imr= +4.0000E-01"));
}

TEST(Readouts, ModeValuesNoVariantNamesShowTheFirstVariantAndStepToIt) {
    // What a network file may hold besides 0 to 2.
    for (const int held : {3, 7, -1}) {
        SCOPED_TRACE(held);
        NetworkFixture f;
        f.state().language = 'E';
        f.net().readout_gamma = {0.2, 0.4};
        f.net().upper_readout_mode = static_cast<UpperReadoutMode>(held);
        f.net().lower_readout_mode = static_cast<LowerReadoutMode>(held);
        compute_readouts(f.state());
        EXPECT_EQ(panel(f, 4).substr(0, 5), " X = ");
        EXPECT_EQ(panel(f, 7).substr(0, 5), " B = ");
        EXPECT_EQ(panel(f, 8).substr(0, 5), "|r|= ");
        EXPECT_EQ(panel(f, 9).substr(0, 5), "phi= ");
        step_upper_readout_mode(f.state());
        step_lower_readout_mode(f.state());
        EXPECT_EQ(f.net().upper_readout_mode, UpperReadoutMode::reactance);
        EXPECT_EQ(f.net().lower_readout_mode, LowerReadoutMode::polar);
    }
}

TEST(Readouts, UpperVariantShowsTheCurrentPointAfterItMoved) {
    NetworkFixture f;
    f.net().readout_gamma = {0.0, 0.0};
    compute_readouts(f.state());
    f.net().readout_gamma = gamma_of_resistance(100.0);
    step_upper_readout_mode(f.state());
    EXPECT_EQ(panel(f, 3), padded(" R = +1.0000E+02"));
}

TEST(Readouts, NudgeChangesOnlyTheShownValue) {
    NetworkFixture f;
    // 0.12349495 ohm: the seventh character of " .12349495 " is 9, so it is shown x 1.00002,
    // which crosses the rounding boundary of the picture.
    f.net().readout_gamma = gamma_of_resistance(0.12349495);
    const Complex stored = f.net().readout_gamma;
    compute_readouts(f.state());
    compute_readouts(f.state());  // showing again does not accumulate
    EXPECT_EQ(panel(f, 3), padded(" R = +1.2350E-01"));
    EXPECT_NEAR(f.state().readouts.r, 0.12349495, 1e-12);
    EXPECT_EQ(f.net().readout_gamma, stored);

    // The return loss takes 1.0002: -12.349495 dB shows as -12.352, not -12.349.
    f.net().readout_gamma = {std::pow(10.0, -12.349495 / 20.0), 0.0};
    f.net().lower_readout_mode = LowerReadoutMode::return_loss;
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 8), padded(" dB= -12.352E+00"));
}

TEST(Readouts, SingularPointsShowTheirSubstitutes) {
    NetworkFixture f;
    f.state().language = 'E';
    f.net().readout_gamma = {1.0, 0.0};
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 3), padded(" R = +1.0000E+23"));
    EXPECT_EQ(panel(f, 11), padded("SWR= +1.0000E+25"));  // 9.99999E+24 to five figures
    f.net().readout_gamma = {-1.0, 0.0};
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 6), padded(" G = +1.0000E+23"));
    // Not a number at all: shown somehow, never a crash.
    f.net().readout_gamma = {std::nan(""), 0.0};
    compute_readouts(f.state());
    EXPECT_EQ(panel(f, 3).substr(0, 5), " R = ");
}

// Found by a robustness run: Γ = 0 gives an infinite return loss, shown as its substitute
// and not nudged to another number.
TEST(Readouts, MatchedReturnLossIsShownAsItIs) {
    NetworkFixture f;
    f.state().language = 'E';
    f.net().readout_gamma = {0.0, 0.0};
    compute_readouts(f.state());
    // "P" steps the lower rows to the return loss.
    for (int press = 0; press < 3 && row_text(f.screen(), 8, 60, 64) != " dB= "; ++press) {
        step_lower_readout_mode(f.state());
        compute_readouts(f.state());
    }
    EXPECT_EQ(row_text(f.screen(), 8, 60, 75), " dB= -10.000E+22");
}

}  // namespace
}  // namespace kalvero::testing
