#pragma once

#include <array>
#include <cstdint>

#include "chart/chart_geometry.h"
#include "platform/painter.h"

namespace kalvero {

struct ChartPicture {
    std::array<std::int16_t, 3 * kPictureLayerWords> words{};
    std::array<int, 3> layer_lengths = kDefaultLayerLengths;  // index of the last word drawn
};

// Row of each constant-Q arc for columns x = 2..234 (index x), four circles.
struct QCircleTable {
    std::array<std::array<std::int16_t, 235>, 4> rows{};
};

struct ChartSprites {
    Block indicator_z, indicator_y, indicator_r, indicator_q;
    std::array<Block, 4> q_labels;  // ".5", "1 ", "2 ", "5 "
    Block cursor_dot, circle_dot, end_marker_dot, mark_dot, start_marker_box;
};

struct ChartState {
    int cursor_x = kCursorHome.x;
    int cursor_y = kCursorHome.y;
    double mark_x = kCursorHome.x;
    double mark_y = kCursorHome.y;
    ChartPicture picture;
    QCircleTable q_circles;
    ChartSprites sprites;
};

}  // namespace kalvero
