// ctrl-Q: a Q0, its f0 and a loss law for the L or C under the read-out marker.
#include "network/element_loss_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_geometry.h"
#include "rf/rf.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::blank_cell;
using testing::DrawnNetwork;
using testing::make_line;
using testing::make_lumped;
using testing::make_transformer;
using testing::row_text;
using testing::same_pixels;
using testing::shows_text;

// The keys that take the read-out marker to element k and give it a loss: Q0, f0 ("" for
// Enter, which takes fo) and the law's key.
std::string loss_keys(int k, const std::string& q0, const std::string& f0 = "",
                      const std::string& law = "Q") {
    std::string keys;
    for (int i = 0; i < k; ++i) keys += "<F6> ";
    keys += "<Ctrl-Q> " + q0 + " <Enter> ";
    if (q0.empty() || q0 == "0") return keys;
    return keys + f0 + " <Enter> " + law;
}

// 10 ohm matched to 50 ohm at 10 MHz: a series 0.3183 uH at the load, a shunt 636.6 pF.
struct LMatch : DrawnNetwork {
    LMatch()
        : DrawnNetwork({make_lumped('L', 'S', 0.3183), make_lumped('C', 'P', 636.6)}, {10, 0}) {}

    [[nodiscard]] rf::Conditions conditions() const {
        return {s.net.z0_ohm, s.net.fo_mhz, s.net.light_speed_m_per_us};
    }
};

// Every node's Γ and drawn flag, for comparing two states of the network.
std::vector<std::array<double, 3>> nodes_of(const NetworkState& net) {
    std::vector<std::array<double, 3>> nodes;
    for (const NodeState& n : net.nodes)
        nodes.push_back({n.gamma_re, n.gamma_im, n.locus_drawn ? 1.0 : 0.0});
    return nodes;
}

Element lossy(Element e, double q0, double f0_mhz, LossLaw law) {
    e.q0 = q0;
    e.q0_f0_mhz = f0_mhz;
    e.loss_law = law;
    return e;
}

TEST(ElementLoss, CtrlQGivesTheInductorItsLossAndTheNodesFollowTheLossyLadder) {
    LMatch p;
    const Complex lossless_end = p.s.net.node_gamma(2);
    p.type(loss_keys(1, "100"));

    // The ladder built apart with the inductor's Q0 = 100 at fo, constant Q.
    std::array<Element, kElementSlots> expected{};
    expected[1] = lossy(make_lumped('L', 'S', 0.3183), 100, 10, LossLaw::constant_q);
    expected[2] = make_lumped('C', 'P', 636.6);
    EXPECT_EQ(p.s.net.element(1), expected[1]);
    EXPECT_EQ(p.s.net.element(2), expected[2]);
    std::array<Complex, kElementSlots> nodes{};
    const Complex end =
        rf::ladder_end_gamma(expected, 2, p.s.net.node_gamma(0), p.conditions(), nodes);
    EXPECT_EQ(p.s.net.node_gamma(1), nodes[1]);
    EXPECT_EQ(p.s.net.node_gamma(2), end);
    EXPECT_NEAR(std::hypot(end.re, end.im), 0.0099, 1e-4);
    EXPECT_NE(p.s.net.node_gamma(2), lossless_end);
    EXPECT_FALSE(p.s.net.network_changed);
    // The read-outs are back at the cursor, the message area as it was, no beep.
    EXPECT_EQ(p.s.net.readout_row, 9);
    EXPECT_FALSE(p.s.net.readout_at_element);
    EXPECT_EQ(p.beeps(), 0u);
}

