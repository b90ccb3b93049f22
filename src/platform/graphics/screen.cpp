#include "platform/graphics/screen.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graphics/font.h"

namespace kalvero {

const std::array<std::uint8_t, 16> Screen::kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};

Screen::Screen() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0) { reset_mode(); }

void Screen::reset_mode() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    palette_ = kDefaultPalette;
    cells_.fill(kUnknownCell);
    touch_all_rows();
    ++changes_;
}

std::uint8_t Screen::pixel(int x, int y) const {
    if (!contains(x, y)) return 0;
    return pixels_[static_cast<std::size_t>(y) * kWidth + x];
}

void Screen::set_pixel(int x, int y, std::uint8_t index) {
    if (!contains(x, y)) return;
    pixels_[static_cast<std::size_t>(y) * kWidth + x] = index & 15;
    forget_cell(x, y);
    ++changes_;
}

void Screen::fill(const Rect& r, std::uint8_t index) {
    const Rect v = r.intersected(kScreenRect);
    if (v.empty()) return;
    const auto width = static_cast<std::size_t>(v.width());
    for (int y = v.y0; y <= v.y1; ++y) {
        const auto start = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * kWidth + v.x0;
        std::fill_n(start, width, static_cast<std::uint8_t>(index & 15));
    }
    for (int row = v.y0 / kCellHeight; row <= v.y1 / kCellHeight; ++row) {
        std::fill_n(cells_.begin() + row * kTextColumns + v.x0 / kCellWidth,
                    v.x1 / kCellWidth - v.x0 / kCellWidth + 1, kUnknownCell);
        touch_row(static_cast<std::size_t>(row));
    }
    ++changes_;
}

void Screen::set_palette_entry(int index, int ega_colour) {
    if (index < 0 || index > 15 || ega_colour < 0 || ega_colour > 63) return;
    palette_[index] = static_cast<std::uint8_t>(ega_colour);
    ++changes_;
}

Rgb Screen::ega_to_rgb(int ega) {
    // Bits 5..0: secondary red, green, blue, then red, green, blue. A channel is two thirds
    // for its primary bit and one third for its secondary bit.
    auto channel = [ega](int primary_bit, int secondary_bit) {
        int v = ((ega >> primary_bit) & 1) * 170 + ((ega >> secondary_bit) & 1) * 85;
        return static_cast<std::uint8_t>(v);
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

namespace {

// Each glyph row byte spread over eight pixel bytes: 0xFF where its bit is set, leftmost
// pixel (bit 7) first in memory. Text is printed on every tuning step, so a cell is written
// a row at a time rather than a pixel at a time.
constexpr std::array<std::uint64_t, 256> make_row_masks() {
    std::array<std::uint64_t, 256> masks{};
    for (int b = 0; b < 256; ++b)
        for (int c = 0; c < 8; ++c)
            if (b & (0x80 >> c)) masks[b] |= std::uint64_t{0xFF} << (8 * c);
    return masks;
}
constexpr std::array<std::uint64_t, 256> kRowMasks = make_row_masks();
static_assert(std::endian::native == std::endian::little, "row masks put pixel 0 in byte 0");
static_assert(Screen::kCellWidth == 8, "one row mask covers one cell row");

}  // namespace

void Screen::put_glyph(int row, int column, std::uint8_t code, std::uint8_t colour) {
    if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
    const auto cell = static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1));
    const auto shown = static_cast<std::uint16_t>(code | (colour & 15) << 8);
    // The cell's pixels are exactly this glyph in this colour: nothing to redraw.
    if (cells_[cell] == shown) return;
    draw_glyph(cell, row, column, code, colour);
}

void Screen::put_text(int row, int column, std::string_view codes, std::uint8_t colour) {
    if (row < 1 || row > kTextRows || codes.empty()) return;
    // The columns of the grid that the text covers: [first, last], 1-based.
    const long start = column;
    const long first = std::max<long>(start, 1);
    const long last = std::min<long>(start + static_cast<long>(codes.size()) - 1, kTextColumns);
    const auto row_cell = static_cast<std::size_t>((row - 1) * kTextColumns);
    const auto ink = static_cast<std::uint16_t>((colour & 15) << 8);
    for (long c = first; c <= last; ++c) {
        const auto code = static_cast<std::uint8_t>(codes[static_cast<std::size_t>(c - start)]);
        const std::size_t cell = row_cell + static_cast<std::size_t>(c - 1);
        if (cells_[cell] == (code | ink)) continue;
        draw_glyph(cell, row, static_cast<int>(c), code, colour);
    }
}

void Screen::draw_glyph(std::size_t cell, int row, int column, std::uint8_t code,
                        std::uint8_t colour) {
    cells_[cell] = static_cast<std::uint16_t>(code | (colour & 15) << 8);
    touch_row(static_cast<std::size_t>(row - 1));
    const Glyph& g = glyph(code);
    const int x0 = (column - 1) * kCellWidth;
    const int y0 = (row - 1) * kCellHeight;
    const std::uint64_t ink = std::uint64_t{0x0101010101010101} * (colour & 15);
    for (int r = 0; r < kCellHeight; ++r) {
        const std::uint64_t line = kRowMasks[g[r]] & ink;
        std::memcpy(&pixels_[static_cast<std::size_t>(y0 + r) * kWidth + x0], &line, sizeof line);
    }
    ++changes_;
}

}  // namespace kalvero
