#include "chart/locus.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "chart/chart.h"
#include "common/numbers.h"
#include "state.h"

namespace kalvero {

namespace {

[[nodiscard]] bool element_column(int element) { return element >= 1 && element < kElementSlots; }

// v taken to the nearest whole number n, halves to even, as rint does, and offset: n + 32768,
// which is below 65536 exactly when v rounds into the 16-bit range, that is, exactly for the v
// in [-32768.5, 32767.5) where round_to_int16 has a value. Adding 1.5 x 2^52 leaves no fraction
// bits, and the significand then holds 2^51 + n; for a v far outside the range, infinite or not a
// number the offset is far beyond 65536 as well. One add where rint is a library call and the range
// four compares.
constexpr double kShift = 0x1.8p52;
constexpr std::uint64_t kLowest = std::bit_cast<std::uint64_t>(kShift) - 32768;

[[nodiscard]] std::uint64_t offset_rounded(double v) {
    return std::bit_cast<std::uint64_t>(v + kShift) - kLowest;
}

static_assert(std::endian::native == std::endian::little, "a LocusPixel word has x in bits 0-15");

// The pixel nearest to viewport (x, y) as a LocusPixel word (x in bits 0-15, y in 16-31, the
// plotted flag at 32), rounded as round_to_int16 rounds. A coordinate that is not finite or
// not a 16-bit number gives no pixel (the word 0); a pixel off the screen is skipped later by
// the screen. Taken without a branch: the points of a locus come and go off the chart
// unpredictably.
[[nodiscard]] std::uint64_t nearest_pixel(double x, double y) {
    const std::uint64_t ox = offset_rounded(x);
    const std::uint64_t oy = offset_rounded(y);
    const std::uint64_t plotted = (ox < 65536) & (oy < 65536);
    // n + 32768 with its top bit turned over is n in 16-bit two's complement.
    const std::uint64_t w =
        ((ox ^ 0x8000) & 0xFFFF) | ((oy ^ 0x8000) & 0xFFFF) << 16 | std::uint64_t{1} << 32;
    return w & (0 - plotted);
}

// Two points side by side, each operation on both: a redraw rounds its points two at a time.
using Pair = double __attribute__((vector_size(16)));
using PairWords = std::uint64_t __attribute__((vector_size(16)));

// nearest_pixel of two points at once, from their Γ: the viewport coordinates (x, y) as
// gamma_to_viewport computes them, and the same words.
[[nodiscard]] PairWords nearest_pixels(Pair re, Pair im, Pair& x, Pair& y) {
    x = kChartRadiusX * re + kChartCentre.x;
    y = -kChartRadiusY * im + kChartCentre.y;
    const PairWords ox = reinterpret_cast<PairWords>(x + kShift) - kLowest;
    const PairWords oy = reinterpret_cast<PairWords>(y + kShift) - kLowest;
    const PairWords w =
        ((ox ^ 0x8000) & 0xFFFF) | ((oy ^ 0x8000) & 0xFFFF) << 16 | std::uint64_t{1} << 32;
    const auto plotted = ((ox | oy) >> 16) == 0;  // all ones where both are below 65536
    return w & reinterpret_cast<PairWords>(plotted);
}

[[nodiscard]] std::uint64_t word(LocusPixel p) { return std::bit_cast<std::uint64_t>(p); }

// invert_pixel for a locus pixel, written out here where every locus point drawn or erased
// comes, and always inlined (a call per point costs as much as the rest of the drawing): mask
// 15 at the screen pixel one right and one down, none off the screen. A 16-bit viewport pixel
// moved to screen coordinates cannot overflow.
[[gnu::always_inline]] inline void invert_locus_pixel(State& s, LocusPixel p) {
    if (p.plotted) s.screen.xor_pixel(p.x + kViewportOrigin.x, p.y + kViewportOrigin.y, 15);
}

void put_end_marker_dot(State& s, double x, double y) {
    const std::optional<int> px = round_to_int16(x);
    const std::optional<int> py = round_to_int16(y);
    if (px && py) put_sprite(s, s.chart.sprites.end_marker_dot, {*px, *py}, DrawMode::exclusive_or);
}

}  // namespace

// Point p's pixel is inverted out at its old place and in at its new one only where the two
// differ: where they are the same the two inversions cancel, and exclusive-or in any order
// leaves the same screen, so skipping both changes nothing but the time.
void redraw_element_locus(State& s, int element, std::span<const Complex> gammas, bool erase) {
    if (!element_column(element)) return;
    NetworkState& net = s.net;
    LocusCache& loci = s.chart.loci;
    const auto slot = static_cast<std::size_t>(element);
    const int old_count = erase ? std::min(loci.points_drawn[slot], kMaxPointsPerArc) : 0;
    const int new_count = std::min(static_cast<int>(gammas.size()), kMaxPointsPerArc);
    auto& pixels = loci.pixels[slot];
    auto& column = loci.store[slot];
    // The new points stored and rounded, with no drawing in between, and the old pixel of
    // each row kept as a word (none where the old locus did not reach).
    std::array<std::uint64_t, kMaxPointsPerArc + 1> old;  // rows 1..new_count
    int p = 1;
    for (; p + 1 <= new_count; p += 2) {
        const auto row = static_cast<std::size_t>(p);
        old[row] = p <= old_count ? word(pixels[row]) : 0;
        old[row + 1] = p + 1 <= old_count ? word(pixels[row + 1]) : 0;
        const Complex a = gammas[row - 1];
        const Complex b = gammas[row];
        Pair x, y;
        const PairWords w = nearest_pixels(Pair{a.re, b.re}, Pair{a.im, b.im}, x, y);
        column[2 * row] = x[0];
        column[2 * row + 1] = y[0];
        column[2 * row + 2] = x[1];
        column[2 * row + 3] = y[1];
        pixels[row] = std::bit_cast<LocusPixel>(w[0]);
        pixels[row + 1] = std::bit_cast<LocusPixel>(w[1]);
    }
    for (; p <= new_count; ++p) {
        const auto row = static_cast<std::size_t>(p);
        old[row] = p <= old_count ? word(pixels[row]) : 0;
        const Complex v = gamma_to_viewport(gammas[row - 1]);
        column[2 * row] = v.re;
        column[2 * row + 1] = v.im;
        pixels[row] = std::bit_cast<LocusPixel>(nearest_pixel(v.re, v.im));
    }
    for (p = 1; p <= new_count; ++p) {
        const auto row = static_cast<std::size_t>(p);
        const std::uint64_t now = word(pixels[row]);
        if (now == old[row]) continue;
        invert_locus_pixel(s, std::bit_cast<LocusPixel>(old[row]));
        invert_locus_pixel(s, std::bit_cast<LocusPixel>(now));
    }
    // Old points beyond the new count are taken away.
    for (p = new_count + 1; p <= old_count; ++p)
        invert_locus_pixel(s, pixels[static_cast<std::size_t>(p)]);
    if (erase || new_count > 0) loci.points_drawn[slot] = new_count;
    if (new_count > 0) {
        const auto last = static_cast<std::size_t>(new_count);
        net.end_pixel = {column[2 * last], column[2 * last + 1]};
    }
    if (erase && element == net.recompute_to) net.drawn_points_per_arc = net.points_per_arc;
}

// The four diagonal neighbours of the end point change colour by exclusive-or with 14.
void toggle_end_marker(State& s) {
    const double x = s.net.end_pixel.re;
    const double y = s.net.end_pixel.im;
    const Block& dot = s.chart.sprites.end_marker_dot;
    if (dot.width != 1 || dot.height != 1 || dot.pixels.size() != 1) {
        Painter::Guard guard(s.painter);
        s.painter.use_chart_viewport();
        put_end_marker_dot(s, x - 1.0, y - 1.0);
        put_end_marker_dot(s, x + 1.0, y + 1.0);
        put_end_marker_dot(s, x - 1.0, y + 1.0);
        put_end_marker_dot(s, x + 1.0, y - 1.0);
        return;
    }
    // The four diagonal neighbours, each rounded as its own dot and toggled where the chart
    // viewport's clip lets it be, as a one-pixel sprite put through the viewport would be;
    // the screen leaves out what lies beyond it. Written to the screen directly: the painter
    // is neither needed nor changed.
    const std::uint8_t index = dot.pixels[0];
    if (index == 0) return;
    int left = 0, right = 0, up = 0, down = 0;
    const bool has_left = rounds_to_int16(x - 1.0, left);
    const bool has_right = rounds_to_int16(x + 1.0, right);
    const bool has_up = rounds_to_int16(y - 1.0, up);
    const bool has_down = rounds_to_int16(y + 1.0, down);
    const auto toggle = [&](bool has_x, int px, bool has_y, int py) {
        if (!has_x || !has_y) return;
        const int sx = px + kViewportOrigin.x;
        const int sy = py + kViewportOrigin.y;
        if (kChartViewportRect.contains(sx, sy)) s.screen.xor_pixel(sx, sy, index);
    };
    toggle(has_left, left, has_up, up);
    toggle(has_right, right, has_down, down);
    toggle(has_left, left, has_down, down);
    toggle(has_right, right, has_up, up);
}

}  // namespace kalvero
