/*
 * Draws through a Painter onto a Screen and reads single pixels or blocks back to check clipping,
 * box edges, exclusive-or blits and viewport restoring. The last test uses Screen alone, for its
 * colour conversion and palette. Each test makes its own Screen, so no pixels or palette entries
 * carry over.
 */
#include "platform/painter.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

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

TEST(Painter, BoxCornersAreInclusiveAndXorTwiceRestores) {
    Screen screen;
    Painter p(screen);
    p.box({10, 10}, {12, 12}, 12);
    EXPECT_EQ(screen.pixel(10, 10), 12);
    EXPECT_EQ(screen.pixel(12, 12), 12);
    EXPECT_EQ(screen.pixel(11, 11), 0);
    const Block b = p.get_block({10, 10}, {12, 12});
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 3);
    p.put_block(b, {100, 100}, PutMode::exclusive_or);
    // The target starts at 0, so the first put leaves the box there and the second cancels it: 12
    // xor 12 is 0.
    p.put_block(b, {100, 100}, PutMode::exclusive_or);
    EXPECT_EQ(p.get_block({100, 100}, {102, 102}).pixels, std::vector<std::uint8_t>(9, 0));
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

TEST(Screen, EgaColoursAndPaletteLimits) {
    // 20 is binary 010100: bit 2 gives red 170 and bit 4 gives green 85. With all six bits set, as
    // in 63, a channel reaches 170 + 85 = 255.
    EXPECT_EQ(Screen::ega_to_rgb(20).r, 170);  // brown: red + secondary green
    EXPECT_EQ(Screen::ega_to_rgb(20).g, 85);
    EXPECT_EQ(Screen::ega_to_rgb(63).b, 255);
    Screen s;
    s.set_palette_entry(1, 64);
    // Colours run from 0 to 63, so 64 is ignored and the entry keeps its 1.
    EXPECT_EQ(s.palette()[1], 1);
    s.set_palette_entry(1, 9);
    EXPECT_EQ(s.palette()[1], 9);
    s.reset_mode();
    EXPECT_EQ(s.palette()[1], 1);
}

}  // namespace
}  // namespace kalvero
