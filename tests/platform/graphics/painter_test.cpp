#include "platform/graphics/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "support/reference_text.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

enum class Coordinates { full_screen, chart_viewport };

void use(Painter& p, Coordinates c) {
    if (c == Coordinates::chart_viewport)
        p.use_chart_viewport();
    else
        p.use_full_screen();
}

// Every pixel of the screen that is `index` lies in `lit` (screen pixels) and every pixel of
// `lit` is `index`; all others are 0.
::testing::AssertionResult lights_exactly(const Screen& screen, const Rect& lit,
                                          std::uint8_t index) {
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x) {
            const std::uint8_t want = lit.contains(x, y) ? index : 0;
            if (screen.pixel(x, y) != want)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << int{screen.pixel(x, y)} << ", not "
                       << int{want};
        }
    return ::testing::AssertionSuccess();
}

// The edge convention: both corners belong to the rectangle, a rectangle whose second corner
// lies left of or above its first is empty, and every verb clips it to the current coordinates.
TEST(Painter, RectanglesIncludeBothCornersAndAreClippedOnce) {
    struct Case {
        const char* what;
        Rect rect;
        Coordinates coordinates;
        int width, height;
        Rect lit;  // screen pixels
    };
    const Case cases[] = {
        {"three by three", {10, 10, 12, 12}, Coordinates::full_screen, 3, 3, {10, 10, 12, 12}},
        {"one pixel", {5, 7, 5, 7}, Coordinates::full_screen, 1, 1, {5, 7, 5, 7}},
        {"one row", {5, 7, 9, 7}, Coordinates::full_screen, 5, 1, {5, 7, 9, 7}},
        {"corners swapped", {12, 10, 10, 12}, Coordinates::full_screen, -1, 3, {}},
        {"the whole screen", {0, 0, 639, 349}, Coordinates::full_screen, 640, 350, kScreenRect},
        {"over the top left", {-5, -5, 3, 2}, Coordinates::full_screen, 9, 8, {0, 0, 3, 2}},
        {"over the bottom right",
         {630, 340, 700, 400},
         Coordinates::full_screen,
         71,
         61,
         {630, 340, 639, 349}},
        {"off the screen", {640, 0, 650, 10}, Coordinates::full_screen, 11, 11, {}},
        {"viewport origin", {0, 0, 0, 0}, Coordinates::chart_viewport, 1, 1, {1, 1, 1, 1}},
        {"over the frame corner", {-1, -1, 2, 2}, Coordinates::chart_viewport, 4, 4, {1, 1, 3, 3}},
        {"over the frame's far corner",
         {465, 340, 480, 360},
         Coordinates::chart_viewport,
         16,
         21,
         {466, 341, 470, 348}},
        {"on the frame column", {470, 0, 480, 10}, Coordinates::chart_viewport, 11, 11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rect.width(), c.width);
        EXPECT_EQ(c.rect.height(), c.height);
        EXPECT_EQ(c.rect.empty(), c.width < 1 || c.height < 1);
        EXPECT_EQ(c.rect.contains(c.rect.x0, c.rect.y0), !c.rect.empty());
        EXPECT_EQ(c.rect.contains(c.rect.x1, c.rect.y1), !c.rect.empty());
        EXPECT_FALSE(c.rect.contains(c.rect.x1 + 1, c.rect.y1));
        EXPECT_FALSE(c.rect.contains(c.rect.x1, c.rect.y1 + 1));

        Screen screen;
        Painter p(screen);
        use(p, c.coordinates);
        p.fill_box(c.rect, 9);
        EXPECT_TRUE(lights_exactly(screen, c.lit, 9));

        // A block has the rectangle's size; what lies outside the clip reads as 0.
        const Block block = p.get_block(c.rect);
        if (c.rect.empty()) {
            EXPECT_TRUE(block.empty());
            continue;
        }
        ASSERT_EQ(block.width, c.width);
        ASSERT_EQ(block.height, c.height);
        const Point o = p.state().origin;
        for (int y = 0; y < block.height; ++y)
            for (int x = 0; x < block.width; ++x) {
                const bool inside = c.lit.contains(c.rect.x0 + x + o.x, c.rect.y0 + y + o.y);
                ASSERT_EQ(block.pixels[static_cast<std::size_t>(y * block.width + x)],
                          inside ? 9 : 0)
                    << x << "," << y;
            }
    }
}

TEST(Painter, ChartViewportTranslatesByOneAndClipsToTheChart) {
    Screen screen;
    Painter p(screen);
    p.use_chart_viewport();
    p.pset(0, 0, 7);
    EXPECT_EQ(screen.pixel(1, 1), 7);
    p.pset(470, 100, 7);  // screen x 471 is the frame column, outside the viewport
    EXPECT_EQ(screen.pixel(471, 101), 0);
    p.pset(-1, 5, 7);
    EXPECT_EQ(screen.pixel(0, 6), 0);
}

