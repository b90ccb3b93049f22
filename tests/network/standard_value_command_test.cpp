#include "network/standard_value_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/element_list.h"
#include "network/recompute.h"
#include "rf/standard_values.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::DrawnNetwork;
using testing::make_line;
using testing::make_lumped;
using testing::make_transformer;
using testing::same_pixels;
using testing::shows_text;

// Off-series values in every kind of element, and values no part has.
const std::vector<Element> kOffSeries = {
    make_lumped('L', 'S', 0.514),
    make_lumped('C', 'P', 16834.0),
    make_lumped('Z', 'S', 9.55, 13.3),
    make_line('0', 1.234, 61.0, 0.66),
    make_transformer(1.37),
    make_lumped('C', 'S', 0.0),
    make_lumped('L', 'P', -2.0),
    make_lumped('Z', 'P', 47.0, -3.3),
};

// The started network with `elements` drawn and their lines in the table.
using Drawn = DrawnNetwork;

// What the table holds once the values of L, C and the R of Z are rounded, the rest as it was.
std::vector<Element> rounded(std::vector<Element> elements, rf::ValueSeries series) {
    for (Element& e : elements)
        if (e.type == ElementType::l || e.type == ElementType::c || e.type == ElementType::z)
            e.value = rf::nearest_standard_value(e.value, series);
    return elements;
}

TEST(StandardValueCommand, EverySeriesMovesLCAndRAndRedrawsTheNetwork) {
    struct Case {
        const char* typed;
        rf::ValueSeries series;
    };
    const Case cases[] = {{"12", rf::ValueSeries::e12},
                          {"24", rf::ValueSeries::e24},
                          {"96", rf::ValueSeries::e96},
                          {"13 <Enter> 96", rf::ValueSeries::e96},  // asked again
                          {"24.5 <Enter> 1e3 <Enter> 12", rf::ValueSeries::e12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Drawn n(kOffSeries);
        const Screen before = n.s.screen;
        n.type(std::string("<Ctrl-E> ") + c.typed + " <Enter>");

        const std::vector<Element> want = rounded(kOffSeries, c.series);
        Drawn fresh(want);
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(n.s.net.element(i), want[i - 1]) << i;
        for (int i = 0; i <= 8; ++i) {
            EXPECT_EQ(n.s.net.nodes[i].gamma_re, fresh.s.net.nodes[i].gamma_re) << i;
            EXPECT_EQ(n.s.net.nodes[i].gamma_im, fresh.s.net.nodes[i].gamma_im) << i;
        }
        EXPECT_FALSE(n.s.net.network_changed);
        // The loci, the end marker and the element lines as a fresh drawing of the new values;
        // the message box as it was before the question.
        EXPECT_TRUE(same_pixels(n.s.screen, fresh.s.screen, 0, 0, 639, 293));
        EXPECT_TRUE(same_pixels(n.s.screen, before, 472, 294, 639, 322));
    }
    // The values that pin the series: 0.514 uH, 16834 pF and 9.55 ohm.
    Drawn n(kOffSeries);
    n.type("<Ctrl-E> 24 <Enter>");
    EXPECT_EQ(n.s.net.element(1).value, 0.51);
    EXPECT_EQ(n.s.net.element(2).value, 16000.0);
    EXPECT_EQ(n.s.net.element(3).value, 10.0);
    EXPECT_EQ(n.s.net.element(3).x_or_zline, 13.3);
}

TEST(StandardValueCommand, ZeroOrAnEmptyFieldChangesNothing) {
    for (const char* typed : {"0", "", "13 <Enter> 0"}) {
        SCOPED_TRACE(typed);
        Drawn n(kOffSeries);
        const NetworkState net_before = n.s.net;
        const Screen before = n.s.screen;
        n.type(std::string("<Ctrl-E> ") + typed + " <Enter>");
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(n.s.net.element(i), net_before.element(i)) << i;
        EXPECT_TRUE(same_pixels(n.s.screen, before, 0, 0, 639, 349));
    }
}

TEST(StandardValueCommand, TheQuestionInBothLanguages) {
    for (const char language : {'E', 'I'}) {
        SCOPED_TRACE(language);
        Drawn n(kOffSeries);
        n.s.language = language;
        // The script ends while the field still waits for a number.
        n.type("<Ctrl-E> 13 <Enter>");
        const std::string caption = language == 'E' ? "Series 12, 24 or 96" : "Serie 12, 24 o 96  ";
        EXPECT_TRUE(shows_text(n.s.screen, 22, 60, caption, kWhite));
        EXPECT_TRUE(shows_text(n.s.screen, 23, 60, "E=", kWhite));
        EXPECT_EQ(n.s.net.element(1).value, 0.514);
    }
}

}  // namespace
}  // namespace kalvero
