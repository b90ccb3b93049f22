#pragma once

#include <cstdint>
#include <string>

#include "platform/font.h"
#include "platform/screen.h"

namespace kalvero::testing {

// Reads text cells back from the pixels: the code whose glyph has exactly the cell's ink
// (any non-zero pixel), blank-looking cells read as ' '; '?' when no glyph matches.
inline char cell_char(const Screen& screen, int row, int column) {
    const int x0 = (column - 1) * Screen::kCellWidth;
    const int y0 = (row - 1) * Screen::kCellHeight;
    Glyph ink{};
    for (int r = 0; r < Screen::kCellHeight; ++r)
        for (int c = 0; c < Screen::kCellWidth; ++c)
            if (screen.pixel(x0 + c, y0 + r) != 0) ink[r] |= static_cast<std::uint8_t>(0x80 >> c);
    if (ink == glyph(' ')) return ' ';
    for (int code = 0; code < 256; ++code)
        if (glyph(static_cast<std::uint8_t>(code)) == ink) return static_cast<char>(code);
    return '?';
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

inline std::string row_text(const Screen& screen, int row, int first = 1, int last = 80) {
    std::string text;
    for (int column = first; column <= last; ++column) text += cell_char(screen, row, column);
    return text;
}

}  // namespace kalvero::testing
