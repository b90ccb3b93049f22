/*
 * Checks the parts of the chart screen from the bottom up: the mapping between Γ and pixels, the
 * reset of the screen, the XOR pixel functions, the sprites and the cursor. Most tests draw
 * through the state of a Harness and then read the screen buffer, often comparing a whole snapshot
 * so that a stray pixel is noticed. Chart coordinates count from the viewport's corner, which lies
 * one pixel right of and below the screen's corner. Drawing by XOR is undone by drawing the same
 * thing again, and the cursor and sprite tests depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "chart/chart.h"
#include "platform/graphics/font.h"
#include "support/chart_fixture.h"

namespace kalvero {
namespace {

using testing::Harness;
using testing::snapshot;

TEST(ChartMapping, GammaGoesToTheNearestPixelHalfToEven) {
    // The mapping under test is x = 234 + 232 re and y = 173 - 172 im, each rounded with halves
    // going to the even pixel. For Γ = 2 - 2j this gives 234 + 464 = 698 and 173 + 344 = 517.
    struct Case {
        Complex gamma;
        Point pixel;
    };
    // Worked out by hand from the centre (234, 173) and the radii 232 and 172, apart from the
    // geometry header. Sixteenths and eighths keep 232 re and 172 im exact, so the halves are
    // true halves.
    const Case cases[] = {
        {{0, 0}, {234, 173}},         {{1, 0}, {466, 173}},
        {{0, 1}, {234, 1}},           {{-1, 0}, {2, 173}},
        {{0, -1}, {234, 345}},        {{1.0 / 16, 0}, {248, 173}},  // 248.5 -> 248
        {{3.0 / 16, 0}, {278, 173}},                                // 277.5 -> 278
        {{0, 1.0 / 8}, {234, 152}},                                 // 151.5 -> 152
        {{0, 3.0 / 8}, {234, 108}},                                 // 108.5 -> 108
        {{-1.0 / 16, 0}, {220, 173}},                               // 219.5 -> 220
        {{2.0, -2.0}, {698, 517}},                                  // off the chart, still mapped
    };
    for (const Case& c : cases) {
        const auto p = gamma_to_pixel(c.gamma);
        ASSERT_TRUE(p.has_value()) << c.gamma.re << " " << c.gamma.im;
        EXPECT_EQ(*p, c.pixel) << c.gamma.re << " " << c.gamma.im;
    }
}

TEST(ChartMapping, NonFiniteOrHugeGammaHasNoPixel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Turning a double that is not a number or is too large into an int is undefined in C++, so
    // these must be refused before the conversion. A real part of 1e6 would be column 232000234.
    for (Complex g : {Complex{nan, 0}, Complex{0, nan}, Complex{inf, 0}, Complex{0, -inf},
                      Complex{1e6, 0}, Complex{0, 1e6}})
        EXPECT_FALSE(gamma_to_pixel(g).has_value()) << g.re << " " << g.im;
}

TEST(ChartMapping, PixelToGammaIsTheExactInverse) {
    // Exact comparison is possible because the corners divide evenly: pixel (2, 1) gives (2 - 234)
    // / 232 = -1 and (173 - 1) / 172 = 1.
    EXPECT_EQ(pixel_to_gamma(kCursorBox.x1, kChartCentre.y), (Complex{1.0, 0.0}));
    EXPECT_EQ(pixel_to_gamma(kCursorBox.x0, kCursorBox.y0), (Complex{-1.0, 1.0}));
    EXPECT_EQ(pixel_to_gamma(kChartCentre.x, kChartCentre.y), (Complex{0.0, 0.0}));
    for (int y = kCursorBox.y0; y <= kCursorBox.y1; y += 7)
        for (int x = kCursorBox.x0; x <= kCursorBox.x1; x += 5) {
            // In between, the division is inexact, but the error is far below half a pixel and the
            // rounding on the way back removes it.
            const auto p = gamma_to_pixel(pixel_to_gamma(x, y));
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(*p, (Point{x, y}));
        }
}

TEST(ChartScreen, ResetClearsDrawsTheFrameAndActivatesTheViewport) {
    Harness h;
    State& s = h.state;
    // The screen is first put out of order in each respect that the reset must mend: a palette
    // entry, a pixel in the chart, a pixel in the side panel and the active viewport.
    s.screen.set_palette_entry(1, 63);
    s.screen.set_pixel(100, 100, 9);
    s.screen.set_pixel(600, 300, 9);
    s.painter.use_full_screen();
    reset_chart_screen(s);

    EXPECT_EQ(s.screen.palette(), Screen::kDefaultPalette);
    EXPECT_TRUE(s.painter.chart_viewport_active());
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x) {
            // The frame is the outline from (0, 0) to (471, 349), just outside the chart viewport.
            // Everything else, the side panel included, must be blank.
            const bool on_frame =
                ((x == 0 || x == 471) && y <= 349) || ((y == 0 || y == 349) && x <= 471);
            ASSERT_EQ(s.screen.pixel(x, y), on_frame ? 14 : 0) << x << "," << y;
        }
}

TEST(ChartScreen, XorMembersAddressTheirPixelsAndSkipOffScreen) {
    struct Case {
        void (*fn)(State&, int, int);
        int x, y;
        int screen_x, screen_y;  // -1: nothing on the screen may change
        std::uint8_t mask;
    };
    // The functions do not share one offset: invert_pixel and xor_pixel_mask10 add 1 to both
    // coordinates, while xor_pixel_mask8 adds 1 to the row only, so (10, 20) is screen (11, 21)
    // for the first two and (10, 21) for the third. The case with the largest int is there because
    // adding the offset to it would overflow.
    const Case cases[] = {
        {invert_pixel, 10, 20, 11, 21, 15},
        {invert_pixel, 500, 30, 501, 31, 15},  // over the side panel: not clipped to the chart
        {invert_pixel, -1, -1, 0, 0, 15},
        {invert_pixel, 639, 5, -1, -1, 15},
        {invert_pixel, 5, 349, -1, -1, 15},
        {invert_pixel, std::numeric_limits<int>::max(), 0, -1, -1, 15},
        {xor_pixel_mask10, 10, 20, 11, 21, 10},
        {xor_pixel_mask10, -2, 3, -1, -1, 10},
        {xor_pixel_mask8, 10, 20, 10, 21, 8},
        {xor_pixel_mask8, 0, -1, 0, 0, 8},
        {xor_pixel_mask8, 640, 10, -1, -1, 8},
        {xor_pixel_mask8, 469, 345, 469, 346, 8},
    };
    for (const Case& c : cases) {
        Harness h;
        State& s = h.state;
        s.painter.use_chart_viewport();
        // The target starts as 3 and not 0, so that XOR can be told from plain writing: the masks
        // 15, 10 and 8 must give 12, 9 and 11.
        s.screen.set_pixel(c.screen_x < 0 ? 0 : c.screen_x, c.screen_y < 0 ? 0 : c.screen_y, 3);
        const auto before = snapshot(s.screen);
        c.fn(s, c.x, c.y);
        auto after = snapshot(s.screen);
        if (c.screen_x >= 0) {
            const std::size_t i =
                static_cast<std::size_t>(c.screen_y) * Screen::kWidth + c.screen_x;
            EXPECT_EQ(after[i], (3 ^ c.mask)) << c.x << "," << c.y;
            // Once checked, the target is put back in the copy, and the comparison below then
            // covers all the other pixels.
            after[i] = before[i];
        }
        EXPECT_EQ(after, before) << "other pixels changed for " << c.x << "," << c.y;
        c.fn(s, c.x, c.y);
        EXPECT_EQ(snapshot(s.screen), before) << "second XOR must restore " << c.x << "," << c.y;
    }
}

// The expected pixel of a text sprite: glyph row y + 1 of character x / 8, or 0.
std::uint8_t text_sprite_pixel(std::string_view text, std::uint8_t colour, int x, int y) {
    // Each character is 8 pixels wide with its leftmost pixel in the high bit: x = 11 is bit 0x10
    // of the second character. Glyph row 0 is left out, so 13 rows remain and those below are
    // blank, as are cells past the end of the text.
    const int cell = x / 8;
    if (y >= 13 || cell >= static_cast<int>(text.size())) return 0;
    const Glyph& g = glyph(static_cast<std::uint8_t>(text[static_cast<std::size_t>(cell)]));
    return (g[static_cast<std::size_t>(y + 1)] & (0x80 >> (x % 8))) ? colour : 0;
}

TEST(ChartSprites, TextSpritesHoldTheGlyphsWithoutTheirTopRow) {
    Harness h;
    State& s = h.state;
    // Leftovers below and beside the first cell must not end up in the sprites.
    s.painter.print_at(2, 1, "##", 7);
    s.painter.print_at(1, 2, "#", 7);
    // A sprite is two cells wide and up to 30 rows high, more than one character cell, so text
    // already on the screen could be captured along with the letters.
    make_letter_sprites(s);

    struct Case {
        const Block* sprite;
        std::string_view text;
        std::uint8_t colour;
        int height;
    };
    const ChartSprites& sp = s.chart.sprites;
    const Case cases[] = {
        {&sp.indicator_z, "Z", 1, 15},  {&sp.indicator_y, "Y", 2, 15},
        {&sp.indicator_r, "R", 4, 15},  {&sp.indicator_q, "Q", 8, 15},
        {&sp.q_labels[0], ".5", 8, 30}, {&sp.q_labels[1], "1 ", 8, 30},
        {&sp.q_labels[2], "2 ", 8, 30}, {&sp.q_labels[3], "5 ", 8, 30},
    };
    for (const Case& c : cases) {
        // The size is asserted first because the loop below indexes the pixels with it.
        ASSERT_EQ(c.sprite->width, 16) << c.text;
        ASSERT_EQ(c.sprite->height, c.height) << c.text;
        int ink = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t v = c.sprite->pixels[static_cast<std::size_t>(y) * 16 + x];
                ASSERT_EQ(v, text_sprite_pixel(c.text, c.colour, x, y))
                    << c.text << " " << x << "," << y;
                ink += v != 0;
            }
        // A blank sprite would equal a blank glyph, so some lit pixels are demanded as well.
        EXPECT_GT(ink, 5) << c.text;
    }
    // The top-left cell is blank again and the drawing colour is white.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(s.screen.pixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(s.painter.colour(), 15);
}

TEST(ChartSprites, DotSpritesAreMadeInsideTheViewportWhichIsLeftClear) {
    Harness h;
    State& s = h.state;
    reset_chart_screen(s);
    // The box is the whole inside of the viewport. Filling it with 5 shows whether the dots are
    // made on a cleared background and whether the area is cleared afterwards.
    s.painter.fill_box({0, 0, 469, 347}, 5);
    make_dot_sprites(s);

    const ChartSprites& sp = s.chart.sprites;
    const std::pair<const Block*, std::uint8_t> dots[] = {
        {&sp.cursor_dot, 15}, {&sp.circle_dot, 2}, {&sp.end_marker_dot, 14}, {&sp.mark_dot, 10}};
    for (const auto& [dot, colour] : dots) {
        ASSERT_EQ(dot->width, 1);
        ASSERT_EQ(dot->height, 1);
        EXPECT_EQ(dot->pixels[0], colour);
    }
    ASSERT_EQ(sp.start_marker_box.width, 3);
    ASSERT_EQ(sp.start_marker_box.height, 3);
    // The box is a ring of colour 12 around a 0. Drawn by XOR, the 0 leaves the pixel in the
    // middle, the marked point itself, as it was.
    EXPECT_EQ(sp.start_marker_box.pixels,
              (std::vector<std::uint8_t>{12, 12, 12, 12, 0, 12, 12, 12, 12}));

    const Rect v = kChartViewportRect;
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x) ASSERT_EQ(s.screen.pixel(x, y), 0) << x << "," << y;
    // The frame corners must survive, so the clearing has to stop at the viewport's edge.
    EXPECT_EQ(s.screen.pixel(kChartFrame.x0, kChartFrame.y0), 14);
    EXPECT_EQ(s.screen.pixel(kChartFrame.x1, kChartFrame.y1), 14);
    EXPECT_TRUE(s.painter.chart_viewport_active());
}

TEST(ChartSprites, PutSpriteXorsOrOverwritesInViewportCoordinatesAndClips) {
    Harness h;
    State& s = h.state;
    make_letter_sprites(s);
    reset_chart_screen(s);
    // This box is exactly the 16 x 15 pixels that the sprite will cover, so each of them starts as
    // 6. By XOR a lit pixel of the Z turns into 6 ^ 1 = 7 and a blank one stays 6; by copy the
    // blank ones become 0.
    s.painter.fill_box({398, 18, 413, 32}, 6);
    const auto before = snapshot(s.screen);
    const Block& z = s.chart.sprites.indicator_z;

    put_sprite(s, z, {398, 18}, DrawMode::exclusive_or);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(s.screen.pixel(399 + x, 19 + y),
                      6 ^ z.pixels[static_cast<std::size_t>(y) * 16 + x]);
    put_sprite(s, z, {398, 18}, DrawMode::exclusive_or);
    EXPECT_EQ(snapshot(s.screen), before);

    put_sprite(s, z, {398, 18}, DrawMode::copy);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(s.screen.pixel(399 + x, 19 + y),
                      z.pixels[static_cast<std::size_t>(y) * 16 + x]);

    // Half over the frame: the frame column and the side panel stay untouched.
    reset_chart_screen(s);
    // The sprite would span viewport columns 462 to 477 and rows 330 to 359. The viewport ends at
    // column 469 and row 347, so only the first 8 columns and 18 rows may appear.
    put_sprite(s, s.chart.sprites.q_labels[0], {462, 330}, DrawMode::copy);
    for (int y = 0; y < Screen::kHeight; ++y) {
        EXPECT_EQ(s.screen.pixel(471, y), 14);
        for (int x = 472; x < Screen::kWidth; ++x) ASSERT_EQ(s.screen.pixel(x, y), 0);
    }
    EXPECT_EQ(s.screen.pixel(300, 349), 14);
}

TEST(ChartCursor, ArrowStepsStopAtTheChartBoxAndTheMarkFollows) {
    struct Case {
        Point from;
        Direction d;
        Point to;
    };
    const Point home = kCursorHome;
    const Rect box = kCursorBox;
    // One arrow moves the cursor by one pixel. On the edge of the box a step outwards leaves it in
    // place, while a step along the edge or inwards still works.
    const Case cases[] = {
        {home, Direction::up, {home.x, home.y - 1}},
        {home, Direction::down, {home.x, home.y + 1}},
        {home, Direction::left, {home.x - 1, home.y}},
        {home, Direction::right, {home.x + 1, home.y}},
        {{box.x0 + 1, 100}, Direction::left, {box.x0, 100}},
        {{box.x0, 100}, Direction::left, {box.x0, 100}},
        {{box.x1 - 1, 100}, Direction::right, {box.x1, 100}},
        {{box.x1, 100}, Direction::right, {box.x1, 100}},
        {{100, box.y0 + 1}, Direction::up, {100, box.y0}},
        {{100, box.y0}, Direction::up, {100, box.y0}},
        {{100, box.y1 - 1}, Direction::down, {100, box.y1}},
        {{100, box.y1}, Direction::down, {100, box.y1}},
        {{box.x0, box.y0}, Direction::down, {box.x0, box.y0 + 1}},
        {{box.x1, box.y1}, Direction::left, {box.x1 - 1, box.y1}},
    };
    for (const Case& c : cases) {
        Harness h;
        State& s = h.state;
        reset_chart_screen(s);
        make_dot_sprites(s);
        s.chart.cursor_x = c.from.x;
        s.chart.cursor_y = c.from.y;
        // The mark starts away from the cursor, so that its following shows even in the cases
        // where the cursor cannot move.
        s.chart.mark_x = 10;
        s.chart.mark_y = 20;
        // The cursor is drawn by XOR, so it must be on the screen before the move. Otherwise
        // taking it away from its old pixel would light that pixel and two would be lit at the
        // end.
        invert_pixel(s, c.from.x, c.from.y);

        move_cursor(s, c.d);
        EXPECT_EQ((Point{s.chart.cursor_x, s.chart.cursor_y}), c.to) << c.from.x << "," << c.from.y;
        EXPECT_EQ(s.chart.mark_x, c.to.x);
        EXPECT_EQ(s.chart.mark_y, c.to.y);
        // Exactly one pixel, the cursor's, is lit inside the chart.
        int lit = 0;
        for (int y = kChartViewportRect.y0; y <= kChartViewportRect.y1; ++y)
            for (int x = kChartViewportRect.x0; x <= kChartViewportRect.x1; ++x)
                lit += s.screen.pixel(x, y) != 0;
        // The count also covers the blocked steps: the cursor's pixel must then end up lit, not
        // toggled off.
        EXPECT_EQ(lit, 1);
        EXPECT_EQ(s.screen.pixel(c.to.x + kViewportOrigin.x, c.to.y + kViewportOrigin.y), 15);
    }
}

TEST(ChartCursor, ReadoutGammaFollowsTheCursorEvenOutsideTheCircle) {
    Harness h;
    State& s = h.state;
    reset_chart_screen(s);
    // Pixel (2, 1) is the top-left corner of the cursor box, Γ = -1 + j, whose magnitude of about
    // 1.41 lies outside the chart circle.
    s.chart.cursor_x = 2;
    s.chart.cursor_y = 1;
    show_cursor(s);
    EXPECT_EQ(s.net.readout_gamma, (Complex{-1.0, 1.0}));
    EXPECT_EQ(s.screen.pixel(3, 2), 15);

    move_cursor(s, Direction::right);
    // After a move the readout is brought up to date by this call, and column 3, row 1 must then
    // give its own Γ.
    update_cursor_readout(s);
    EXPECT_EQ(s.net.readout_gamma, pixel_to_gamma(3, 1));
}

}  // namespace
}  // namespace kalvero
