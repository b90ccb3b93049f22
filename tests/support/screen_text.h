#pragma once

// Reading the screen back in tests: text through the program's own glyph recogniser, colours
// and pixels directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/text_dump.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/screen.h"

namespace kalvero::testing {

// The code-page-437 character the cell at (row, column) shows; a blank cell reads as ' ',
// a cell that matches no glyph as '?'.
inline char cell_char(const Screen& screen, int row, int column) {
    const auto code = recognise_cell(screen, row, column);
    return code ? static_cast<char>(*code) : '?';
}

// Columns `first` to `last` of the row, one cell_char each.
inline std::string row_text(const Screen& screen, int row, int first = 1,
                            int last = Screen::kTextColumns) {
    std::string text;
    for (int column = first; column <= last; ++column) text += cell_char(screen, row, column);
    return text;
}

// The colour of the cell's ink (the first non-zero pixel), 0 for a blank cell.
inline std::uint8_t cell_colour(const Screen& screen, int row, int column) {
    const int x0 = (column - 1) * Screen::kCellWidth;
    const int y0 = (row - 1) * Screen::kCellHeight;
    for (int r = 0; r < Screen::kCellHeight; ++r)
        for (int c = 0; c < Screen::kCellWidth; ++c)
            if (const auto v = screen.pixel(x0 + c, y0 + r)) return v;
    return 0;
}

// False while the glyph table is still empty, when no text can be read back.
inline bool font_loaded() { return glyph('A') != glyph(' '); }

// Success when the cells from (row, column) on read exactly `text` and all their ink is
// `colour`. A text whose glyphs draw no pixel at all proves nothing, so that fails too.
inline ::testing::AssertionResult shows_text(const Screen& screen, int row, int column,
                                             std::string_view text, std::uint8_t colour) {
    const int last = column + static_cast<int>(text.size()) - 1;
    const std::string read = row_text(screen, row, column, last);
    if (read != text)
        return ::testing::AssertionFailure() << "row " << row << " from column " << column
                                             << " reads \"" << read << "\", not \"" << text << "\"";
    bool inked = false;
    for (int x = (column - 1) * Screen::kCellWidth; x < last * Screen::kCellWidth; ++x) {
        for (int y = (row - 1) * Screen::kCellHeight; y < row * Screen::kCellHeight; ++y) {
            const std::uint8_t v = screen.pixel(x, y);
            if (v != 0 && v != colour)
                return ::testing::AssertionFailure()
                       << "\"" << text << "\" has colour " << int{v} << " at pixel (" << x << ", "
                       << y << "), not " << int{colour};
            inked = inked || v != 0;
        }
    }
    if (!inked)
        return ::testing::AssertionFailure() << "the font draws no pixel of \"" << text << "\"";
    return ::testing::AssertionSuccess();
}

// Every pixel of the text cell at (row, column) is 0: a printed blank.
inline bool blank_cell(const Screen& screen, int row, int column) {
    for (int y = (row - 1) * Screen::kCellHeight; y < row * Screen::kCellHeight; ++y)
        for (int x = (column - 1) * Screen::kCellWidth; x < column * Screen::kCellWidth; ++x)
            if (screen.pixel(x, y) != 0) return false;
    return true;
}

// Every pixel of the screen rectangle (x0, y0)-(x1, y1) alike in both screens.
inline bool same_pixels(const Screen& a, const Screen& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}
inline bool same_pixels(const Screen& a, const Screen& b, Rect r) {
    return same_pixels(a, b, r.x0, r.y0, r.x1, r.y1);
}

// A pattern that uses every colour index, so that any lost or moved pixel shows.
inline void fill_with_pattern(Screen& screen) {
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            screen.set_pixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16));
}

}  // namespace kalvero::testing
