#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"

namespace kalvero {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// The 640 x 350 indexed screen: 4-bit colour indices, a 16-entry palette of 6-bit EGA
// colour values, and an 80 x 25 overlay of 8 x 14 text cells drawn into the same pixels.
class Screen {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 350;
    static constexpr int kTextColumns = 80;
    static constexpr int kTextRows = 25;
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 14;
    static const std::array<std::uint8_t, 16> kDefaultPalette;

    Screen();

    // Mode re-initialisation: every pixel index 0, default palette.
    void reset_mode();

    [[nodiscard]] static bool contains(int x, int y) {
        return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
    }
    // Pixels outside the screen read as 0 and ignore writes.
    [[nodiscard]] std::uint8_t pixel(int x, int y) const;
    void set_pixel(int x, int y, std::uint8_t index);
    // set_pixel at every pixel of `r` (corners included) that lies on the screen, a row at a
    // time: the start-up clears the whole screen, and the viewport for every sprite it makes.
    void fill(const Rect& r, std::uint8_t index);
    // The one place where colour indices are combined by exclusive-or. Inline: every locus
    // point drawn or erased comes here.
    void xor_pixel(int x, int y, std::uint8_t mask) {
        if (!contains(x, y)) return;
        pixels_[static_cast<std::size_t>(y) * kWidth + x] ^= (mask & 15);
        forget_cell(x, y);
        ++changes_;
    }

    [[nodiscard]] const std::array<std::uint8_t, 16>& palette() const { return palette_; }
    // An index outside 0..15 or a colour outside 0..63 leaves the palette unchanged.
    void set_palette_entry(int index, int ega_colour);
    [[nodiscard]] static Rgb ega_to_rgb(int ega_colour);
    [[nodiscard]] Rgb index_rgb(std::uint8_t index) const {
        return ega_to_rgb(palette_[index & 15]);
    }

    // Replaces the whole cell at 1-based (row, column): glyph ink in `colour`, the rest 0.
    // Cells outside the 80 x 25 grid are ignored. A cell that still shows that glyph in that
    // colour, untouched since, is left alone and counts as no change.
    void put_glyph(int row, int column, std::uint8_t code, std::uint8_t colour);
    // put_glyph of each code in turn from (row, column) to the right, in one pass.
    void put_text(int row, int column, std::string_view codes, std::uint8_t colour);

    // A number that moves on whenever a cell of text row `row` (1-based) stops showing the
    // glyph put there or shows another: the same number at two moments means every cell of
    // the row kept its glyph in between. Numbers are never reused, across screens too, so a
    // copy of a screen carries numbers that belong to its own cells. 0 outside the grid.
    [[nodiscard]] std::uint64_t row_stamp(int row) const {
        return row >= 1 && row <= kTextRows ? row_stamps_[static_cast<std::size_t>(row - 1)] : 0;
    }

    [[nodiscard]] std::span<const std::uint8_t> pixels() const { return pixels_; }
    // Grows on every change of pixels or palette; a front end presents only when it moved.
    [[nodiscard]] std::uint64_t change_count() const { return changes_; }

  private:
    // What each text cell's pixels show: a glyph code and colour put there by put_glyph and
    // not drawn over since, or kUnknownCell.
    static constexpr std::uint16_t kUnknownCell = 0xFFFF;
    // The cell's pixels drawn as `code` in `colour`, and so recorded.
    void draw_glyph(std::size_t cell, int row, int column, std::uint8_t code, std::uint8_t colour);
    void forget_cell(int x, int y) {
        const auto row = static_cast<std::size_t>(y / kCellHeight);
        std::uint16_t& cell = cells_[row * kTextColumns + static_cast<std::size_t>(x / kCellWidth)];
        if (cell == kUnknownCell) return;
        cell = kUnknownCell;
        touch_row(row);
    }
    void touch_row(std::size_t row) { row_stamps_[row] = ++stamp_clock_; }
    void touch_all_rows() {
        for (std::size_t row = 0; row < row_stamps_.size(); ++row) touch_row(row);
    }

    std::vector<std::uint8_t> pixels_;
    std::array<std::uint16_t, static_cast<std::size_t>(kTextColumns) * kTextRows> cells_;
    std::array<std::uint64_t, kTextRows> row_stamps_{};
    // The last row stamp given out, by any screen (one thread draws).
    inline static std::uint64_t stamp_clock_ = 0;
    std::array<std::uint8_t, 16> palette_{};
    std::uint64_t changes_ = 0;
};

static_assert(Screen::kTextColumns * Screen::kCellWidth == Screen::kWidth &&
              Screen::kTextRows * Screen::kCellHeight == Screen::kHeight);

}  // namespace kalvero
