#pragma once

// The chart's geometry, shared by the program, the picture generator and the tests.

#include <array>
#include <cstddef>

#include "platform/graphics/geometry.h"

namespace kalvero {

// Viewport pixel (x, y) is screen pixel (x + 1, y + 1); the frame runs just outside it.
inline constexpr Point kViewportOrigin = kChartViewportRect.top_left();
inline constexpr Rect kChartFrame = kChartViewportRect.grown(1);

// Γ = 0 sits at the centre (viewport pixels); |Γ| = 1 lies 232 pixels to either side of it
// and 172 above and below.
inline constexpr Point kChartCentre{234, 173};
inline constexpr int kChartRadiusX = 232;
inline constexpr int kChartRadiusY = 172;

// The cursor starts at the centre and stays inside the chart circle's bounding box.
inline constexpr Point kCursorHome = kChartCentre;
inline constexpr Rect kCursorBox{kChartCentre.x - kChartRadiusX, kChartCentre.y - kChartRadiusY,
                                 kChartCentre.x + kChartRadiusX, kChartCentre.y + kChartRadiusY};

// The chart picture: three layers of kPictureLayerWords words. A word of kRowMarkerBase or
// more selects viewport row (word - kRowMarkerBase); a smaller word is a screen column.
inline constexpr int kPictureLayerWords = 10701;
inline constexpr int kRowMarkerBase = 1000;
// The layer lengths to begin with: the index of each layer's last word drawn, one less than
// the number of words the layer draws.
inline constexpr std::array<int, 3> kDefaultLayerLengths{10257, 10238, 6052};

[[nodiscard]] constexpr bool is_row_marker(int word) { return word >= kRowMarkerBase; }
[[nodiscard]] constexpr int row_marker(int screen_row) {
    return kRowMarkerBase + screen_row - kViewportOrigin.y;
}
[[nodiscard]] constexpr int marked_screen_row(int word) {
    return word - kRowMarkerBase + kViewportOrigin.y;
}
[[nodiscard]] constexpr int layer_word_count(std::size_t layer) {
    return kDefaultLayerLengths[layer] + 1;
}

}  // namespace kalvero
