#pragma once

namespace kalvero {

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Both corners are inside the rectangle: (0,0)-(639,349) is the whole screen, 640 x 350
// pixels; a rectangle whose second corner lies left of or above its first is empty.
struct Rect {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;

    [[nodiscard]] constexpr int width() const { return x1 - x0 + 1; }
    [[nodiscard]] constexpr int height() const { return y1 - y0 + 1; }
    [[nodiscard]] constexpr bool empty() const { return x1 < x0 || y1 < y0; }
    [[nodiscard]] constexpr Point top_left() const { return {x0, y0}; }
    [[nodiscard]] constexpr bool contains(int x, int y) const {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    [[nodiscard]] constexpr Rect intersected(const Rect& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                y1 < o.y1 ? y1 : o.y1};
    }
    [[nodiscard]] constexpr Rect translated(Point by) const {
        return {x0 + by.x, y0 + by.y, x1 + by.x, y1 + by.y};
    }
    [[nodiscard]] constexpr Rect grown(int by) const {
        return {x0 - by, y0 - by, x1 + by, y1 + by};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect kScreenRect{0, 0, 639, 349};
// The chart viewport in screen pixels; its top-left corner is viewport pixel (0, 0).
inline constexpr Rect kChartViewportRect{1, 1, 470, 348};

}  // namespace kalvero