TEST(ElementLoss, F8KeepsTheLossOfAPartOfTheSameTypeAndDropsItForAnother) {
    struct Case {
        const char* what;
        std::string editor_keys;  // F8 on element 1, the lossy inductor
        bool lossy_after;
    };
    const Case cases[] = {
        {"a new value of the inductor", "L .5 <Enter> S", true},
        {"a capacitor in its place", "C 100 <Enter> S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMatch p;
        p.type(loss_keys(1, "100"));
        ASSERT_TRUE(is_lossy(p.s.net.element(1)));
        p.type("<F6> <F8> <Idle> " + c.editor_keys);
        EXPECT_EQ(is_lossy(p.s.net.element(1)), c.lossy_after);
        if (!c.lossy_after) {
            EXPECT_EQ(p.s.net.element(1).q0, 0.0);
            EXPECT_EQ(p.s.net.element(1).loss_law, LossLaw::lossless);
        }
    }
}

TEST(ElementLoss, ANewNetworksElementDoesNotTakeTheLossLeftInItsSlot) {
    LMatch p;
    p.type(loss_keys(1, "100"));
    ASSERT_TRUE(is_lossy(p.s.net.element(1)));
    // "r" "y": a new network of Z0 50 and fo 10, a start, then an inductor into slot 1.
    p.type(
        "r y <Idle> 50 <Enter> 10 <Enter> <Idle> I I 10 <Enter> X 0 <Enter> <F8> <Idle> L .5 "
        "<Enter> S <Idle>");
    ASSERT_EQ(p.s.net.element_count, 1);
    EXPECT_EQ(p.s.net.element(1).value, 0.5);
    EXPECT_FALSE(is_lossy(p.s.net.element(1)));
}

TEST(ElementLoss, TheAnswersSetQ0F0AndTheLawOfEachType) {
    struct Case {
        const char* what;
        int k;  // 1 the inductor, 2 the capacitor
        std::string f0, law_keys;
        double f0_mhz;
        LossLaw law;
        unsigned beeps;
    };
    const Case cases[] = {
        {"L constant Q", 1, "", "Q", 10, LossLaw::constant_q, 0},
        {"L constant Q by Enter", 1, "", "<Enter>", 10, LossLaw::constant_q, 0},
        {"L constant R, f0 typed", 1, "100", "r", 100, LossLaw::constant_r, 0},
        {"L skin effect", 1, "25.5", "S", 25.5, LossLaw::skin, 0},
        {"L: E is no inductor's law", 1, "", "E x s", 10, LossLaw::skin, 2},
        {"C constant Q", 2, "", "q", 10, LossLaw::constant_q, 0},
        {"C constant ESR", 2, "50", "E", 50, LossLaw::constant_esr, 0},
        {"C: R and S are no capacitor's laws", 2, "", "R S e", 10, LossLaw::constant_esr, 2},
        {"f0 below 0 asks again", 1, "-5 <Enter> 7", "Q", 7, LossLaw::constant_q, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMatch p;
        p.type(loss_keys(c.k, "250", c.f0, c.law_keys));
        const Element& e = p.s.net.element(c.k);
        EXPECT_EQ(e.q0, 250.0);
        EXPECT_EQ(e.q0_f0_mhz, c.f0_mhz);
        EXPECT_EQ(e.loss_law, c.law);
        EXPECT_TRUE(is_lossy(e));
        EXPECT_FALSE(is_lossy(p.s.net.element(3 - c.k)));
        EXPECT_EQ(p.beeps(), c.beeps);
        const Complex end =
            rf::ladder_end_gamma(p.s.net.elements, 2, p.s.net.node_gamma(0), p.conditions());
        EXPECT_EQ(p.s.net.node_gamma(2), end);
    }
}

TEST(ElementLoss, TheQuestionsInTheMessageAreaInBothLanguages) {
    struct Case {
        char language;
        std::string typed;
        std::string caption, field;
    };
    const Case cases[] = {
        {'E', "<F6> <Ctrl-Q>", "Q0, Enter: lossless", "Q0=\xFE"},
        {'E', "<F6> <Ctrl-Q> 80 <Enter>", "f0 MHz, Enter: fo  ", "f0=\xFE"},
        {'E', "<F6> <Ctrl-Q> 80 <Enter> <Enter>", "Law: Q const Q     ", "R const R  S skin  "},
        {'E', "<F6> <F6> <Ctrl-Q> 80 <Enter> <Enter>", "Law: Q const Q     ",
         "E const ESR        "},
        {'I', "<F6> <Ctrl-Q>", "Q0, Invio: ideale  ", "Q0=\xFE"},
        {'I', "<F6> <Ctrl-Q> 80 <Enter>", "f0 MHz, Invio: fo  ", "f0=\xFE"},
        {'I', "<F6> <Ctrl-Q> 80 <Enter> <Enter>", "Legge: Q Q cost.   ", "R R cost.  S pelle "},
        {'I', "<F6> <F6> <Ctrl-Q> 80 <Enter> <Enter>", "Legge: Q Q cost.   ",
         "E ESR costante     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LMatch p;
        p.s.language = c.language;
        p.type(c.typed);
        EXPECT_EQ(row_text(p.s.screen, 22, 60, 78), c.caption);
        EXPECT_EQ(row_text(p.s.screen, 23, 60, 59 + static_cast<int>(c.field.size())), c.field);
    }
}

TEST(ElementLoss, EnterOnAnEmptyQ0GivesBackTheLosslessNetworkBitForBit) {
    for (const std::string q0 : {"", "0"}) {
        SCOPED_TRACE("Q0 typed as \"" + q0 + "\"");
        const std::string make_lossless = loss_keys(1, q0) + " " + loss_keys(2, q0);
        // The same keys on a network that never had a loss: the read-outs go back to the
        // cursor alike.
        LMatch never_lossy;
        const auto elements = never_lossy.s.net.elements;
        const auto nodes = nodes_of(never_lossy.s.net);
        never_lossy.type(make_lossless);
        ASSERT_EQ(never_lossy.s.net.elements, elements);
        ASSERT_EQ(nodes_of(never_lossy.s.net), nodes);

        LMatch p;
        p.type(loss_keys(1, "20", "", "S") + " " + loss_keys(2, "30", "", "E"));
        ASSERT_TRUE(is_lossy(p.s.net.element(1)));
        ASSERT_FALSE(same_pixels(p.s.screen, never_lossy.s.screen, kChartViewportRect));

        p.type(make_lossless);

        EXPECT_EQ(p.s.net.elements, elements);
        EXPECT_EQ(nodes_of(p.s.net), nodes);
        EXPECT_TRUE(same_pixels(p.s.screen, never_lossy.s.screen, 0, 0, 639, 349));
        EXPECT_EQ(p.beeps(), 0u);
    }
}

TEST(ElementLoss, EscAtTheLawLeavesTheElementAndTheScreenAsTheyWere) {
    LMatch p;
    p.type(loss_keys(1, "40", "", "R"));
    p.type("<F6> <F6>");
    const Screen before = p.s.screen;
    const auto elements = p.s.net.elements;
    p.type("<Ctrl-Q> 75 <Enter> 3 <Enter> <Esc>");
    EXPECT_EQ(p.s.net.elements, elements);
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
    EXPECT_EQ(p.s.net.readout_row, 2);  // the marker stays on the element
}

TEST(ElementLoss, UnderTheMarkerNoLOrCBeepsSaysSoAndChangesNothing) {
    struct Case {
        const char* what;
        int f6_presses;  // 0: the marker on the cursor line
        char language;
        std::string caption, line;
    };
    const Case cases[] = {
        {"a line", 1, 'E', "No L or C at *     ", "choose it with F6  "},
        {"a Z element", 2, 'E', "No L or C at *     ", "choose it with F6  "},
        {"a transformer", 3, 'I', "Nessuna L o C al * ", "sceglierla con F6  "},
        {"the cursor line", 0, 'E', "No L or C at *     ", "choose it with F6  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnNetwork p({make_line('0', 1.5, 75.0, 0.66, 0.1), make_lumped('Z', 'S', 5, 20),
                        make_transformer(1.4), make_lumped('L', 'S', 0.2)});
        p.s.language = c.language;
        for (int i = 0; i < c.f6_presses; ++i) p.type("<F6>");
        const Screen before = p.s.screen;
        const auto elements = p.s.net.elements;
        const auto nodes = nodes_of(p.s.net);
        const int row = p.s.net.readout_row;

        // The answers that would follow go to the main loop: digits and Enter do nothing there.
        p.type("<Ctrl-Q> 100 <Enter>");

        EXPECT_EQ(p.beeps(), 1u);
        EXPECT_EQ(p.s.net.elements, elements);
        EXPECT_EQ(nodes_of(p.s.net), nodes);
        EXPECT_EQ(p.s.net.readout_row, row);
        EXPECT_TRUE(shows_text(p.s.screen, 22, 60, c.caption, kLightRed));
        EXPECT_EQ(row_text(p.s.screen, 23, 60, 78), c.line);
        // Everything but the message area is as it was.
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 14 * 21 - 1));
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 14 * 21, 471, 349));
        EXPECT_TRUE(same_pixels(p.s.screen, before, 472, 14 * 24, 639, 349));
    }
}

