#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics/colours.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/screen.h"

namespace kalvero {

// How a drawn pixel meets the screen: replacing its colour index, or toggling its bits.
enum class DrawMode { copy, exclusive_or };

// A rectangular copy of colour indices, taken from the screen and put back later.
struct Block {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    [[nodiscard]] bool empty() const { return pixels.empty(); }
};

// Coordinates are translated by `origin` and clipped to `clip` (in screen pixels); text is
// printed in `colour`; pixels and blocks are drawn in `mode`.
struct PainterState {
    Point origin{0, 0};
    Rect clip = kScreenRect;
    std::uint8_t colour = kWhite;
    DrawMode mode = DrawMode::copy;
    friend bool operator==(const PainterState&, const PainterState&) = default;
};

class Painter {
  public:
    explicit Painter(Screen& screen) : screen_(screen) {}

    [[nodiscard]] Screen& screen() { return screen_; }
    [[nodiscard]] const Screen& screen() const { return screen_; }

    // Both change the coordinates only; the colour and the mode stay.
    void use_full_screen();
    void use_chart_viewport();
    [[nodiscard]] bool chart_viewport_active() const;
    [[nodiscard]] const PainterState& state() const { return state_; }

    // Puts the whole state back when it goes out of scope, however the scope is left.
    class Guard {
      public:
        explicit Guard(Painter& p) : painter_(p), saved_(p.state_) {}
        ~Guard() { painter_.state_ = saved_; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        Painter& painter_;
        PainterState saved_;
    };

    [[nodiscard]] std::uint8_t colour() const { return state_.colour; }
    void set_colour(std::uint8_t c) { state_.colour = c & 15; }
    [[nodiscard]] DrawMode mode() const { return state_.mode; }
    void set_mode(DrawMode m) { state_.mode = m; }

    // Pixel verbs in the current coordinates and mode; pixels outside the clip are left alone.
    [[nodiscard]] std::uint8_t point(int x, int y) const;
    void pset(int x, int y, std::uint8_t index);
    // Both end points are drawn.
    void line(Point a, Point b, std::uint8_t index);
    // The outline: every pixel of the rectangle's edge rows and columns, each once.
    void box(const Rect& r, std::uint8_t index);
    void fill_box(const Rect& r, std::uint8_t index);
    // Every pixel of the clip rectangle to index 0.
    void clear_clip();

    // Blocks in the current coordinates. Pixels outside the clip read as 0 / are not written.
    [[nodiscard]] Block get_block(const Rect& r) const;
    // Copied, or in exclusive-or mode toggling the pixels under its non-zero ones.
    void put_block(const Block& block, Point top_left);
    // The pixel at each point toggled by `index` (exclusive-or, whatever the mode), where the
    // clip lets it be: what put_block of a one-pixel block of `index` at each point in
    // exclusive-or mode does, with one clip test for all when they are all visible.
    void toggle_points(std::span<const Point> points, std::uint8_t index);

    // Text overlay: 1-based rows and columns, independent of the coordinates above.
    void locate(int row, int column);
    [[nodiscard]] int text_row() const { return text_row_; }
    [[nodiscard]] int text_column() const { return text_column_; }
    // Code-page-437 bytes at the text position in the drawing colour; the position moves on.
    // Characters past column 80 are dropped.
    void print(std::string_view cp437);
    void print_at(int row, int column, std::string_view cp437);
    // Both in `colour`, keeping the drawing colour.
    void print_at(int row, int column, std::string_view cp437, std::uint8_t colour);
    void print(std::string_view cp437, std::uint8_t colour);

  private:
    // The part of `r` (current coordinates) that may be drawn, in screen pixels.
    [[nodiscard]] Rect visible(const Rect& r) const;
    // One pixel already known to be visible, in the current mode.
    void draw(int screen_x, int screen_y, std::uint8_t index);
    void fill_visible(const Rect& screen_rect, std::uint8_t index);

    Screen& screen_;
    PainterState state_{};
    int text_row_ = 1;
    int text_column_ = 1;
};

}  // namespace kalvero
