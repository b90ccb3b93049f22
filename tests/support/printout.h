#pragma once

// Printing a screen and reading the printout back: the dots each lit pixel must leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>

#include "platform/graphics/screen.h"
#include "printout_lib.h"

namespace kalvero::testing {

// Half the pixels black, the others any of the fifteen colours.
inline void fill_with_random_pixels(Screen& screen, unsigned seed = 1) {
    std::mt19937 rng(seed);
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            screen.set_pixel(x, y, rng() % 2 ? static_cast<std::uint8_t>(1 + rng() % 15) : 0);
}

enum class PrintKind { dot_matrix, laser_small, laser_big };

// Raster rows per screen row of a laser copy: 925 for the 350 rows, the screen's proportions.
inline int laser_rows_of(int y) { return 2 + (y % 2 == 0) + (y % 7 == 0); }

// The first page of `printed` shows exactly the lit pixels of `screen` (with column 471 lit
// too on a laser copy: its progress dot is read with each row). A pixel is three 1/240-inch
// columns by three 1/216-inch rows on the dot matrix, two by laser_rows_of(y) dots on the small
// laser copy and twice that on the big one, which holds columns 0 to 471 only.
inline ::testing::AssertionResult printout_shows(std::span<const std::uint8_t> printed,
                                                 const Screen& screen, PrintKind kind) {
    const printout::Printout decoded = printout::decode(printed);
    if (decoded.pages.empty()) return ::testing::AssertionFailure() << "nothing printed";
    if (!decoded.warnings.empty())
        return ::testing::AssertionFailure() << "decoding: " << decoded.warnings.front();
    const printout::Page& page = decoded.pages.front();
    if (!page.graphics_origin()) return ::testing::AssertionFailure() << "no graphics";
    const auto [ox, oy] = *page.graphics_origin();
    const bool laser = kind != PrintKind::dot_matrix;
    const int scale = kind == PrintKind::laser_big ? 2 : 1;
    const int columns = kind == PrintKind::laser_big ? 472 : Screen::kWidth;
    int row_top = 0;
    for (int y = 0; y < Screen::kHeight; ++y) {
        const int rows = laser ? laser_rows_of(y) * scale : 3;
        const int top = laser ? row_top : 3 * y;
        row_top += laser ? rows : 0;
        for (int x = 0; x < columns; ++x) {
            const bool lit = screen.pixel(x, y) != 0 || (laser && x == 471);
            const int width = laser ? 2 * scale : 3;
            for (int dy = 0; dy < rows; ++dy)
                for (int dx = 0; dx < width; ++dx)
                    if (page.ink(ox + width * x + dx, oy + top + dy) != lit)
                        return ::testing::AssertionFailure()
                               << "pixel (" << x << ", " << y << ") is " << (lit ? "lit" : "black")
                               << " but its dot " << dx << ", " << dy << " is "
                               << (lit ? "white" : "inked");
        }
    }
    // Nothing to the right of the picture.
    const int right = ox + (laser ? 2 * scale : 3) * columns;
    for (int y = oy; y < page.height(); ++y)
        for (int x = right; x < page.width(); ++x)
            if (page.ink(x, y))
                return ::testing::AssertionFailure() << "ink right of the picture at " << x;
    return ::testing::AssertionSuccess();
}

}  // namespace kalvero::testing