TEST(ElementLoss, ALossyLineShowsAQInColumn79WheneverItIsDrawn) {
    LMatch p;
    for (const int row : {13, 14}) EXPECT_TRUE(blank_cell(p.s.screen, row, 79));

    p.type(loss_keys(2, "500", "", "E"));
    EXPECT_TRUE(blank_cell(p.s.screen, 13, 79));
    EXPECT_TRUE(shows_text(p.s.screen, 14, 79, "q", kWhite));
    EXPECT_TRUE(shows_text(p.s.screen, 14, 60, "C +6.37E+02 P ", kWhite));

    // A tuning key draws the line again, the mark with it; the mark stays beside the "*"
    // and the autotune exclusion.
    p.type("X X <F6> <F6> /");
    EXPECT_TRUE(shows_text(p.s.screen, 14, 78, "X", kLightRed));
    EXPECT_TRUE(shows_text(p.s.screen, 14, 79, "q", kWhite));
    EXPECT_TRUE(shows_text(p.s.screen, 14, 80, "*", kWhite));
    EXPECT_TRUE(is_lossy(p.s.net.element(2)));

    // Made lossless, the mark goes.
    p.type("<Ctrl-Q> <Enter>");
    EXPECT_TRUE(blank_cell(p.s.screen, 14, 79));
    p.type("X");
    EXPECT_TRUE(blank_cell(p.s.screen, 14, 79));
}

TEST(ElementLoss, TheEditorAndF8LeaveTheLossOfAnElementTheyDoNotReplace) {
    LMatch p;
    p.type(loss_keys(1, "60"));
    // F8 on the cursor line adds a third element; the inductor keeps its loss.
    p.type("<F8> <Idle> C 100 <Enter> S");
    ASSERT_EQ(p.s.net.element_count, 3);
    EXPECT_EQ(p.s.net.element(1),
              lossy(make_lumped('L', 'S', 0.3183), 60, 10, LossLaw::constant_q));
    EXPECT_TRUE(shows_text(p.s.screen, 13, 79, "q", kWhite));
    EXPECT_TRUE(blank_cell(p.s.screen, 15, 79));
}

}  // namespace
}  // namespace kalvero
