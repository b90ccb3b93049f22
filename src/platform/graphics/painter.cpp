/*
 * Turns drawing calls in translated, clipped coordinates into pixel writes on a Screen. Shapes and
 * blocks first pass a rectangle through visible(), which gives screen pixels with both corners
 * included, and then write only inside the result. Origin, clip, colour and mode sit in one
 * PainterState, so a change lasts for later calls until it is set back, for instance by a Guard.
 * Text ignores origin, clip and mode, and its row and column are not part of the state a Guard
 * restores.
 */
#include "platform/graphics/painter.h"

#include <algorithm>
#include <cstdlib>

namespace kalvero {

// visible() clips to kScreenRect while Screen sizes its pixel store from its own constants, so the
// two must agree.
static_assert(kScreenRect.width() == Screen::kWidth && kScreenRect.height() == Screen::kHeight);

void Painter::use_full_screen() {
    state_.origin = {0, 0};
    state_.clip = kScreenRect;
}

void Painter::use_chart_viewport() {
    state_.origin = kChartViewportRect.top_left();
    state_.clip = kChartViewportRect;
}

bool Painter::chart_viewport_active() const {
    return state_.origin == kChartViewportRect.top_left() && state_.clip == kChartViewportRect;
}

// The translation comes first because the clip is held in screen pixels. With origin (0, 0) and
// the full screen as clip, {630, 0, 650, 5} becomes {630, 0, 639, 5}.
Rect Painter::visible(const Rect& r) const {
    return r.translated(state_.origin).intersected(state_.clip).intersected(kScreenRect);
}

void Painter::draw(int screen_x, int screen_y, std::uint8_t index) {
    if (state_.mode == DrawMode::copy)
        screen_.set_pixel(screen_x, screen_y, index);
    else if (index != 0)  // toggling no bits changes nothing
        screen_.xor_pixel(screen_x, screen_y, index);
}

void Painter::fill_visible(const Rect& v, std::uint8_t index) {
    if (v.empty()) return;
    // Copying can fill whole rows at once; exclusive-or depends on the old value of each pixel.
    if (state_.mode == DrawMode::copy) {
        screen_.fill(v, index);
        return;
    }
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x) draw(x, y, index);
}

std::uint8_t Painter::point(int x, int y) const {
    const Rect v = visible({x, y, x, y});
    if (v.empty()) return 0;
    return screen_.pixel(v.x0, v.y0);
}

void Painter::pset(int x, int y, std::uint8_t index) { fill_visible(visible({x, y, x, y}), index); }

void Painter::line(Point a, Point b, std::uint8_t index) {
    const Rect bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                      std::max(a.y, b.y)};
    const Rect v = visible(bounds);
    if (v.empty()) return;
    // Bresenham over the whole line, so that a clipped line keeps the pixels it had.
    const Point o = state_.origin;
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    // `dy` is kept negative, so one error term serves both axes. From (0, 0) to (3, 1), dx = 3, dy
    // = -1 and err = 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dx + dy;
    int x = a.x, y = a.y;
    for (;;) {
        if (v.contains(x + o.x, y + o.y)) draw(x + o.x, y + o.y, index);
        // Tested after drawing, so that a line whose ends coincide still gets its one pixel.
        if (x == b.x && y == b.y) break;
        // Taken once, before either step changes `err`, so that both tests see the same value and
        // a diagonal step is possible.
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

void Painter::box(const Rect& r, std::uint8_t index) {
    if (visible(r).empty()) return;
    // Four disjoint edges, so that an outline drawn by exclusive-or toggles each pixel once.
    fill_visible(visible({r.x0, r.y0, r.x1, r.y0}), index);
    // In a one-row rectangle the bottom edge is the top edge, and a second pass would toggle it
    // back.
    if (r.height() > 1) fill_visible(visible({r.x0, r.y1, r.x1, r.y1}), index);
    // The sides leave out the corner rows. With y0 = 5 and y1 = 6 they run from 6 to 5, which is
    // empty.
    fill_visible(visible({r.x0, r.y0 + 1, r.x0, r.y1 - 1}), index);
    if (r.width() > 1) fill_visible(visible({r.x1, r.y0 + 1, r.x1, r.y1 - 1}), index);
}

void Painter::fill_box(const Rect& r, std::uint8_t index) { fill_visible(visible(r), index); }

// The clip is already in screen pixels, so the origin is not applied, and the mode is ignored.
void Painter::clear_clip() { screen_.fill(state_.clip, 0); }

Block Painter::get_block(const Rect& r) const {
    Block block;
    if (r.empty()) return block;
    block.width = r.width();
    block.height = r.height();
    // Full size even when partly clipped, so that the zeros stand for the unread pixels.
    block.pixels.assign(static_cast<std::size_t>(block.width) * block.height, 0);
    const Rect v = visible(r);
    if (v.empty()) return block;
    const Point o = state_.origin;
    // Taking off origin and corner turns a screen pixel into a block position: with origin (10,
    // 20), corner (5, 5) and width 4, screen (17, 26) is column 2, row 1, entry 6.
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x)
            block
                .pixels[static_cast<std::size_t>(y - o.y - r.y0) * block.width + (x - o.x - r.x0)] =
                screen_.pixel(x, y);
    return block;
}

void Painter::put_block(const Block& block, Point top_left) {
    if (block.empty()) return;
    const Rect r{top_left.x, top_left.y, top_left.x + block.width - 1,
                 top_left.y + block.height - 1};
    const Rect v = visible(r);
    if (v.empty()) return;
    const Point o = state_.origin;
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x)
            draw(x, y,
                 block.pixels[static_cast<std::size_t>(y - o.y - r.y0) * block.width +
                              (x - o.x - r.x0)]);
}

void Painter::toggle_points(std::span<const Point> points, std::uint8_t index) {
    if (points.empty() || index == 0) return;
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point p : points) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    const Rect v = visible(box);
    if (v.empty()) return;
    const Point o = state_.origin;
    // Equal only if clipping removed nothing; then the test per point can be skipped.
    const bool all_visible = v == box.translated(o);
    // A point listed twice is toggled twice and ends as it was.
    for (const Point p : points) {
        const int x = p.x + o.x;
        const int y = p.y + o.y;
        if (all_visible || v.contains(x, y)) screen_.xor_pixel(x, y, index);
    }
}

void Painter::locate(int row, int column) {
    text_row_ = row;
    text_column_ = column;
}

void Painter::print(std::string_view cp437) {
    screen_.put_text(text_row_, text_column_, cp437, state_.colour);
    // Dropped characters count too: five characters from column 78 show three and leave the column
    // at 83.
    text_column_ += static_cast<int>(cp437.size());
}

void Painter::print_at(int row, int column, std::string_view cp437) {
    locate(row, column);
    print(cp437);
}

void Painter::print_at(int row, int column, std::string_view cp437, std::uint8_t colour) {
    locate(row, column);
    print(cp437, colour);
}

void Painter::print(std::string_view cp437, std::uint8_t colour) {
    // Restores the colour but not the text position, which stays advanced.
    Guard guard(*this);
    set_colour(colour);
    print(cp437);
}

}  // namespace kalvero