// An outline drawn by exclusive-or shows the same pixels as one drawn by copying, so no
// pixel of it, corners included, is drawn twice; a second one takes it away.
TEST(Painter, BoxDrawsEachOutlinePixelOnce) {
    const Rect boxes[] = {{10, 10, 12, 12}, {10, 10, 10, 10}, {10, 10, 10, 14},
                          {10, 10, 14, 10}, {10, 10, 11, 11}, {-3, 340, 20, 360}};
    for (const Rect& r : boxes) {
        SCOPED_TRACE(::testing::Message() << r.x0 << "," << r.y0 << "-" << r.x1 << "," << r.y1);
        Screen copied;
        Painter(copied).box(r, 12);
        int lit = 0;
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x) {
                const bool edge =
                    r.contains(x, y) && (x == r.x0 || x == r.x1 || y == r.y0 || y == r.y1);
                ASSERT_EQ(copied.pixel(x, y), edge ? 12 : 0) << x << "," << y;
                lit += edge;
            }
        EXPECT_GT(lit, 0);

        Screen toggled;
        Painter p(toggled);
        p.set_mode(DrawMode::exclusive_or);
        p.box(r, 12);
        EXPECT_EQ(std::vector<std::uint8_t>(toggled.pixels().begin(), toggled.pixels().end()),
                  std::vector<std::uint8_t>(copied.pixels().begin(), copied.pixels().end()));
        p.box(r, 12);
        EXPECT_TRUE(lights_exactly(toggled, {}, 0));
    }
}

TEST(Painter, BoxCornersAreInclusiveAndXorTwiceRestores) {
    Screen screen;
    Painter p(screen);
    p.box({10, 10, 12, 12}, 12);
    EXPECT_EQ(screen.pixel(10, 10), 12);
    EXPECT_EQ(screen.pixel(12, 12), 12);
    EXPECT_EQ(screen.pixel(11, 11), 0);
    const Block b = p.get_block({10, 10, 12, 12});
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 3);
    p.set_mode(DrawMode::exclusive_or);
    p.put_block(b, {100, 100});
    p.put_block(b, {100, 100});
    EXPECT_EQ(p.get_block({100, 100, 102, 102}).pixels, std::vector<std::uint8_t>(9, 0));
}

// Copying a block writes its zeros too; toggling by it leaves the pixels under its zeros.
TEST(Painter, PutBlockCopiesOrTogglesInsideTheClip) {
    Screen screen;
    Painter p(screen);
    p.fill_box({0, 0, 20, 20}, 6);
    const Block block{2, 2, {0, 3, 5, 0}};
    p.set_mode(DrawMode::exclusive_or);
    p.put_block(block, {4, 4});
    EXPECT_EQ(p.get_block({4, 4, 5, 5}).pixels, (std::vector<std::uint8_t>{6, 6 ^ 3, 6 ^ 5, 6}));
    p.set_mode(DrawMode::copy);
    p.put_block(block, {4, 4});
    EXPECT_EQ(p.get_block({4, 4, 5, 5}).pixels, block.pixels);

    p.use_chart_viewport();  // the block's left column falls on the frame column
    p.put_block(block, {-1, 10});
    EXPECT_EQ(screen.pixel(0, 11), 6);
    EXPECT_EQ(screen.pixel(1, 11), 3);
    EXPECT_EQ(screen.pixel(0, 12), 6);
    EXPECT_EQ(screen.pixel(1, 12), 0);
}

// Toggling a few points is what toggling a one-pixel block at each of them does: inside the
// clip, across its edge, outside it, on one pixel twice.
TEST(Painter, TogglePointsIsAOnePixelBlockAtEachPoint) {
    struct Case {
        const char* what;
        std::vector<Point> points;
    };
    const Rect v = kChartViewportRect;
    const int w = v.x1 - v.x0;
    const int h = v.y1 - v.y0;
    const Case cases[] = {
        {"all inside", {{10, 10}, {12, 12}, {10, 12}, {12, 10}}},
        {"across the left edge", {{-1, 5}, {1, 7}, {-1, 7}, {1, 5}}},
        {"across the bottom right corner", {{w - 1, h - 1}, {w + 1, h + 1}, {w - 1, h + 1}}},
        {"all outside", {{-5, -5}, {-3, -3}}},
        {"far off, past the screen", {{-30000, 20000}, {30000, -20000}}},
        {"one pixel twice", {{20, 20}, {20, 20}, {21, 20}}},
    };
    for (const Case& c : cases) {
        Screen toggled;
        Screen blocks;
        Painter a(toggled);
        Painter b(blocks);
        for (Painter* p : {&a, &b}) {
            p->use_full_screen();
            p->fill_box({0, 0, v.x1 + 5, v.y1 + 5}, 6);
            p->use_chart_viewport();
        }
        a.toggle_points(c.points, 9);
        b.set_mode(DrawMode::exclusive_or);
        for (const Point pt : c.points) b.put_block(Block{1, 1, {9}}, pt);
        EXPECT_TRUE(std::ranges::equal(toggled.pixels(), blocks.pixels())) << c.what;
        EXPECT_EQ(a.mode(), DrawMode::copy) << c.what;  // the mode is left as it was
    }
}

