#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "chart/chart.h"
#include "common/numbers.h"
#include "state.h"

namespace kalvero {

namespace {

// The four constant-Q arcs, Q = 0.5, 1, 2, 5: radius and centre constants in pixels.
struct QCircle {
    double radius;
    double centre;
    Point label_at;  // viewport position of the label sprite
};
constexpr std::array<QCircle, 4> kQCircles{{
    {522.0, 513.0, {240, 120}},
    {330.0, 343.0, {248, 90}},
    {260.0, 257.0, {248, 55}},
    {237.0, 205.0, {248, 20}},
}};

// Horizontal pixels span 0.729 vertical ones on a 4:3 display of 640 x 350.
constexpr double kPixelAspect = 0.729;
constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 234;
constexpr int kMirrorColumnSum = 469;  // x' = 469 - x mirrors about screen column 234.5
constexpr int kMirrorRowSum = 346;     // y' = 346 - y mirrors about viewport row 173

constexpr std::array<Point, 3> kLayerIndicatorAt{{{398, 18}, {398, 28}, {408, 28}}};
constexpr Point kQIndicatorAt{408, 18};

const Block& layer_indicator(const ChartSprites& sp, int layer) {
    switch (layer) {
        case 0:
            return sp.indicator_z;
        case 1:
            return sp.indicator_y;
        default:
            return sp.indicator_r;
    }
}

}  // namespace

void build_q_circle_table(State& s) {
    for (std::size_t k = 0; k < kQCircles.size(); ++k) {
        const QCircle& q = kQCircles[k];
        for (int x = kFirstColumn; x <= kLastColumn; ++x) {
            const double dx = x - 235.0;
            const double under_root = q.radius * q.radius - dx * dx;
            // The arc constants keep the root real; should a column ever lie beyond an arc, the
            // root is taken as 0 rather than letting a NaN reach the table.
            const double root = under_root > 0.0 ? std::sqrt(under_root) : 0.0;
            const std::optional<int> y = round_to_int16(q.centre - kPixelAspect * root);
            s.chart.q_circles.rows[k][static_cast<std::size_t>(x)] =
                static_cast<std::int16_t>(y.value_or(static_cast<int>(q.centre)));
        }
    }
}

void toggle_layer(State& s, int layer) {
    if (layer < 0 || layer > 2) return;
    draw_picture_layer(s, layer);
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    put_sprite(s, layer_indicator(s.chart.sprites, layer),
               kLayerIndicatorAt[static_cast<std::size_t>(layer)], DrawMode::exclusive_or);
}

void toggle_q_circles(State& s) {
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
        for (const auto& rows : s.chart.q_circles.rows) {
            const int y = rows[static_cast<std::size_t>(x)];
            const int y_mirror = kMirrorRowSum - y;
            const int x_mirror = kMirrorColumnSum - x;
            xor_pixel_mask8(s, x, y);
            xor_pixel_mask8(s, x, y_mirror);
            xor_pixel_mask8(s, x_mirror, y);
            xor_pixel_mask8(s, x_mirror, y_mirror);
        }
    }
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    for (std::size_t k = 0; k < kQCircles.size(); ++k)
        put_sprite(s, s.chart.sprites.q_labels[k], kQCircles[k].label_at, DrawMode::exclusive_or);
    put_sprite(s, s.chart.sprites.indicator_q, kQIndicatorAt, DrawMode::exclusive_or);
}

}  // namespace kalvero
