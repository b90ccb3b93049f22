#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "chart/chart.h"
#include "entry/element_list.h"
#include "network/recompute.h"
#include "rf/rf.h"
#include "state.h"
#include "support/elements.h"
#include "support/network_setup.h"
#include "support/program.h"

namespace kalvero::testing {

// The start as the user types it: R + jX ohm.
struct TypedStart {
    double r_ohm = 25.0;
    double x_ohm = 10.0;
};

// Puts `elements` into the table of `p`'s network, draws the network and lists every element
// line, as the editor leaves them.
inline void draw_network(Program& p, std::span<const Element> elements) {
    p.s.net.element_count = 0;
    for (const Element& e : elements) add_element(p.s.net, e);
    p.command([](State& st) {
        recompute_whole_network(st);
        for (int i = 1; i <= st.net.element_count; ++i)
            show_element_line(st, i, ElementField::value);
    });
}

// A new network at Z0 = 50 ohm and `fo_mhz` with its start typed in (25 + j10 ohm unless
// told) and `elements` drawn and listed.
struct DrawnNetwork : Program {
    explicit DrawnNetwork(std::span<const Element> elements, TypedStart start = {},
                          double fo_mhz = 10.0, long trailing_empty_polls = 50)
        : Program(50.0, fo_mhz, trailing_empty_polls) {
        type("I I " + number(start.r_ohm) + " <Enter> X " + number(start.x_ohm) + " <Enter>");
        draw_network(*this, elements);
    }
    explicit DrawnNetwork(std::initializer_list<Element> elements, TypedStart start = {},
                          double fo_mhz = 10.0, long trailing_empty_polls = 50)
        : DrawnNetwork(std::span<const Element>(elements.begin(), elements.size()), start, fo_mhz,
                       trailing_empty_polls) {}
};

// A new network (Z0 = 50 ohm) with the start 25 + j10 ohm typed in and `elements` drawn and
// listed, as the editor would leave them.
struct AnalysisProgram : DrawnNetwork {
    explicit AnalysisProgram(std::initializer_list<Element> elements, double fo_mhz = 10.0)
        : DrawnNetwork(elements, {}, fo_mhz) {}

    // The pixel of the network's end at `fo_mhz`, computed apart from the drawing.
    [[nodiscard]] Point end_pixel_at(double fo_mhz) const {
        return end_pixel_of(std::span<const Element>(s.net.elements), fo_mhz);
    }
    [[nodiscard]] Point end_pixel_of(std::span<const Element> elements, double fo_mhz) const {
        const rf::Conditions c{s.net.z0_ohm, fo_mhz, s.net.light_speed_m_per_us};
        const Complex g =
            rf::ladder_end_gamma(elements, s.net.element_count, s.net.node_gamma(0), c);
        return gamma_to_pixel(g).value_or(Point{-1, -1});
    }

    // The entries of the mark store in use, in order.
    [[nodiscard]] std::vector<Point> marks() const {
        std::vector<Point> m;
        const SweepState& sweep = s.analysis.sweep;
        for (int i = 0; i < sweep.mark_count; ++i)
            m.push_back({sweep.mark_buffer[static_cast<std::size_t>(i)].x,
                         sweep.mark_buffer[static_cast<std::size_t>(i)].y});
        return m;
    }

    // The chart viewport's pixels, row by row.
    [[nodiscard]] std::vector<std::uint8_t> chart() const {
        std::vector<std::uint8_t> v;
        for (int y = kChartViewportRect.y0; y <= kChartViewportRect.y1; ++y)
            for (int x = kChartViewportRect.x0; x <= kChartViewportRect.x1; ++x)
                v.push_back(s.screen.pixel(x, y));
        return v;
    }
    // The viewport pixel (x, y).
    [[nodiscard]] std::uint8_t viewport_pixel(Point p) const {
        return s.screen.pixel(p.x + kViewportOrigin.x, p.y + kViewportOrigin.y);
    }
};

}  // namespace kalvero::testing