// A clipped line keeps the pixels it has where it is not clipped.
TEST(Painter, LineIsClippedPixelByPixel) {
    struct Case {
        Point a, b;
    };
    const Case cases[] = {{{-10, -10}, {20, 5}}, {{460, 340}, {480, 300}}, {{-5, 3}, {-1, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y);
        Screen whole;
        Painter(whole).line({c.a.x + 1, c.a.y + 1}, {c.b.x + 1, c.b.y + 1}, 10);
        Screen clipped;
        Painter p(clipped);
        p.use_chart_viewport();
        p.line(c.a, c.b, 10);
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x)
                ASSERT_EQ(clipped.pixel(x, y),
                          kChartViewportRect.contains(x, y) ? whole.pixel(x, y) : 0)
                    << x << "," << y;
    }
}

TEST(Painter, GuardRestoresTheViewport) {
    Screen screen;
    Painter p(screen);
    p.use_chart_viewport();
    {
        Painter::Guard g(p);
        p.use_full_screen();
        EXPECT_FALSE(p.chart_viewport_active());
    }
    EXPECT_TRUE(p.chart_viewport_active());
}

// The guard puts back origin, clip, colour and mode, also when the scope is left by an
// exception; switching the coordinates leaves colour and mode alone.
TEST(Painter, GuardRestoresTheWholeState) {
    Screen screen;
    Painter p(screen);
    p.use_chart_viewport();
    p.set_colour(12);
    const PainterState before = p.state();
    try {
        Painter::Guard g(p);
        p.use_full_screen();
        p.set_colour(3);
        p.set_mode(DrawMode::exclusive_or);
        EXPECT_EQ(p.colour(), 3);
        EXPECT_EQ(p.mode(), DrawMode::exclusive_or);
        p.use_chart_viewport();
        EXPECT_EQ(p.colour(), 3);
        EXPECT_EQ(p.mode(), DrawMode::exclusive_or);
        throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.state(), before);
    EXPECT_TRUE(p.chart_viewport_active());
    EXPECT_EQ(p.colour(), 12);
    EXPECT_EQ(p.mode(), DrawMode::copy);
}

