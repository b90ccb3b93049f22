#pragma once

// The step-by-step locus drawing that the program's one-pass redraw (redraw_element_locus) is
// compared against: every point rounded on its own with round_to_int16 and inverted at once,
// every point of a locus inverted again to take it away. Written apart from the program's
// branch-free rounding, from the chart's public pieces only.
#include <cstddef>
#include <optional>

#include "chart/chart.h"
#include "common/complex.h"
#include "common/numbers.h"
#include "state.h"

namespace kalvero::testing {

// The stored pixel of viewport point (x, y): the nearest pixel, none when a coordinate is
// not a 16-bit number.
inline LocusPixel reference_pixel(double x, double y) {
    const std::optional<int> px = round_to_int16(x);
    const std::optional<int> py = round_to_int16(y);
    if (!px || !py) return {};
    return {static_cast<std::int16_t>(*px), static_cast<std::int16_t>(*py), 1};
}

inline void invert_reference_pixel(State& s, LocusPixel p) {
    if (p.plotted) s.screen.xor_pixel(p.x + kViewportOrigin.x, p.y + kViewportOrigin.y, 15);
}

// Plots point `point` (1..N, in order) of element `element`'s locus (1..8) and stores it.
inline void plot_locus_point(State& s, int element, int point, Complex gamma) {
    const auto slot = static_cast<std::size_t>(element);
    const auto row = static_cast<std::size_t>(point);
    const Complex v = gamma_to_viewport(gamma);
    LocusCache& loci = s.chart.loci;
    loci.pixels[slot][row] = reference_pixel(v.re, v.im);
    invert_reference_pixel(s, loci.pixels[slot][row]);
    loci.store[slot][2 * row] = v.re;
    loci.store[slot][2 * row + 1] = v.im;
    loci.points_drawn[slot] = point;
    s.net.end_pixel = v;
}

// Takes element `element`'s locus (1..8) off the screen: every point plotted is inverted
// again, and none is left counted. At the last element recomputed the network is then drawn
// with its present number of points per arc.
inline void erase_element_locus(State& s, int element) {
    const auto slot = static_cast<std::size_t>(element);
    LocusCache& loci = s.chart.loci;
    for (int p = 1; p <= loci.points_drawn[slot]; ++p)
        invert_reference_pixel(s, loci.pixels[slot][static_cast<std::size_t>(p)]);
    loci.points_drawn[slot] = 0;
    if (element == s.net.recompute_to) s.net.drawn_points_per_arc = s.net.points_per_arc;
}

}  // namespace kalvero::testing
