#include "chart/locus.h"

#include <cstddef>
#include <optional>

#include "chart/chart.h"
#include "common/numbers.h"
#include "frame/state.h"

namespace kalvero {

namespace {

[[nodiscard]] bool element_column(int element) { return element >= 1 && element < kElementSlots; }

// Inverts the pixel nearest to viewport (x, y). A coordinate that is not finite or not a
// 16-bit number is skipped here; a pixel off the screen is skipped by invert_pixel. Plot and
// erase both come through this one place, so they skip exactly the same points.
void invert_nearest_pixel(State& s, double x, double y) {
    const std::optional<int> px = round_to_int16(x);
    const std::optional<int> py = round_to_int16(y);
    if (px && py) invert_pixel(s, *px, *py);
}

void put_end_marker_dot(State& s, double x, double y) {
    const std::optional<int> px = round_to_int16(x);
    const std::optional<int> py = round_to_int16(y);
    if (px && py) put_sprite(s, s.chart.sprites.end_marker_dot, {*px, *py}, PutMode::exclusive_or);
}

}  // namespace

void plot_locus_point(State& s, int element, int point, Complex gamma) {
    if (!element_column(element) || point < 1 || point > kMaxPointsPerArc) return;
    NetworkState& net = s.net;
    const Complex v = gamma_to_viewport(gamma);
    invert_nearest_pixel(s, v.re, v.im);
    auto& column = net.locus_store[static_cast<std::size_t>(element)];
    column[static_cast<std::size_t>(2 * point)] = v.re;
    column[static_cast<std::size_t>(2 * point + 1)] = v.im;
    // Points arrive in order 1..N, so after the last one this is N.
    net.locus_points_drawn[static_cast<std::size_t>(element)] = point;
    net.end_pixel = v;
}

// Inverts again exactly the points that were plotted: the count is the one this column was
// drawn with, which is also drawn_points_per_arc whenever all loci were drawn alike; counting
// per element keeps the exclusive-or balanced even when they were not. The count is cleared so
// that a second erase without a new drawing changes nothing.
void erase_element_locus(State& s, int element) {
    if (!element_column(element)) return;
    NetworkState& net = s.net;
    const auto slot = static_cast<std::size_t>(element);
    const auto& column = net.locus_store[slot];
    const int drawn = net.locus_points_drawn[slot];
    for (int p = 1; p <= drawn && p <= kMaxPointsPerArc; ++p)
        invert_nearest_pixel(s, column[static_cast<std::size_t>(2 * p)],
                             column[static_cast<std::size_t>(2 * p + 1)]);
    net.locus_points_drawn[slot] = 0;
    if (element == net.recompute_to) net.drawn_points_per_arc = net.points_per_arc;
}

// The four diagonal neighbours of the end point change colour by exclusive-or with 14.
void toggle_end_marker(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    const double x = s.net.end_pixel.re;
    const double y = s.net.end_pixel.im;
    put_end_marker_dot(s, x - 1.0, y - 1.0);
    put_end_marker_dot(s, x + 1.0, y + 1.0);
    put_end_marker_dot(s, x - 1.0, y + 1.0);
    put_end_marker_dot(s, x + 1.0, y - 1.0);
}

}  // namespace kalvero
