/*
 * Draws pixels, lines, boxes, pixel blocks and text onto a screen it only refers to. The shape and
 * block methods go through the single-pixel ones, which translate by the current origin and drop
 * what falls outside the clip, so they need no bounds tests of their own. Clearing works on screen
 * pixels directly, and text has its own position and ignores origin and clip.
 */
#include "platform/painter.h"

#include <algorithm>
#include <cstdlib>

namespace kalvero {

void Painter::use_full_screen() { state_ = PainterState{}; }

void Painter::use_chart_viewport() { state_ = PainterState{{1, 1}, kChartViewportRect}; }

bool Painter::chart_viewport_active() const {
    return state_ == PainterState{{1, 1}, kChartViewportRect};
}

// Changes x and y in place, even when the result is false. In the chart viewport (0, 0) becomes
// (1, 1), and (470, 0) becomes (471, 1), which is clipped. The screen is tested too because
// set_state() can install a clip larger than it.
bool Painter::to_screen(int& x, int& y) const {
    x += state_.origin.x;
    y += state_.origin.y;
    return state_.clip.contains(x, y) && Screen::contains(x, y);
}

std::uint8_t Painter::point(int x, int y) const {
    if (!to_screen(x, y)) return 0;
    return screen_.pixel(x, y);
}

void Painter::pset(int x, int y, std::uint8_t index) {
    if (to_screen(x, y)) screen_.set_pixel(x, y, index);
}

void Painter::pxor(int x, int y, std::uint8_t mask) {
    if (to_screen(x, y)) screen_.xor_pixel(x, y, mask);
}

void Painter::line(Point a, Point b, std::uint8_t index) {
    // Bresenham; both end points are drawn.
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    for (;;) {
        pset(x, y, index);
        if (x == b.x && y == b.y) break;
        // Both tests use the error from before this step, so one step can move in x and y
        // together. From (0, 0) to (4, 2) the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Painter::box(Point a, Point b, std::uint8_t index) {
    line({a.x, a.y}, {b.x, a.y}, index);
    line({b.x, a.y}, {b.x, b.y}, index);
    line({b.x, b.y}, {a.x, b.y}, index);
    line({a.x, b.y}, {a.x, a.y}, index);
}

void Painter::fill_box(Point a, Point b, std::uint8_t index) {
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) pset(x, y, index);
}

void Painter::clear_clip() {
    // These writes bypass to_screen(), so the clip is first cut to the screen; being in screen
    // pixels, it needs no origin added.
    const Rect r = state_.clip.intersected({0, 0, Screen::kWidth - 1, Screen::kHeight - 1});
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) screen_.set_pixel(x, y, 0);
}

Block Painter::get_block(Point a, Point b) const {
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    Block block;
    // Both corners belong to the block, hence the + 1. Pixels are stored row by row, the order
    // put_block() reads them in.
    block.width = x1 - x0 + 1;
    block.height = y1 - y0 + 1;
    block.pixels.reserve(static_cast<std::size_t>(block.width) * block.height);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) block.pixels.push_back(point(x, y));
    return block;
}

void Painter::put_block(const Block& block, Point top_left, PutMode mode) {
    std::size_t i = 0;
    for (int y = 0; y < block.height; ++y) {
        for (int x = 0; x < block.width; ++x, ++i) {
            const std::uint8_t v = block.pixels[i];
            if (mode == PutMode::overwrite)
                pset(top_left.x + x, top_left.y + y, v);
            else if (v != 0)
                pxor(top_left.x + x, top_left.y + y, v);
        }
    }
}

void Painter::locate(int row, int column) {
    text_row_ = row;
    text_column_ = column;
}

void Painter::print(std::string_view cp437) {
    for (char ch : cp437) {
        if (text_column_ >= 1 && text_column_ <= Screen::kTextColumns)
            screen_.put_glyph(text_row_, text_column_, static_cast<std::uint8_t>(ch), colour_);
        // Moves on for dropped characters too, so the column can pass 80; text never wraps to the
        // next row.
        ++text_column_;
    }
}

void Painter::print_at(int row, int column, std::string_view cp437) {
    locate(row, column);
    print(cp437);
}

void Painter::print_at(int row, int column, std::string_view cp437, std::uint8_t colour) {
    const std::uint8_t saved = colour_;
    set_colour(colour);
    print_at(row, column, cp437);
    colour_ = saved;
}

}  // namespace kalvero
