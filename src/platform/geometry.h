/*
 * Integer points and rectangles whose corners are both inclusive.
 */
#pragma once

namespace kalvero {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Both corners are inside the rectangle: (0,0)-(639,349) is the whole screen.
struct Rect {
    // The defaults make an empty rectangle: the width is -1 - 0 + 1 = 0.
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;

    [[nodiscard]] int width() const { return x1 - x0 + 1; }
    [[nodiscard]] int height() const { return y1 - y0 + 1; }
    [[nodiscard]] bool empty() const { return x1 < x0 || y1 < y0; }
    [[nodiscard]] bool contains(int x, int y) const {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    // Rectangles that do not meet give an empty result: x 0 to 3 with x 5 to 9 becomes x0 = 5, x1
    // = 3.
    [[nodiscard]] Rect intersected(const Rect& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                y1 < o.y1 ? y1 : o.y1};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kalvero
