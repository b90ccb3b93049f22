// ctrl-B, the band match typed: its prompts, the run drawn on the chart and stopped by Esc,
// the box of the result, and the list of ladders for an empty network.
#include "design/band_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "design/band_request.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/program.h"
#include "support/screen_text.h"
#include "synthesis/band_match.h"

namespace kalvero {
namespace {

using testing::DrawnNetwork;
using testing::make_lumped;
using testing::Program;
using testing::row_text;
using testing::same_pixels;

// 80-120 MHz in 21 points; the idle polls let the run's own polls go by before the key that
// closes the box.
constexpr std::string_view kBand = "<Ctrl-B> 80 <Enter> 120 <Enter> 21 <Enter>";
constexpr std::string_view kRunsOut = "<Idle:300>";

std::vector<Element> network_of(const State& s) {
    return {s.net.elements.begin() + 1, s.net.elements.begin() + 1 + s.net.element_count};
}

// The request the command makes of the screen's network over the band typed.
synthesis::BandRequest request_of(const State& s, int points = 21) {
    return band_request(s.net, s.start, 80, 120, points, s.analysis.autotune.excluded);
}

// An L network for 10 ohm at 100 MHz, far from its values.
DrawnNetwork l_network() {
    return DrawnNetwork({make_lumped('L', 'S', 0.01), make_lumped('C', 'P', 100.0)}, {10, 0},
                        100.0);
}

TEST(BandCommand, TheValuesAreTheOptimisersAndTheBoxShowsTheResultUntilAKey) {
    DrawnNetwork p = l_network();
    const synthesis::BandResult want = synthesis::match_band(request_of(p.s));
    ASSERT_FALSE(want.left_alone);
    std::optional<Screen> box;
    p.h.platform.on_output = [&](OutputKind, const std::string&) { box = p.s.screen; };
    p.type(std::string(kBand) + " " + std::string(kRunsOut) + " <Shot:box> x");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(network_of(p.s), want.elements);
    EXPECT_EQ(row_text(*box, 3, 3, 31), "Band 80-120 MHz, 21 points   ");
    char before[32];
    std::snprintf(before, sizeof before, "Worst SWR before   %.3f",
                  synthesis::swr_of(want.worst_gamma_before));
    EXPECT_EQ(row_text(*box, 5, 3, 2 + static_cast<int>(std::strlen(before))), before);
    EXPECT_EQ(row_text(*box, 8, 3, 40), "No limit: the start does not follow fo");
    const BandMatchState& m = p.s.band_match;
    EXPECT_TRUE(m.ran);
    EXPECT_FALSE(m.stopped);
    EXPECT_DOUBLE_EQ(m.worst_swr_after, synthesis::swr_of(want.worst_gamma_after));
    EXPECT_FALSE(m.limit_gamma.has_value());
    // The key closed the box: the chart shows the network, not the box.
    EXPECT_FALSE(same_pixels(p.s.screen, *box, 0, 0, 470, 348));
    EXPECT_EQ(row_text(p.s.screen, 5, 3, 20).find("Worst"), std::string::npos);
}

TEST(BandCommand, CtrlUBringsBackTheNetworkItReplaced) {
    DrawnNetwork p = l_network();
    const std::vector<Element> before = network_of(p.s);
    p.type(std::string(kBand) + " " + std::string(kRunsOut) + " x");
    ASSERT_NE(network_of(p.s), before);
    const std::uint64_t beeps = p.beeps();
    p.type("<Ctrl-U>");
    EXPECT_EQ(network_of(p.s), before);
    p.type("<Ctrl-U>");  // once only
    EXPECT_EQ(p.beeps() - beeps, 1u);
}

// Esc at the run's first poll stops it after its first step, with the best of that step.
TEST(BandCommand, EscKeepsTheBestSoFar) {
    DrawnNetwork p = l_network();
    const synthesis::BandRequest r = request_of(p.s);
    const synthesis::BandResult want =
        synthesis::match_band(r, [](const synthesis::BandProgress&) { return false; });
    p.type(std::string(kBand) + " <Esc> x");
    EXPECT_TRUE(p.s.band_match.stopped);
    EXPECT_EQ(network_of(p.s), want.elements);
    EXPECT_LT(synthesis::band_worst_gamma(r, network_of(p.s)), want.worst_gamma_before);
}

TEST(BandCommand, ExcludedElementsKeepTheirValues) {
    DrawnNetwork p(
        {make_lumped('L', 'S', 0.01), make_lumped('C', 'P', 100.0), make_lumped('L', 'S', 0.02)},
        {10, 0}, 100.0);
    p.type("<F6> <F6> /");
    ASSERT_EQ(p.s.analysis.autotune.excluded_count, 1);
    const std::vector<Element> before = network_of(p.s);
    p.type(std::string(kBand) + " " + std::string(kRunsOut) + " x");
    const std::vector<Element> after = network_of(p.s);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_NE(after[0].value, before[0].value);
    EXPECT_NE(after[2].value, before[2].value);
    EXPECT_EQ(p.s.analysis.autotune.excluded_count, 1);
    // The table still marks it.
    EXPECT_EQ(row_text(p.s.screen, 14, 78, 78), "X");
    EXPECT_EQ(row_text(p.s.screen, 13, 78, 78), " ");
}

// A load inside SWR 2 over the band is left alone, and the key puts back every pixel.
TEST(BandCommand, ALoadAlreadyInsideIsLeftAloneAndTheScreenComesBack) {
    DrawnNetwork p({make_lumped('C', 'P', 1.0)}, {52, 0}, 100.0);
    const Screen before = p.s.screen;
    const PainterState painter_before = p.s.painter.state();
    std::optional<Screen> box;
    p.h.platform.on_output = [&](OutputKind, const std::string&) { box = p.s.screen; };
    p.type(std::string(kBand) + " <Shot:box> <Esc>");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(row_text(*box, 9, 3, 43), "SWR < 2 over the band already: left alone");
    EXPECT_EQ(row_text(*box, 7, 3, 27), "SWR < 2 from 80 - 120 MHz");
    EXPECT_TRUE(p.s.band_match.left_alone);
    EXPECT_EQ(network_of(p.s), std::vector<Element>{make_lumped('C', 'P', 1.0)});
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
    EXPECT_EQ(p.s.painter.state(), painter_before);
}

TEST(BandCommand, ABadBandIsRefusedWithAMessage) {
    struct Case {
        const char* keys;
        const char* why;
    };
    const Case cases[] = {
        {"<Ctrl-B> 120 <Enter> 80 <Enter> <Enter>", "f1 must be below f2"},
        {"<Ctrl-B> 80 <Enter> 80 <Enter> <Enter>", "f1 must be below f2"},
        {"<Ctrl-B> 0 <Enter> 80 <Enter> <Enter>", "f must be above 0"},
        {"<Ctrl-B> -5 <Enter> 80 <Enter> <Enter>", "f must be above 0"},
        {"<Ctrl-B> 80 <Enter> 120 <Enter> 0 <Enter>", "points: 1 to 1001"},
        {"<Ctrl-B> 80 <Enter> 120 <Enter> 2000 <Enter>", "points: 1 to 1001"},
        {"<Ctrl-B> 80 <Enter> 120 <Enter> 2.5 <Enter>", "points: 1 to 1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        DrawnNetwork p = l_network();
        const std::vector<Element> before = network_of(p.s);
        const Screen chart = p.s.screen;
        const std::uint64_t beeps = p.beeps();
        p.type(c.keys);
        EXPECT_EQ(p.beeps() - beeps, 1u);
        EXPECT_EQ(row_text(p.s.screen, 22, 60, 72), "Band refused:");
        EXPECT_EQ(row_text(p.s.screen, 23, 60, 59 + static_cast<int>(std::string(c.why).size())),
                  c.why);
        EXPECT_EQ(network_of(p.s), before);
        EXPECT_FALSE(p.s.band_match.ran);
        EXPECT_TRUE(same_pixels(p.s.screen, chart, 0, 0, 470, 348));
    }
    Program none;
    const std::uint64_t beeps = none.beeps();
    none.type("<Ctrl-B> 80 <Enter>");
    EXPECT_EQ(none.beeps() - beeps, 1u);
    EXPECT_EQ(row_text(none.s.screen, 22, 60, 77), "No start impedance");
}

// An empty network: the five best ladders listed, Enter takes the one chosen, Esc none.
TEST(BandCommand, AnEmptyNetworkListsTheFiveBestLadders) {
    Program p(50.0, 100.0);
    p.type("I I 10 <Enter> X 30 <Enter>");
    const std::vector<synthesis::LadderMatch> best = synthesis::search_ladders(request_of(p.s), 5);
    ASSERT_EQ(best.size(), 5u);
    std::optional<Screen> list;
    p.h.platform.on_output = [&](OutputKind, const std::string&) { list = p.s.screen; };
    p.type(std::string(kBand) + " " + std::string(kRunsOut) + " <Shot:list> <Down> <Enter>");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(row_text(*list, 5, 3, 39), "The five best ladders, 1 at the load:");
    EXPECT_EQ(row_text(*list, 6, 3, 4),
              "\x10"
              "1");
    EXPECT_NE(row_text(*list, 6, 3, 57).find(synthesis::ladder_name(best[0].shape)),
              std::string::npos);
    EXPECT_EQ(network_of(p.s), best[1].result.elements);
    EXPECT_TRUE(p.s.band_match.searched);

    Program q(50.0, 100.0);
    q.type("I I 10 <Enter> X 30 <Enter>");
    q.type(std::string(kBand) + " " + std::string(kRunsOut) + " <Esc>");
    EXPECT_EQ(q.s.net.element_count, 0);
}

TEST(BandCommand, TheStateDumpHoldsTheLastMatch) {
    Program p(50.0, 250.0);
    // 500 ohm with 10 pF across as G = 0.002 S and C: the exact limit of e^-1.
    p.type("I A 0.002 <Enter> C 10 <Enter>");
    EXPECT_EQ(state_to_json(p.s)["band_match"]["ran"], false);
    // Esc at the search's first poll: the list of what was done by then, left with Esc.
    p.type("<Ctrl-B> 200 <Enter> 300 <Enter> 21 <Enter> <Esc> <Esc>");
    const nlohmann::json m = state_to_json(p.s)["band_match"];
    EXPECT_EQ(m["ran"], true);
    EXPECT_EQ(m["f1_mhz"], 200.0);
    EXPECT_EQ(m["f2_mhz"], 300.0);
    EXPECT_EQ(m["points"], 21);
    EXPECT_NEAR(m["limit_gamma"].get<double>(), 0.36787944117144233, 1e-12);
    EXPECT_EQ(m["limit_exact"], true);
    EXPECT_EQ(m["searched"], true);
    EXPECT_EQ(m["stopped"], true);
    EXPECT_EQ(m["left_alone"], false);
    EXPECT_GT(m["worst_swr_before"].get<double>(), m["worst_swr_after"].get<double>());
    EXPECT_GE(m["worst_swr_after"].get<double>(), 2.164);
    EXPECT_EQ(p.s.net.element_count, 0);
}

}  // namespace
}  // namespace kalvero
