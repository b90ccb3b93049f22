#include "chart/locus.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "chart/chart.h"
#include "common/numbers.h"
#include "state.h"

namespace kalvero {

namespace {

[[nodiscard]] bool element_column(int element) { return element >= 1 && element < kElementSlots; }

// Whether round_to_int16(v) has a value: exactly the v in [-32768.5, 32767.5), never NaN.
[[nodiscard]] bool rounds_into_int16(double v) { return v >= -32768.5 && v < 32767.5; }

// The pixel nearest to viewport (x, y), rounded as round_to_int16 rounds. A coordinate that is
// not finite or not a 16-bit number gives no pixel; a pixel off the screen is skipped later by
// invert_pixel. Every plotted point comes through here, and a std::optional returned from
// another file costs more than the rounding itself, so the test is made here on the doubles.
[[nodiscard]] LocusPixel nearest_pixel(double x, double y) {
    if (!rounds_into_int16(x) || !rounds_into_int16(y)) return {};
    return {static_cast<std::int16_t>(round_half_even(x)),
            static_cast<std::int16_t>(round_half_even(y)), true};
}

void invert_locus_pixel(State& s, LocusPixel p) {
    if (p.plotted) invert_pixel(s, p.x, p.y);
}

void put_end_marker_dot(State& s, double x, double y) {
    const std::optional<int> px = round_to_int16(x);
    const std::optional<int> py = round_to_int16(y);
    if (px && py) put_sprite(s, s.chart.sprites.end_marker_dot, {*px, *py}, DrawMode::exclusive_or);
}

}  // namespace

void plot_locus_point(State& s, int element, int point, Complex gamma) {
    if (!element_column(element) || point < 1 || point > kMaxPointsPerArc) return;
    NetworkState& net = s.net;
    const auto slot = static_cast<std::size_t>(element);
    const auto row = static_cast<std::size_t>(point);
    const Complex v = gamma_to_viewport(gamma);
    // The stored coordinates rounded once, so that the erase inverts exactly these pixels
    // without rounding them again.
    const LocusPixel pixel = nearest_pixel(v.re, v.im);
    net.locus_pixels[slot][row] = pixel;
    invert_locus_pixel(s, pixel);
    auto& column = net.locus_store[slot];
    column[2 * row] = v.re;
    column[2 * row + 1] = v.im;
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
