#include "output/schematic.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/elements.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/network_setup.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::fill_with_pattern;
using testing::Harness;
using testing::same_pixels;
using testing::set_elements;

constexpr int kWireY = 139;    // signal wire: cell origin y 129 + 10
constexpr int kReturnY = 209;  // return wire: 129 + 80

Element element(char type, char conn) { return testing::make_lumped(type, conn, 1.0); }

// Runs the schematic view of `elements` and keeps the screen as it was while it was up.
struct Shown {
    explicit Shown(std::initializer_list<Element> elements, const std::string& keys = "<Space>") {
        set_elements(h.state.net, elements);
        h.platform.on_output = [this](OutputKind, const std::string&) { during = h.state.screen; };
        h.keys("<Shot:during> " + keys);
        h.run(schematic_view);
    }
    Harness h;
    Screen during;
};

// The pixels of cell k (1..8) strictly inside its 54-pixel width, rows 117 to 232.
std::vector<std::uint8_t> cell_pixels(const Screen& screen, int k) {
    std::vector<std::uint8_t> v;
    const int x0 = 20 + 54 * (k - 1);
    for (int y = 117; y <= 232; ++y)
        for (int x = x0 + 1; x < x0 + 54; ++x) v.push_back(screen.pixel(x, y));
    return v;
}

int count_of(const Screen& screen, std::uint8_t c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += screen.pixel(x, y) == c;
    return n;
}

TEST(Schematic, EmptyNetworkShowsTheBoxAndTwoBareWires) {
    Shown v({});
    const Screen& s = v.during;
    for (int x = 20; x <= 452; ++x) {
        ASSERT_EQ(s.pixel(x, kWireY), 15) << x;
        ASSERT_EQ(s.pixel(x, kReturnY), 15) << x;
    }
    EXPECT_EQ(s.pixel(19, kWireY), 0);
    EXPECT_EQ(s.pixel(453, kWireY), 0);
    // Nothing else white inside the box; its outline is yellow, the cleared margin black.
    EXPECT_EQ(count_of(s, 15, 9, 119, 461, 230), 2 * (452 - 20 + 1));
    EXPECT_EQ(count_of(s, 14, 8, 118, 462, 231), 2 * (462 - 8 + 1) + 2 * (231 - 118 - 1));
    EXPECT_EQ(s.pixel(7, 117), 0);
    EXPECT_EQ(s.pixel(463, 232), 0);
}

TEST(Schematic, EightElementsFillThePositionsAndTheEighthCellStartsAt398) {
    Shown v({element('C', 'S'), element('C', 'S'), element('C', 'S'), element('C', 'S'),
             element('C', 'S'), element('C', 'S'), element('C', 'S'), element('C', 'S')});
    const Screen& s = v.during;
    for (int k = 1; k <= 8; ++k) {
        const int x0 = 20 + 54 * (k - 1);
        SCOPED_TRACE(k);
        EXPECT_EQ(s.pixel(x0 + 24, kWireY - 7), 15);  // the plates
        EXPECT_EQ(s.pixel(x0 + 30, kWireY + 7), 15);
        EXPECT_EQ(s.pixel(x0 + 27, kWireY), 0);  // the gap between them
        EXPECT_EQ(s.pixel(x0 + 27, kReturnY), 15);
    }
    EXPECT_EQ(s.pixel(398 + 24, kWireY - 7), 15);
    EXPECT_EQ(s.pixel(452, kWireY), 15);
    EXPECT_EQ(s.pixel(453, kWireY), 0);
}

TEST(Schematic, ConnectionCharactersChooseTheSymbol) {
    // Pairs drawn alike in cell 1.
    const std::pair<Element, Element> alike[] = {
        {element('T', '7'), element('T', '0')},  // an unknown line code is the cascade
        {element('T', ' '), element('T', '0')},
        {element('M', 'S'), element('M', ' ')},  // the transformer ignores the connection
        {element('M', 'P'), element('M', ' ')},
    };
    for (const auto& [a, b] : alike) {
        SCOPED_TRACE(std::string(1, code(a.type)) + code(a.conn));
        Shown va({a}), vb({b});
        EXPECT_EQ(cell_pixels(va.during, 1), cell_pixels(vb.during, 1));
    }
    // Pairs that must differ.
    const std::pair<Element, Element> different[] = {
        {element('L', 'S'), element('Z', 'S')}, {element('L', 'P'), element('Z', 'P')},
        {element('T', '1'), element('T', '2')}, {element('T', '3'), element('T', '4')},
        {element('C', 'S'), element('C', 'P')}, {element('T', '0'), element('T', '1')},
    };
    for (const auto& [a, b] : different) {
        SCOPED_TRACE(std::string(1, code(a.type)) + code(a.conn) + " / " + code(b.type) +
                     code(b.conn));
        Shown va({a}), vb({b});
        EXPECT_NE(cell_pixels(va.during, 1), cell_pixels(vb.during, 1));
    }
}

