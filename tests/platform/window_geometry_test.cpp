/*
 * Checks the arithmetic that fits a 4:3 picture into an output and picks the first window size for
 * a desktop. Tables pin exact results, including unusable sizes, and a sweep over many outputs
 * checks the properties that hold whatever the rounding.
 */
#include "platform/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kalvero {
namespace {

TEST(WindowGeometry, LetterboxKeepsFourToThreeCentred) {
    struct Case {
        int out_w, out_h;
        WindowRect want;
    };
    // For 640x350 the width is 350 * 4 / 3 = 466.67, rounded to 467; the 173 spare pixels put x at
    // 86. A zero or negative side gives an empty rectangle.
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},   // exact fit
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {640, 350, {86, 0, 467, 350}},    // the screen's own size is wider than 4:3
        {800, 1000, {0, 200, 800, 600}},  // tall: bars top and bottom
        {1001, 751, {0, 0, 1001, 751}},   // rounds to the nearest pixel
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
            // An odd margin cannot be split evenly, so one pixel of difference is allowed.
            ASSERT_LE(std::abs((w - r.w) - 2 * r.x), 1);        // centred
            ASSERT_LE(std::abs((h - r.h) - 2 * r.y), 1);
            if (r.w > 2 && r.h > 2) {
                // Rounding one side by half a pixel shifts this difference by at most 2; for
                // 467x350 it is 1401 - 1400 = 1.
                ASSERT_LE(std::abs(r.w * 3 - r.h * 4), 4) << w << "x" << h;
            }
        }
    }
    // No overflow on an absurd output size.
    const WindowRect big = letterbox(2'000'000'000, 1'000'000'000);
    // The height times 4 is 4,000,000,000, which does not fit a 32-bit int.
    EXPECT_EQ(big.h, 1'000'000'000);
    EXPECT_EQ(big.w, 1'333'333'333);
}

TEST(WindowGeometry, StartSizeIsFourToThreeAndFitsTheDesktop) {
    struct Case {
        int desktop_w, desktop_h;
        WindowSize want;
    };
    // Expected sizes are whole multiples of 4x3, so the ratio is exact: 920x690 is 230 times that
    // unit. Large desktops stop at 1280x960, and the tiniest still gets one unit.
    const Case cases[] = {
        {0, 0, {1280, 960}},  // desktop unknown
        {1920, 1080, {1280, 960}}, {3840, 2160, {1280, 960}},
        {1366, 768, {920, 690}},   {1280, 1024, {1152, 864}},
        {800, 600, {720, 540}},    {2, 2, {4, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(start_window_size(c.desktop_w, c.desktop_h), c.want)
            << c.desktop_w << "x" << c.desktop_h;
    }
}

}  // namespace
}  // namespace kalvero
