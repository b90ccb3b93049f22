#pragma once

#include <array>
#include <cstdint>

#include "platform/painter.h"

namespace kalvero {

inline constexpr int kPictureLayerWords = 10701;  // words 0..10700 per layer
inline constexpr std::array<int, 3> kDefaultLayerLengths{10257, 10238, 6052};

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
    int cursor_x = 234;
    int cursor_y = 173;
    double mark_x = 234.0;
    double mark_y = 173.0;
    ChartPicture picture;
    QCircleTable q_circles;
    ChartSprites sprites;
};

}  // namespace kalvero
