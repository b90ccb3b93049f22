#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace kalvero::testing {

// Success when the cells from (row, column) on hold exactly `text` printed in `colour`.
// A text whose glyphs draw no pixel at all proves nothing, so that fails too.
inline ::testing::AssertionResult shows_text(const Screen& screen, int row, int column,
                                             std::string_view text, std::uint8_t colour) {
    Screen expected;
    for (std::size_t i = 0; i < text.size(); ++i)
        expected.put_glyph(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]),
                           colour);
    const int x0 = (column - 1) * Screen::kCellWidth;
    const int x1 = x0 + static_cast<int>(text.size()) * Screen::kCellWidth;
    const int y0 = (row - 1) * Screen::kCellHeight;
    bool inked = false;
    for (int y = y0; y < y0 + Screen::kCellHeight; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (screen.pixel(x, y) != expected.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "\"" << text << "\" differs at pixel (" << x << ", " << y << ")";
            inked = inked || expected.pixel(x, y) != 0;
        }
    }
    if (!inked)
        return ::testing::AssertionFailure() << "the font draws no pixel of \"" << text << "\"";
    return ::testing::AssertionSuccess();
}

// Every pixel of the screen rectangle (x0, y0)-(x1, y1) alike in both screens.
inline bool same_pixels(const Screen& a, const Screen& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// A pattern that uses every colour index, so that any lost or moved pixel shows.
inline void fill_with_pattern(Screen& screen) {
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            screen.set_pixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16));
}

}  // namespace kalvero::testing
