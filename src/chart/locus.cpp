#include "chart/locus.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The low 16 bits of v taken to the nearest whole number, halves to even, for v in the 16-bit
// range: v + 1.5 x 2^52 has no fraction bits left, and the low bits of its significand are the
// whole number in two's complement. The same rounding as rint (a library call), in one add.
[[nodiscard]] std::uint64_t rounded_low_bits(double v) {
    constexpr double kShift = 0x1.8p52;
    return std::bit_cast<std::uint64_t>(v + kShift) & 0xFFFF;
}

static_assert(std::endian::native == std::endian::little, "a LocusPixel word has x in bits 0-15");

// The pixel nearest to viewport (x, y) as a LocusPixel word (x in bits 0-15, y in 16-31, the
// plotted flag at 32), rounded as round_to_int16 rounds. A coordinate that is not finite or
// not a 16-bit number gives no pixel (the word 0); a pixel off the screen is skipped later by
// the screen. Taken without a branch: the points of a locus come and go off the chart
// unpredictably, and whatever bits a coordinate with no 16-bit value gives are masked away.
[[nodiscard]] std::uint64_t nearest_pixel(double x, double y) {
    const std::uint64_t plotted = rounds_into_int16(x) & rounds_into_int16(y);
    const std::uint64_t w =
        rounded_low_bits(x) | rounded_low_bits(y) << 16 | std::uint64_t{1} << 32;
    return w & (0 - plotted);
}

[[nodiscard]] std::uint64_t word(LocusPixel p) { return std::bit_cast<std::uint64_t>(p); }

// invert_pixel for a locus pixel, written out here where every locus point drawn or erased
// comes (a call into another file per point costs as much as the rest of the drawing): mask 15
// at the screen pixel one right and one down, none off the screen. A 16-bit viewport pixel
// moved to screen coordinates cannot overflow.
void invert_locus_pixel(State& s, LocusPixel p) {
    if (p.plotted) s.screen.xor_pixel(p.x + kViewportOrigin.x, p.y + kViewportOrigin.y, 15);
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
    const auto pixel = std::bit_cast<LocusPixel>(nearest_pixel(v.re, v.im));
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

// Point p's pixel is inverted out at its old place and in at its new one only where the two
// differ: where they are the same the two inversions cancel, and exclusive-or in any order
// leaves the same screen, so skipping both changes nothing but the time.
void redraw_element_locus(State& s, int element, std::span<const Complex> gammas, bool erase) {
    if (!element_column(element)) return;
    NetworkState& net = s.net;
    const auto slot = static_cast<std::size_t>(element);
    const int old_count = erase ? std::min(net.locus_points_drawn[slot], kMaxPointsPerArc) : 0;
    const int new_count = std::min(static_cast<int>(gammas.size()), kMaxPointsPerArc);
    auto& pixels = net.locus_pixels[slot];
    auto& column = net.locus_store[slot];
    // The old pixels as words, row p at old[p]; rows the old locus did not reach hold none.
    std::array<std::uint64_t, kMaxPointsPerArc + 1> old{};
    for (int p = 1; p <= old_count; ++p)
        old[static_cast<std::size_t>(p)] = word(pixels[static_cast<std::size_t>(p)]);
    // The new points stored and rounded, with no drawing in between.
    for (int p = 1; p <= new_count; ++p) {
        const auto row = static_cast<std::size_t>(p);
        const Complex v = gamma_to_viewport(gammas[row - 1]);
        column[2 * row] = v.re;
        column[2 * row + 1] = v.im;
        pixels[row] = std::bit_cast<LocusPixel>(nearest_pixel(v.re, v.im));
    }
    for (int p = 1; p <= std::max(old_count, new_count); ++p) {
        const auto row = static_cast<std::size_t>(p);
        const std::uint64_t now = p <= new_count ? word(pixels[row]) : 0;
        if (now == old[row]) continue;
        invert_locus_pixel(s, std::bit_cast<LocusPixel>(old[row]));
        invert_locus_pixel(s, std::bit_cast<LocusPixel>(now));
    }
    if (erase || new_count > 0) net.locus_points_drawn[slot] = new_count;
    if (new_count > 0) {
        const auto last = static_cast<std::size_t>(new_count);
        net.end_pixel = {column[2 * last], column[2 * last + 1]};
    }
    if (erase && element == net.recompute_to) net.drawn_points_per_arc = net.points_per_arc;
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
