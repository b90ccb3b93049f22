#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/screen.h"

namespace kalvero {

enum class PutMode { overwrite, exclusive_or };

// A rectangular copy of colour indices, taken from the screen and put back later.
struct Block {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    [[nodiscard]] bool empty() const { return pixels.empty(); }
};

// Where drawing goes: coordinates are translated by `origin` and clipped to `clip`
// (clip is in screen pixels).
struct PainterState {
    Point origin{0, 0};
    Rect clip{0, 0, Screen::kWidth - 1, Screen::kHeight - 1};
    friend bool operator==(const PainterState&, const PainterState&) = default;
};

// The chart viewport: viewport pixel (x, y) is screen pixel (x + 1, y + 1).
inline constexpr Rect kChartViewportRect{1, 1, 470, 348};

class Painter {
  public:
    explicit Painter(Screen& screen) : screen_(screen) {}

    [[nodiscard]] Screen& screen() { return screen_; }
    [[nodiscard]] const Screen& screen() const { return screen_; }

    void use_full_screen();
    void use_chart_viewport();
    [[nodiscard]] bool chart_viewport_active() const;
    [[nodiscard]] const PainterState& state() const { return state_; }
    void set_state(const PainterState& s) { state_ = s; }

    // Puts the coordinate state back when it goes out of scope.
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

    // The drawing colour, used by text and by the pixel verbs that take no colour.
    [[nodiscard]] std::uint8_t colour() const { return colour_; }
    void set_colour(std::uint8_t c) { colour_ = c & 15; }

    // Pixel verbs in the current coordinates; pixels outside the clip are left alone.
    [[nodiscard]] std::uint8_t point(int x, int y) const;
    void pset(int x, int y, std::uint8_t index);
    void pxor(int x, int y, std::uint8_t mask);
    void line(Point a, Point b, std::uint8_t index);
    void box(Point a, Point b, std::uint8_t index);
    void fill_box(Point a, Point b, std::uint8_t index);
    // Every pixel of the clip rectangle to index 0.
    void clear_clip();

    // Blocks in the current coordinates. Pixels outside the clip read as 0 / are not written.
    [[nodiscard]] Block get_block(Point a, Point b) const;
    void put_block(const Block& block, Point top_left, PutMode mode);

    // Text overlay: 1-based rows and columns, independent of the coordinates above.
    void locate(int row, int column);
    [[nodiscard]] int text_row() const { return text_row_; }
    [[nodiscard]] int text_column() const { return text_column_; }
    // Code-page-437 bytes at the text position in the drawing colour; the position moves on.
    // Characters past column 80 are dropped.
    void print(std::string_view cp437);
    void print_at(int row, int column, std::string_view cp437);
    void print_at(int row, int column, std::string_view cp437, std::uint8_t colour);

  private:
    [[nodiscard]] bool to_screen(int& x, int& y) const;

    Screen& screen_;
    PainterState state_{};
    std::uint8_t colour_ = 15;
    int text_row_ = 1;
    int text_column_ = 1;
};

}  // namespace kalvero
