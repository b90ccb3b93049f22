#include "chart/locus.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "chart/chart.h"
#include "common/numbers.h"
#include "frame/state.h"

namespace kalvero {

namespace {

[[nodiscard]] bool element_column(int element) { return element >= 1 && element < kElementSlots; }

// The pixel nearest to viewport (x, y). A coordinate that is not finite or not a 16-bit
// number gives no pixel; a pixel off the screen is skipped later by invert_pixel.
[[nodiscard]] LocusPixel nearest_pixel(double x, double y) {
    const std::optional<int> px = round_to_int16(x);
    const std::optional<int> py = round_to_int16(y);
    if (!px || !py) return {};
    return {static_cast<std::int16_t>(*px), static_cast<std::int16_t>(*py), true};
}

void invert_locus_pixel(State& s, LocusPixel p) {
    if (p.plotted) invert_pixel(s, p.x, p.y);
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
    const auto slot = static_cast<std::size_t>(element);
    const Complex v = gamma_to_viewport(gamma);
    const LocusPixel pixel = nearest_pixel(v.re, v.im);
    invert_locus_pixel(s, pixel);
    auto& column = net.locus_store[slot];
    column[static_cast<std::size_t>(2 * point)] = v.re;
    column[static_cast<std::size_t>(2 * point + 1)] = v.im;
    // The stored coordinates rounded once, so that the erase inverts exactly these pixels
    // without rounding them again.
    net.locus_pixels[slot][static_cast<std::size_t>(point)] = pixel;
    // Points arrive in order 1..N, so after the last one this is N.
    net.locus_points_drawn[slot] = point;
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
    const int drawn = net.locus_points_drawn[slot];
    for (int p = 1; p <= drawn && p <= kMaxPointsPerArc; ++p)
        invert_locus_pixel(s, net.locus_pixels[slot][static_cast<std::size_t>(p)]);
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
