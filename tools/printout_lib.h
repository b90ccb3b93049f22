#pragma once

// Reads a printer byte stream (the dot-matrix bit-image language or the laser raster
// language that the program prints in) back into the dots it puts on paper.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kalvero::printout {

enum class Language { dot_matrix, laser };

// One sheet: a grid of dots at the printer's own resolution, as large as what was printed on
// it (from the top left corner of the sheet to the furthest dot or head position).
class Page {
  public:
    Page(int dpi_x, int dpi_y, Language language = Language::dot_matrix)
        : dpi_x_(dpi_x), dpi_y_(dpi_y), language_(language) {}

    [[nodiscard]] Language language() const { return language_; }
    [[nodiscard]] int dpi_x() const { return dpi_x_; }
    [[nodiscard]] int dpi_y() const { return dpi_y_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool ink(int x, int y) const;
    [[nodiscard]] long ink_count() const;
    // Where the page's first graphics (bit image or raster row) were put, in dots.
    [[nodiscard]] std::optional<std::pair<int, int>> graphics_origin() const { return origin_; }

    void set(int x, int y);
    void fill(int x, int y, int w, int h);
    void reach(int x, int y);  // the page extends at least to (x, y), without ink
    void mark_graphics(int x, int y) {
        if (!origin_) origin_ = {x, y};
    }

  private:
    void grow(int x, int y);

    int dpi_x_;
    int dpi_y_;
    Language language_;
    int width_ = 0;  // what was printed or reached
    int height_ = 0;
    int stride_ = 0;  // room held, at least width_ x height_
    int rows_ = 0;
    std::vector<std::uint8_t> dots_;  // row by row, stride_ per row
    std::optional<std::pair<int, int>> origin_;
};

struct Printout {
    Language language = Language::dot_matrix;  // of the first job; each page has its own
    std::vector<Page> pages;                   // pages with ink or graphics on them, in order
    std::vector<std::string> warnings;         // commands that were skipped
};

// Dot-matrix streams use ESC followed by one command byte; laser streams ESC followed by a
// parameterised "*", "&", "(" or ")" group, or the reset ESC E at the start.
[[nodiscard]] Language detect_language(std::span<const std::uint8_t> bytes);

// Paper at 240 x 216 dots per inch: bit-image columns at quadruple density, 1/216-inch line
// feeds, each pin dot three rows tall. Text prints in the program's 8 x 14 font.
[[nodiscard]] Printout decode_dot_matrix(std::span<const std::uint8_t> bytes);
// Paper at 300 dots per inch; a raster at a lower resolution prints each bit as a square
// block of dots.
[[nodiscard]] Printout decode_laser(std::span<const std::uint8_t> bytes);
// A stream of jobs in either language, as --printer FILE takes every job of a run: each job
// read in its own language. A job ends after its last command, where the commands of the
// other language begin; the text before those (the network list) is the next job's.
[[nodiscard]] Printout decode(std::span<const std::uint8_t> bytes);

}  // namespace kalvero::printout
