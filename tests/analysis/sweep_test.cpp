#include "analysis/sweep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/marks.h"
#include "rf/power.h"
#include "rf/rf.h"
#include "support/drawn_network.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::AnalysisProgram;
using testing::make_line;
using testing::make_lumped;
using testing::shows_text;

// A series L and a shunt C: between 5 and 25 MHz every MHz moves the end by several pixels.
AnalysisProgram l_network(double fo_mhz = 10.0) {
    return AnalysisProgram({make_lumped('L', 'S', 0.4), make_lumped('C', 'P', 90.0)}, fo_mhz);
}

std::vector<Point> pixels_at(const AnalysisProgram& p, const std::vector<double>& frequencies) {
    std::vector<Point> v;
    for (const double f : frequencies) v.push_back(p.end_pixel_at(f));
    return v;
}

TEST(FrequencySweep, MarksTheEndAtEveryFrequencyFromStartToStop) {
    struct Case {
        std::string answers;
        std::vector<double> passes;
    };
    const Case cases[] = {
        {"10 <Enter> 20 <Enter> 1 <Enter>", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"20 <Enter> 10 <Enter> -5 <Enter>", {20, 15, 10}},
        {"10 <Enter> 11 <Enter> .25 <Enter>", {10, 10.25, 10.5, 10.75, 11}},
        {"12 <Enter> 12 <Enter> 3 <Enter>", {12}},
        {"20 <Enter> 10 <Enter> 1 <Enter>", {}},   // start past the stop
        {"10 <Enter> 20 <Enter> -1 <Enter>", {}},  // stepping away from the stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        AnalysisProgram p = l_network(7.0);
        const std::vector<double> nodes_before = {p.s.net.nodes[1].gamma_re,
                                                  p.s.net.nodes[2].gamma_im};
        const auto chart_before = p.chart();
        ASSERT_TRUE(p.command(frequency_sweep, c.answers));
        EXPECT_EQ(p.marks(), pixels_at(p, c.passes));
        for (const Point m : p.marks()) EXPECT_EQ(p.viewport_pixel(m), 10);
        // Everything but the dots is as before the sweep.
        EXPECT_EQ(p.s.net.fo_mhz, 7.0);
        EXPECT_EQ(p.s.net.points_per_arc, 20.0);
        EXPECT_EQ(p.s.net.drawn_points_per_arc, 20.0);
        EXPECT_EQ((std::vector<double>{p.s.net.nodes[1].gamma_re, p.s.net.nodes[2].gamma_im}),
                  nodes_before);
        erase_marks(p.s);
        EXPECT_EQ(p.chart(), chart_before);
        EXPECT_TRUE(shows_text(p.s.screen, 2, 60, "      7.0000 MHz", 15));
    }
}

