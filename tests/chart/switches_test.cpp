#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chart/chart.h"
#include "support/chart_fixture.h"

namespace kalvero {
namespace {

using testing::ChartFixture;
using testing::snapshot;

TEST(QCircleTable, EntriesLieOnTheFourArcs) {
    testing::Harness h;
    build_q_circle_table(h.state);
    const auto& rows = h.state.chart.q_circles.rows;
    // Arc k has radius r and centre row c (pixels); its row at column x is
    // c - 0.729 sqrt(r^2 - (x - 235)^2), worked out by hand at five columns, e.g.
    // 513 - 0.729 sqrt(522^2 - 1) = 132.46 and 343 - 0.729 sqrt(330^2 - 233^2) = 172.64.
    struct Case {
        int circle, column, row;
    };
    const Case cases[] = {
        {0, 2, 172}, {0, 60, 154}, {0, 120, 142}, {0, 180, 135}, {0, 234, 132},  // r 522, c 513
        {1, 2, 173}, {1, 60, 139}, {1, 120, 118}, {1, 180, 106}, {1, 234, 102},  // r 330, c 343
        {2, 2, 173}, {2, 60, 117}, {2, 120, 87},  {2, 180, 72},  {2, 234, 67},   // r 260, c 257
        {3, 2, 173}, {3, 60, 88},  {3, 120, 54},  {3, 180, 37},  {3, 234, 32},   // r 237, c 205
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows[c.circle][c.column], c.row)
            << "circle " << c.circle << " column " << c.column;
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t x = 2; x <= 234; ++x) {
            // Every arc stays inside the upper half of the chart box and climbs towards the
            // centre column.
            ASSERT_GE(rows[k][x], 1) << "circle " << k << " column " << x;
            ASSERT_LE(rows[k][x], kChartCentre.y) << "circle " << k << " column " << x;
            if (x > 2) {
                ASSERT_LE(rows[k][x], rows[k][x - 1]) << "circle " << k << " column " << x;
            }
        }
}

// Which colour bits differ between two screens, over all pixels.
int changed_bits(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int bits = 0;
    for (std::size_t i = 0; i < a.size(); ++i) bits |= a[i] ^ b[i];
    return bits;
}

struct Switch {
    std::string name;
    std::function<void(State&)> press;
    int bit;
};

std::vector<Switch> switches() {
    return {{"F1", [](State& s) { toggle_layer(s, 0); }, 1},
            {"F2", [](State& s) { toggle_layer(s, 1); }, 2},
            {"F3", [](State& s) { toggle_layer(s, 2); }, 4},
            {"F4", [](State& s) { toggle_q_circles(s); }, 8}};
}

TEST(DiagramSwitches, EachSwitchTouchesOnlyItsBitAndTwiceRestoresEveryPixel) {
    // Two scenes: the start screen, and one crowded with every diagram, loci-like XOR lines,
    // marks and the cursor moved onto a grid line.
    for (bool crowded : {false, true}) {
        ChartFixture f;
        State& s = f.h.state;
        if (crowded) {
            toggle_layer(s, 1);
            toggle_layer(s, 2);
            toggle_q_circles(s);
            for (int x = 2; x <= 466; ++x) invert_pixel(s, x, 173 + (x % 40) - 20);
            for (int x = 200; x <= 300; x += 3) xor_pixel_mask10(s, x, 100);
            put_sprite(s, s.chart.sprites.start_marker_box, {233, 172}, DrawMode::exclusive_or);
            for (int i = 0; i < 60; ++i) move_cursor(s, Direction::left);
        }
        const auto before = snapshot(f.screen());
        for (const Switch& sw : switches()) {
            sw.press(s);
            const auto once = snapshot(f.screen());
            EXPECT_EQ(changed_bits(before, once), sw.bit) << sw.name << (crowded ? " crowded" : "");
            sw.press(s);
            EXPECT_EQ(snapshot(f.screen()), before) << sw.name << (crowded ? " crowded" : "");
        }
        EXPECT_TRUE(s.painter.chart_viewport_active());
    }
}

TEST(DiagramSwitches, IndicatorsAppearAtTheirPlaces) {
    ChartFixture f;
    State& s = f.h.state;
    toggle_layer(s, 0);                // back to an empty chart
    s.chart.picture = ChartPicture{};  // so that the layers draw only their indicators
    const ChartSprites& sp = s.chart.sprites;
    const Block* indicators[] = {&sp.indicator_z, &sp.indicator_y, &sp.indicator_r,
                                 &sp.indicator_q};
    const Point at[] = {{398, 18}, {398, 28}, {408, 28}, {408, 18}};
    const auto sw = switches();
    for (std::size_t i = 0; i < sw.size(); ++i) {
        const auto before = snapshot(f.screen());
        sw[i].press(s);
        const Block& b = *indicators[i];
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const int sx = at[i].x + 1 + x, sy = at[i].y + 1 + y;
                ASSERT_EQ(f.screen().pixel(sx, sy),
                          before[static_cast<std::size_t>(sy) * Screen::kWidth + sx] ^
                              b.pixels[static_cast<std::size_t>(y) * b.width + x])
                    << sw[i].name << " " << x << "," << y;
            }
        sw[i].press(s);
    }
}

TEST(DiagramSwitches, QCirclesAreFourMirroredQuartersPerArcWithLabelsAbove) {
    testing::Harness h;
    State& s = h.state;
    build_q_circle_table(s);
    make_letter_sprites(s);
    reset_chart_screen(s);
    toggle_q_circles(s);

    // Expected bit-3 pattern: each arc quarter toggles once; labels and indicator XOR on top.
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight,
                                       0);
    auto flip = [&](int sx, int sy, std::uint8_t v) {
        expected[static_cast<std::size_t>(sy) * Screen::kWidth + sx] ^= v;
    };
    for (int x = 2; x <= 234; ++x)
        for (int k = 0; k < 4; ++k) {
            const int y = s.chart.q_circles.rows[k][x];
            flip(x, y + 1, 8);
            flip(x, 347 - y, 8);
            flip(469 - x, y + 1, 8);
            flip(469 - x, 347 - y, 8);
        }
    const Point labels[] = {{240, 120}, {248, 90}, {248, 55}, {248, 20}};
    auto flip_sprite = [&](const Block& b, Point at) {
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                flip(at.x + 1 + x, at.y + 1 + y,
                     b.pixels[static_cast<std::size_t>(y) * b.width + x]);
    };
    for (int k = 0; k < 4; ++k) flip_sprite(s.chart.sprites.q_labels[k], labels[k]);
    flip_sprite(s.chart.sprites.indicator_q, {408, 18});

    int lit = 0;
    for (int y = 1; y < Screen::kHeight - 1; ++y)
        for (int x = 1; x < 471; ++x) {
            ASSERT_EQ(s.screen.pixel(x, y),
                      expected[static_cast<std::size_t>(y) * Screen::kWidth + x])
                << x << "," << y;
            lit += s.screen.pixel(x, y) != 0;
        }
    EXPECT_GT(lit, 4 * 4 * 150);
    // At column 2 the Q = 1 arc reaches the real axis and meets its mirror image there: that
    // pixel is toggled twice and stays dark, while the Q = 0.5 arc leaves a dot above it.
    ASSERT_EQ(s.chart.q_circles.rows[1][2], 173);
    EXPECT_EQ(s.screen.pixel(2, 174) & 8, 0);
    EXPECT_EQ(s.screen.pixel(2, 173) & 8, 8);
}

}  // namespace
}  // namespace kalvero