TEST(Painter, TextInItsOwnColourKeepsTheDrawingColour) {
    if (!testing::font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    Screen screen;
    Painter p(screen);
    p.set_colour(11);
    p.print_at(3, 4, "ab", 14);
    p.print("c", 10);
    EXPECT_EQ(p.colour(), 11);
    p.print("d");
    EXPECT_TRUE(testing::shows_text(screen, 3, 4, "ab", 14));
    EXPECT_TRUE(testing::shows_text(screen, 3, 6, "c", 10));
    EXPECT_TRUE(testing::shows_text(screen, 3, 7, "d", 11));
}

// A text written in one pass is each of its glyphs put in turn: the same pixels and the
// same changes counted, past either edge of the grid and over cells that already show it.
TEST(Screen, PutTextIsPutGlyphOfEachCodeInTurn) {
    struct Case {
        int row, column;
        std::string_view text;
        std::uint8_t colour;
    };
    const Case writes[] = {
        {1, 1, "AB", kWhite},    {25, 78, "WXYZ", kYellow},   {3, -2, "ABCDE", kLightRed},
        {0, 5, "row 0", kWhite}, {26, 5, "row 26", kWhite},   {1, 1, "AB", kWhite},
        {1, 1, "AB", kYellow},   {12, 80, "!?", kGreen},      {12, 81, "gone", kGreen},
        {7, 40, "", kWhite},     {7, -100000, "far", kWhite},
    };
    Screen by_text;
    Screen by_glyph;
    for (const Case& w : writes) {
        by_text.put_text(w.row, w.column, w.text, w.colour);
        for (std::size_t i = 0; i < w.text.size(); ++i)
            by_glyph.put_glyph(w.row, w.column + static_cast<int>(i),
                               static_cast<std::uint8_t>(w.text[i]), w.colour);
        EXPECT_TRUE(std::ranges::equal(by_text.pixels(), by_glyph.pixels()))
            << w.text << " at " << w.row << "," << w.column;
        EXPECT_EQ(by_text.change_count(), by_glyph.change_count()) << w.text;
    }
}

TEST(Screen, FillSetsEveryPixelOfTheRectangleThatIsOnTheScreen) {
    struct Case {
        const char* what;
        Rect rect;
        Rect lit;
    };
    const Case cases[] = {
        {"one pixel", {5, 7, 5, 7}, {5, 7, 5, 7}},
        {"the whole screen", kScreenRect, kScreenRect},
        {"beyond every edge", {-10, -10, 900, 900}, kScreenRect},
        {"over the right edge", {630, 340, 700, 360}, {630, 340, 639, 349}},
        {"off the screen", {640, 0, 700, 10}, {}},
        {"empty", {20, 20, 19, 30}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen;
        const auto changes = screen.change_count();
        screen.fill(c.rect, 0x1B);  // only the low four bits are a colour index
        EXPECT_TRUE(lights_exactly(screen, c.lit, 11));
        EXPECT_EQ(screen.change_count() > changes, !c.lit.empty());
    }
}

TEST(Painter, ClearClipClearsTheClipOnly) {
    Screen screen;
    Painter p(screen);
    p.fill_box(kScreenRect, 5);
    p.use_chart_viewport();
    p.clear_clip();
    for (const Point q :
         {Point{0, 0}, Point{1, 1}, Point{470, 348}, Point{471, 200}, Point{200, 349}})
        EXPECT_EQ(screen.pixel(q.x, q.y), kChartViewportRect.contains(q.x, q.y) ? 0 : 5)
            << q.x << "," << q.y;
}

TEST(Screen, EgaColoursAndPaletteLimits) {
    EXPECT_EQ(Screen::ega_to_rgb(20).r, 170);  // brown: red + secondary green
    EXPECT_EQ(Screen::ega_to_rgb(20).g, 85);
    EXPECT_EQ(Screen::ega_to_rgb(63).b, 255);
    Screen s;
    s.set_palette_entry(1, 64);
    EXPECT_EQ(s.palette()[1], 1);
    s.set_palette_entry(1, 9);
    EXPECT_EQ(s.palette()[1], 9);
    s.reset_mode();
    EXPECT_EQ(s.palette()[1], 1);
}

// A cell keeps its glyph without a rewrite only while nothing else has drawn into it: any
// pixel written over it, by any verb, makes the next print of the same glyph draw it again.
TEST(Screen, AGlyphIsRedrawnOnceAnythingElseDrewIntoItsCell) {
    const testing::TextLine a{4, 10, "A", 14};  // the cell at x 72..79, y 42..55
    struct Case {
        const char* what;
        void (*draw_over)(Screen&);
    };
    const Case cases[] = {
        {"one pixel set", [](Screen& s) { s.set_pixel(75, 50, 0); }},
        {"one pixel toggled", [](Screen& s) { s.xor_pixel(79, 55, 3); }},
        {"a fill over its corner",
         [](Screen& s) {
             s.fill({79, 55, 90, 60}, 2);
         }},
        {"a fill over the cells around it",
         [](Screen& s) {
             s.fill({0, 0, 639, 349}, 0);
         }},
        {"the mode reset", [](Screen& s) { s.reset_mode(); }},
        {"another glyph", [](Screen& s) { s.put_glyph(4, 10, 'B', 14); }},
        {"the glyph in another colour", [](Screen& s) { s.put_glyph(4, 10, 'A', 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen;
        screen.put_glyph(a.row, a.column, 'A', a.colour);
        c.draw_over(screen);
        const auto changes = screen.change_count();
        screen.put_glyph(a.row, a.column, 'A', a.colour);
        EXPECT_EQ(testing::first_line_not_shown(screen, {a}), "");
        EXPECT_GT(screen.change_count(), changes);
    }
}

TEST(Screen, AGlyphAlreadyShownIsNotRewritten) {
    Screen screen;
    screen.put_glyph(4, 10, 'A', 14);
    // Drawing next to the cell, above, below and beside it, leaves it known.
    screen.set_pixel(71, 50, 1);
    screen.xor_pixel(80, 42, 1);
    screen.fill({72, 0, 79, 41}, 5);
    screen.fill({72, 56, 79, 60}, 5);
    const auto changes = screen.change_count();
    screen.put_glyph(4, 10, 'A', 14);
    EXPECT_EQ(screen.change_count(), changes);
    EXPECT_EQ(testing::first_line_not_shown(screen, {{4, 10, "A", 14}}), "");
}

}  // namespace
}  // namespace kalvero