TEST(FrequencySweep, AsksItsThreeValuesAndShowsItsProgress) {
    struct Case {
        std::string typed;  // the run ends where the script does
        std::string caption, field_line;
    };
    const Case cases[] = {
        {"", "start freq. (MHz)", "f=\xFE                "},
        {"10 <Enter>", "stop  freq. (MHz)", "f=\xFE                "},
        {"10 <Enter> 20 <Enter>", "freq. step  (MHz)", "f=\xFE                "},
        // A start of 0 stops the first pass at the question for fo.
        {"0 <Enter> 20 <Enter> 1 <Enter>", "      Sweep        ", "     K= 1          "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AnalysisProgram p = l_network();
        EXPECT_FALSE(p.command(frequency_sweep, c.typed));
        EXPECT_EQ(testing::row_text(p.s.screen, 22, 60, 78),
                  c.caption + std::string(19 - c.caption.size(), ' '));
        EXPECT_EQ(testing::row_text(p.s.screen, 23, 60, 78), c.field_line);
        if (c.caption == "      Sweep        ") {
            EXPECT_TRUE(shows_text(p.s.screen, 24, 60, "press <ESC> to quit", 15));
            EXPECT_EQ(testing::row_text(p.s.screen, 2, 60, 67), "f0(MHz)=");
        }
    }
}

TEST(FrequencySweep, EscStopsAfterThePassItComesInAndOtherKeysAreIgnored) {
    struct Case {
        std::string after_answers;
        std::vector<double> passes;
    };
    const Case cases[] = {
        {"<Esc>", {5}},
        {"<Idle:2> <Esc>", {5, 6, 7}},
        {"x 1 <Enter> <Esc>", {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after_answers);
        AnalysisProgram p = l_network();
        const auto message_area = p.s.painter.get_block({472, 294, 639, 322});
        ASSERT_TRUE(
            p.command(frequency_sweep, "5 <Enter> 25 <Enter> 1 <Enter> " + c.after_answers));
        EXPECT_EQ(p.marks(), pixels_at(p, c.passes));
        EXPECT_EQ(p.s.net.fo_mhz, 10.0);
        EXPECT_EQ(p.s.net.points_per_arc, 20.0);
        EXPECT_EQ(p.s.painter.get_block({472, 294, 639, 322}).pixels, message_area.pixels);
        EXPECT_EQ(testing::row_text(p.s.screen, 24, 60, 78), std::string(19, ' '));
        EXPECT_EQ(p.s.net.element(1).type, ElementType::l);  // the ignored keys reached no command
        EXPECT_EQ(p.s.net.element_count, 2);
    }
}

TEST(FrequencySweep, CaretRemovesTheDotsAndASecondOnePutsThemBack) {
    AnalysisProgram p = l_network();
    const auto before = p.chart();
    p.type("! 5 <Enter> 25 <Enter> 1 <Enter> <Idle:30>");
    ASSERT_EQ(p.s.analysis.sweep.mark_count, 21);
    const auto swept = p.chart();
    p.type("^");
    EXPECT_EQ(p.chart(), before);
    p.type("^");
    EXPECT_EQ(p.chart(), swept);
}

TEST(FrequencySweep, ANewSweepStartsCountingAfreshAndLeavesTheOldDots) {
    AnalysisProgram p = l_network();
    ASSERT_TRUE(p.command(frequency_sweep, "5 <Enter> 9 <Enter> 1 <Enter>"));
    const std::vector<Point> first = p.marks();
    ASSERT_EQ(first.size(), 5u);
    ASSERT_TRUE(p.command(frequency_sweep, "20 <Enter> 22 <Enter> 1 <Enter>"));
    EXPECT_EQ(p.marks(), pixels_at(p, {20, 21, 22}));
    for (const Point m : first) EXPECT_EQ(p.viewport_pixel(m), 10);
}

TEST(FrequencySweep, AZeroFrequencyAsksForFoAndTheSweepGoesOnFromTheAnswer) {
    AnalysisProgram p = l_network(7.0);
    // Passes at 0 (answered with 10), 11, 12.
    ASSERT_TRUE(p.command(frequency_sweep, "0 <Enter> 12 <Enter> 1 <Enter> 10 <Enter>"));
    EXPECT_EQ(p.marks(), pixels_at(p, {10, 11, 12}));
    EXPECT_EQ(p.s.net.fo_mhz, 7.0);
}

TEST(FrequencySweep, AStepOfZeroRepeatsTheFrequencyUntilEsc) {
    AnalysisProgram p = l_network();
    ASSERT_TRUE(p.command(frequency_sweep, "6 <Enter> 7 <Enter> 0 <Enter> <Idle:40> <Esc>"));
    // The same end point every pass: the first pass marks it, the later ones find it dark.
    EXPECT_EQ(p.marks(), pixels_at(p, {6}));
    EXPECT_EQ(p.viewport_pixel(p.end_pixel_at(6)), 10);
}

// A series L and a 10 m line: |r| grows slowly with fo while the line turns the end point
// round the chart, so the dots spiral outwards and few pixels are met twice.
TEST(FrequencySweep, TheLastDotTheStoreHoldsEndsTheSweep) {
    AnalysisProgram p({make_lumped('L', 'S', 0.05), make_line('0', 10.0, 50.0, 1.0)});
    const auto beeps = p.beeps();
    const auto waited = p.h.platform.waited_seconds();
    // Without the end at the 5000th dot the sweep would run on to 1e6 MHz and use up the
    // script, which then ends the run.
    ASSERT_TRUE(p.command(frequency_sweep, "30 <Enter> 1000000 <Enter> .035 <Enter> <Idle:12000>"));
    EXPECT_EQ(p.s.analysis.sweep.mark_count, kMarkCapacity);
    EXPECT_EQ(p.beeps() - beeps, 4u);  // at 4000, 4500, 4999, and the notice
    EXPECT_EQ(p.h.platform.waited_seconds() - waited, 2u);
    EXPECT_EQ(p.s.net.fo_mhz, 10.0);
    EXPECT_EQ(p.s.net.points_per_arc, 20.0);
    for (const Point m : p.marks()) ASSERT_EQ(p.viewport_pixel(m), 10) << m.x << ", " << m.y;
}

// The network input at `fo_mhz`, computed apart from the drawing.
Complex input_gamma_at(const AnalysisProgram& p, double fo_mhz) {
    const rf::Conditions c{p.s.net.z0_ohm, fo_mhz, p.s.net.light_speed_m_per_us};
    return rf::ladder_end_gamma(p.s.net.elements, p.s.net.element_count, p.s.net.node_gamma(0), c);
}

TEST(FrequencySweep, KeepsTheFrequencyAndInputOfEveryPass) {
    struct Case {
        std::string answers;
        std::vector<double> passes;
    };
    const Case cases[] = {
        {"10 <Enter> 12 <Enter> .5 <Enter>", {10, 10.5, 11, 11.5, 12}},
        {"12 <Enter> 10 <Enter> -1 <Enter>", {12, 11, 10}},
        {"0 <Enter> 12 <Enter> 1 <Enter> 10 <Enter>", {10, 11, 12}},
        // Passes whose dot lands on a dot already there are kept all the same.
        {"6 <Enter> 7 <Enter> 0 <Enter> <Idle:3> <Esc>", {6, 6, 6, 6}},
        {"20 <Enter> 10 <Enter> 1 <Enter>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        AnalysisProgram p = l_network(7.0);
        // An earlier sweep's points do not survive the next one.
        ASSERT_TRUE(p.command(frequency_sweep, "1 <Enter> 2 <Enter> 1 <Enter>"));
        ASSERT_TRUE(p.command(frequency_sweep, c.answers));
        const std::span<const rf::SweepPoint> kept = swept_points(p.s.analysis.sweep);
        ASSERT_EQ(kept.size(), c.passes.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].frequency_mhz, c.passes[i]);
            const Complex g = input_gamma_at(p, c.passes[i]);
            EXPECT_NEAR(kept[i].gamma.re, g.re, 1e-12);
            EXPECT_NEAR(kept[i].gamma.im, g.im, 1e-12);
        }
    }
}

// The efficiencies are worked out when asked for, after the sweep: they are those of the
// ladder as it was swept, bit for bit, whatever changed in the network since.
TEST(FrequencySweep, EfficienciesAreThoseOfTheLadderAsItWasSwept) {
    Element l = make_lumped('L', 'S', 0.4);
    l.loss_law = LossLaw::constant_q;
    l.q0 = 30.0;
    Element c = make_lumped('C', 'P', 90.0);
    c.loss_law = LossLaw::constant_esr;
    c.q0 = 40.0;
    c.q0_f0_mhz = 12.0;
    AnalysisProgram p({l, c}, 7.0);
    const auto swept = p.s.net.elements;
    const rf::Conditions at{p.s.net.z0_ohm, 0.0, p.s.net.light_speed_m_per_us};
    const Complex start = p.s.net.node_gamma(0);
    ASSERT_TRUE(p.command(frequency_sweep, "10 <Enter> 20 <Enter> 2.5 <Enter>"));
    // The network changes before the points are asked for.
    p.s.net.elements[1].value = 0.8;
    p.s.net.elements[2].q0 = 5.0;
    p.s.net.z0_ohm = 75.0;
    const std::span<const rf::SweepPoint> points = swept_points_with_power(p.s.analysis.sweep);
    ASSERT_EQ(points.size(), 5u);
    for (const rf::SweepPoint& point : points) {
        SCOPED_TRACE(point.frequency_mhz);
        const std::optional<double> want = rf::network_efficiency(
            swept, 2, start, {at.z0_ohm, point.frequency_mhz, at.light_speed_m_per_us});
        ASSERT_TRUE(want && point.efficiency);
        EXPECT_LT(*want, 0.99);  // the losses show
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*point.efficiency),
                  std::bit_cast<std::uint64_t>(*want));
    }
}

