/*
 * Checks the integer arithmetic that fits a 4:3 picture into a window, scales it by nearest pixel
 * and finds which part of it changed. The functions take plain numbers and arrays, so no window is
 * opened. nearest_sources gives a source index for each destination pixel, and destination_span
 * searches that table the other way, from a source range to the destination pixels showing it.
 * Spans and rectangles of changes include both their ends.
 */
#include "platform/sdl/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kalvero {
namespace {

TEST(WindowGeometry, LetterboxKeepsFourToThreeCentred) {
    struct Case {
        int out_w, out_h;
        WindowRect want;
    };
    // For 640x350 the height limits: 350 * 4 / 3 is 466.67, rounded to 467, and half of the 173
    // columns left over, rounded down, puts x at 86. An output without area gives an empty
    // rectangle.
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},      // exact fit
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {640, 350, {86, 0, 467, 350}},       // the screen's own size is wider than 4:3
        {800, 1000, {0, 200, 800, 600}},     // tall: bars top and bottom
        {1001, 751, {0, 0, 1001, 751}},      // rounds to the nearest pixel
        {1, 1, {0, 0, 1, 1}},
        {0, 500, {}},
        {500, -3, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(letterbox(c.out_w, c.out_h), c.want) << c.out_w << "x" << c.out_h;
    }
}

TEST(WindowGeometry, LetterboxStaysInsideAndWithinAPixelOfTheAspect) {
    for (int w = 1; w < 2000; w += 37) {
        for (int h = 1; h < 2000; h += 41) {
            const WindowRect r = letterbox(w, h);
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.w, w);
            ASSERT_LE(r.y + r.h, h);
            ASSERT_TRUE(r.w == w || r.h == h) << w << "x" << h;  // touches two sides
            // An odd number of spare pixels cannot be halved evenly, so the two bars may differ by
            // one.
            ASSERT_LE(std::abs((w - r.w) - 2 * r.x), 1);         // centred
            ASSERT_LE(std::abs((h - r.h) - 2 * r.y), 1);
            if (r.w > 2 && r.h > 2) {
                // One pixel of width counts 3 here and one of height 4, so the limit of 4 allows
                // for rounding to whole pixels. Sizes of one or two pixels are too coarse for this
                // check.
                ASSERT_LE(std::abs(r.w * 3 - r.h * 4), 4) << w << "x" << h;
            }
        }
    }
    // No overflow on an absurd output size.
    const WindowRect big = letterbox(2'000'000'000, 1'000'000'000);
    // The height times 4 is 4,000,000,000, more than a 32-bit int holds, though the resulting
    // width fits.
    EXPECT_EQ(big.h, 1'000'000'000);
    EXPECT_EQ(big.w, 1'333'333'333);
}

TEST(WindowGeometry, StartSizeIsFourToThreeAndFitsTheDesktop) {
    struct Case {
        int desktop_w, desktop_h;
        WindowSize want;
    };
    // The sizes agree with nine tenths of the desktop, cut down to whole 4:3 steps and capped at
    // 1280x960. For 1366x768, 691 rows hold 230 steps of 3, giving 920x690. The 2x2 desktop shows
    // that the size never falls below one step, 4x3.
    const Case cases[] = {
        {0, 0, {1280, 960}},  // desktop unknown
        {1920, 1080, {1280, 960}}, {3840, 2160, {1280, 960}}, {1366, 768, {920, 690}},
        {1280, 1024, {1152, 864}}, {800, 600, {720, 540}},    {2, 2, {4, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(start_window_size(c.desktop_w, c.desktop_h), c.want)
            << c.desktop_w << "x" << c.desktop_h;
    }
}

TEST(WindowGeometry, NearestSourcesSampleAtPixelCentres) {
    EXPECT_EQ(nearest_sources(4, 2), (std::vector<int>{0, 0, 1, 1}));
    // Destination pixel i samples at (i + 0.5) * 4 / 2, rounded down, which gives 1 and 3.
    // Sampling at the left edges would give 0 and 2.
    EXPECT_EQ(nearest_sources(2, 4), (std::vector<int>{1, 3}));
    EXPECT_EQ(nearest_sources(3, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(nearest_sources(0, 350).empty());
    // The screen's 350 rows on 960 window rows: every row is shown, in order, 2 or 3 times.
    const std::vector<int> ys = nearest_sources(960, 350);
    ASSERT_EQ(ys.size(), 960u);
    EXPECT_EQ(ys.front(), 0);
    EXPECT_EQ(ys.back(), 349);
    std::vector<int> shown(350, 0);
    for (std::size_t i = 0; i < ys.size(); ++i) {
        if (i > 0) {
            ASSERT_LE(ys[i] - ys[i - 1], 1);
        }
        ++shown[static_cast<std::size_t>(ys[i])];
    }
    // 960 / 350 is about 2.74, so an even spread repeats each row two or three times.
    for (int n : shown) ASSERT_TRUE(n == 2 || n == 3);
}

TEST(WindowGeometry, DestinationSpanCoversExactlyTheSourceRange) {
    const std::vector<int> xs = nearest_sources(10, 4);
    ASSERT_EQ(xs, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 3, 3, 3}));
    EXPECT_EQ(destination_span(xs, 1, 2), (Span{2, 6}));
    EXPECT_EQ(destination_span(xs, 0, 0), (Span{0, 1}));
    // The source range may run past the last pixel, 3; the span then ends with the table.
    EXPECT_EQ(destination_span(xs, 3, 9), (Span{7, 9}));
    EXPECT_TRUE(destination_span(xs, 2, 1).empty());
    EXPECT_TRUE(destination_span(xs, 4, 5).empty());
    // Shrinking: some source pixels are not shown at all.
    const std::vector<int> shrunk = nearest_sources(2, 8);  // 2 6
    EXPECT_TRUE(destination_span(shrunk, 3, 5).empty());
    // Of sources 3 to 6 only 6 is shown, at destination 1.
    EXPECT_EQ(destination_span(shrunk, 3, 6), (Span{1, 1}));
}

TEST(WindowGeometry, ChangedAreaIsTheBoundingBoxOfTheDifferences) {
    constexpr int w = 16;
    constexpr int h = 10;
    std::vector<std::uint8_t> a(w * h, 0);
    std::vector<std::uint8_t> b = a;
    EXPECT_TRUE(changed_area(a, b, w, h).empty());
    b[3 * w + 7] = 5;
    EXPECT_EQ(changed_area(a, b, w, h), (Rect{7, 3, 7, 3}));
    b[8 * w + 2] = 1;
    b[5 * w + 15] = 1;
    // The differences lie at (7,3), (2,8) and (15,5). Each side of the box comes from a different
    // one of them or is shared, so no single pixel marks a corner.
    EXPECT_EQ(changed_area(a, b, w, h), (Rect{2, 3, 15, 8}));
    b[0] = 9;
    b[w * h - 1] = 9;
    EXPECT_EQ(changed_area(a, b, w, h), (Rect{0, 0, w - 1, h - 1}));
    // Images of the wrong size are not compared.
    EXPECT_TRUE(changed_area(std::span(a).first(5), b, w, h).empty());
}

}  // namespace
}  // namespace kalvero