TEST(Schematic, LumpedElementWithAnUnknownConnectionLeavesItsCellEmpty) {
    for (const char type : {'Z', 'L', 'C'}) {
        SCOPED_TRACE(type);
        Shown v({element(type, 'X'), element('L', 'S')});
        EXPECT_EQ(count_of(v.during, 15, 21, 119, 73, 230), 0);  // not even the wires
        EXPECT_EQ(v.during.pixel(20 + 54 + 1, kReturnY), 15);    // the next cell is drawn
    }
    Shown unknown_type({element('Q', 'S')});
    EXPECT_EQ(count_of(unknown_type.during, 15, 21, 119, 73, 230), 0);
}

TEST(Schematic, KeyWKeepsTheViewTheNextKeyPutsTheChartBandBack) {
    Harness h;
    fill_with_pattern(h.state.screen);
    const Screen before = h.state.screen;
    std::vector<Screen> shots;
    h.platform.on_output = [&](OutputKind, const std::string&) { shots.push_back(h.state.screen); };
    h.keys("W x <Shot:a> w");  // "x" answers the print menu: nothing is printed
    h.run(schematic_view);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].pixel(8, 118), 14);  // still shown after "W"
    EXPECT_TRUE(same_pixels(h.state.screen, before, 0, 0, 639, 349));
    EXPECT_TRUE(h.state.painter.chart_viewport_active());
    EXPECT_TRUE(h.platform.script_used_up());  // "w" was taken by the view
}

TEST(Schematic, LineLegendIsSavedOnceAndPutBackExactly) {
    Harness h;
    fill_with_pattern(h.state.screen);
    const Screen before = h.state.screen;
    line_connection_legend(h.state);
    const Screen first = h.state.screen;
    line_connection_legend(h.state);  // drawn again over itself: no second save
    EXPECT_TRUE(same_pixels(h.state.screen, first, 0, 0, 639, 349));
    close_line_connection_legend(h.state);
    EXPECT_TRUE(same_pixels(h.state.screen, before, 0, 0, 639, 349));
    EXPECT_TRUE(h.state.painter.chart_viewport_active());

    // The five pictures: a cascade at x 20, then the series and parallel stubs 92 apart.
    EXPECT_EQ(first.pixel(20 + 27, 129 + 16), 15);   // cascade shield tie
    EXPECT_EQ(first.pixel(112 + 24, 129 + 50), 15);  // open series stub
    EXPECT_EQ(first.pixel(112 + 27, 129 + 45), 0);   // no bar on the open one
    EXPECT_EQ(first.pixel(204 + 27, 129 + 45), 15);  // its short-circuit bar
    EXPECT_EQ(first.pixel(388 + 44, 129 + 40), 15);  // shorted parallel stub bar
    EXPECT_EQ(first.pixel(296 + 44, 129 + 40), 0);   // the open one has none
}

// Every symbol in one picture: the schematic of seven elements and an empty eighth cell in
// the middle band, and below it the line-connection legend (the five line symbols) moved
// down from the same band.
TEST(Schematic, EverySymbolMatchesTheReferencePicture) {
    Shown lumped({element('Z', 'S'), element('L', 'S'), element('C', 'S'), element('Z', 'P'),
                  element('L', 'P'), element('C', 'P'), element('M', ' ')});
    Harness legend;
    line_connection_legend(legend.state);

    Screen picture;
    for (int y = 117; y <= 232; ++y)
        for (int x = 0; x <= 470; ++x) {
            picture.set_pixel(x, y, lumped.during.pixel(x, y));
            picture.set_pixel(x, y + 116, legend.state.screen.pixel(x, y));
        }
    EXPECT_MATCHES_GOLDEN(picture, KALVERO_SOURCE_DIR "/tests/output/schematic-golden.png");
}

}  // namespace
}  // namespace kalvero