TEST(FrequencySweep, KeepsAtMostAsManyPointsAsTheMarkStoreHolds) {
    AnalysisProgram p = l_network();
    ASSERT_TRUE(p.command(frequency_sweep, "6 <Enter> 7 <Enter> 0 <Enter> <Idle:5200> <Esc>"));
    EXPECT_EQ(p.s.analysis.sweep.mark_count, 1);
    EXPECT_EQ(swept_points(p.s.analysis.sweep).size(), static_cast<std::size_t>(kMarkCapacity));
}

// A series L and a shunt C matching 25 + j10 ohm to 50 ohm at 10 MHz: SWR below 2 from
// about 1.3 to 15 MHz.
AnalysisProgram matched_network() {
    return AnalysisProgram({make_lumped('L', 'S', 0.2387), make_lumped('C', 'P', 318.3)});
}

TEST(FrequencySweep, BandEdgesAgreeWithAFineScanWithinOneStep) {
    struct Case {
        std::string answers;
        double step_mhz;
    };
    const Case cases[] = {
        {"0.5 <Enter> 24 <Enter> .5 <Enter>", 0.5},
        {"24 <Enter> 0.5 <Enter> -.5 <Enter>", 0.5},
        {"0.5 <Enter> 24 <Enter> 1.5 <Enter>", 1.5},
        {"0.7 <Enter> 20 <Enter> .05 <Enter>", 0.05},
    };
    AnalysisProgram p = matched_network();
    // The first and the last frequency of a 1 kHz scan with SWR below 2.
    double fine_low = 0.0, fine_high = 0.0;
    bool inside_seen = false;
    for (int k = 0; k <= 23500; ++k) {
        const double f = 0.5 + k * 0.001;
        if (rf::band_swr(input_gamma_at(p, f)) >= 2.0) continue;
        if (!inside_seen) fine_low = f;
        fine_high = f;
        inside_seen = true;
    }
    ASSERT_TRUE(inside_seen);
    ASSERT_GT(fine_low, 1.0);
    ASSERT_LT(fine_high, 16.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        // The sweep polls once a pass: the idle polls are its passes.
        ASSERT_TRUE(p.command(frequency_sweep, c.answers + " <Idle:400>"));
        const rf::BandEdges& band = p.s.analysis.sweep.band;
        ASSERT_TRUE(band.low_mhz && band.high_mhz);
        EXPECT_NEAR(*band.low_mhz, fine_low, c.step_mhz);
        EXPECT_NEAR(*band.high_mhz, fine_high, c.step_mhz);
    }
}

TEST(FrequencySweep, NoBandEdgeWhereTheSweepDoesNotCrossTheLimit) {
    struct Case {
        std::string answers;
        bool low, high;
    };
    const Case cases[] = {
        {"5 <Enter> 12 <Enter> 1 <Enter>", false, false},  // inside throughout
        {"5 <Enter> 20 <Enter> 1 <Enter>", false, true},
        {"20 <Enter> 5 <Enter> -1 <Enter>", false, true},
        {"17 <Enter> 25 <Enter> 1 <Enter>", false, false},  // never inside
        {"17 <Enter> 10 <Enter> 1 <Enter>", false, false},  // no pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        AnalysisProgram p = matched_network();
        ASSERT_TRUE(p.command(frequency_sweep, "0.5 <Enter> 24 <Enter> .5 <Enter>"));
        ASSERT_TRUE(p.command(frequency_sweep, c.answers));
        EXPECT_EQ(p.s.analysis.sweep.band.low_mhz.has_value(), c.low);
        EXPECT_EQ(p.s.analysis.sweep.band.high_mhz.has_value(), c.high);
    }
}

}  // namespace
}  // namespace kalvero
