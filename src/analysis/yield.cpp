/*
 * Works out the share of passed trials with its confidence interval, prints it as one line of 21
 * characters, and blanks that line once it no longer describes the network. Showing the line also
 * stores what it was worked out for and the pixels it left on the screen. The retiring step
 * compares both with the present state, so it relies on the record made by the last showing.
 */
#include "analysis/yield.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "entry/message_area.h"
#include "rf/sweep_points.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal distribution's 97.5 % point
constexpr int kYieldRow = kMessageHintRow, kRangeNoticeRow = kMessageFieldRow,
              kYieldColumn = kMessageColumn, kYieldWidth = 21;

using YieldLine = ToleranceState::YieldLine;

// Doubles compared as bits: a value that is no number still equals itself.
bool same(double a, double b) {
    // Unlike ==, this also tells 0.0 from -0.0.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool same_element(const Element& a, const Element& b) {
    return a.type == b.type && a.conn == b.conn && same(a.value, b.value) &&
           same(a.x_or_zline, b.x_or_zline) && same(a.velocity_factor, b.velocity_factor) &&
           same(a.loss_db_per_m, b.loss_db_per_m) && same(a.q0, b.q0) &&
           same(a.q0_f0_mhz, b.q0_f0_mhz) && a.loss_law == b.loss_law;
}

// What the network on the screen is now, in the terms of a yield line.
YieldLine subject_now(const State& s) {
    const NetworkState& net = s.net;
    YieldLine line;
    line.z0_ohm = net.z0_ohm;
    line.fo_mhz = net.fo_mhz;
    line.start_mode = static_cast<int>(net.start_mode);
    line.start = net.node_gamma(0);
    // The clamp keeps the loop below within kMaxElements. Elements count from 1, so slot 0 is not
    // filled.
    line.element_count = std::clamp(net.element_count, 0, kMaxElements);
    for (int k = 1; k <= line.element_count; ++k)
        line.elements[static_cast<std::size_t>(k)] = net.element(k);
    return line;
}

bool same_subject(const YieldLine& a, const YieldLine& b) {
    if (!same(a.z0_ohm, b.z0_ohm) || !same(a.fo_mhz, b.fo_mhz) || a.start_mode != b.start_mode ||
        !same(a.start.re, b.start.re) || !same(a.start.im, b.start.im) ||
        a.element_count != b.element_count)
        return false;
    // Equal counts were settled above, so one bound serves both lines; slots beyond it are not
    // compared.
    for (int k = 1; k <= a.element_count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!same_element(a.elements[i], b.elements[i])) return false;
    }
    return true;
}

Rect line_cells(int row) {
    // Rows and columns count from 1 and the corners are inclusive: column 60 starts 59 cell widths
    // in, and the last pixel still belongs to the 21st cell.
    const int x0 = (kYieldColumn - 1) * Screen::kCellWidth;
    const int y0 = (row - 1) * Screen::kCellHeight;
    return {x0, y0, x0 + kYieldWidth * Screen::kCellWidth - 1, y0 + Screen::kCellHeight - 1};
}

std::vector<std::uint8_t> line_pixels(State& s, int row) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    return s.painter.get_block(line_cells(row)).pixels;
}

}  // namespace

std::optional<YieldFigure> yield_figure(int passed, int trials) {
    if (trials <= 0 || passed < 0 || passed > trials) return std::nullopt;
    const double z2 = kZ95 * kZ95;
    const double n = trials + z2;
    const double p = (passed + z2 / 2.0) / n;
    // With 10 of 10 passed, n is 13.84, p 0.861 and half 0.182: the upper end of 1.043 is cut to 1
    // and the interval reads 67.9-100.0.
    const double half = kZ95 * std::sqrt(p * (1.0 - p) / n);
    return YieldFigure{100.0 * passed / trials, 100.0 * std::max(0.0, p - half),
                       100.0 * std::min(1.0, p + half)};
}

// The comparison is strict: an SWR of exactly the limit fails.
bool trial_passes(Complex input_gamma) { return rf::band_swr(input_gamma) < rf::kBandLimitSwr; }

void show_yield(State& s) {
    const ToleranceState& tol = s.analysis.tolerance;
    const std::optional<YieldFigure> y = yield_figure(tol.yield_passed, tol.yield_trials);
    if (!y) return;
    // "Y:87.3% (85.1-89.2)" in the panel's 21 columns from column 60; "Y:100.0%(100.0-100.0)"
    // without the blank, which alone would not fit.
    char line[48];
    std::snprintf(line, sizeof line, "%s%.1f%% (%.1f-%.1f)",
                  s.language == 'E' ? "Y:" : "R:", y->percent, y->low_percent, y->high_percent);
    std::string text(line);
    if (text.size() > kYieldWidth) text.erase(text.find(" ("), 1);
    text.resize(kYieldWidth, ' ');
    // The notice that fo lies outside a measured start's frequencies keeps row 24.
    const int row = s.start.range_notice_shown ? kRangeNoticeRow : kYieldRow;
    s.painter.print_at(row, kYieldColumn, text);
    YieldLine shown = subject_now(s);
    shown.row = row;
    // Read back after printing, so that the copy holds the line as it looks on the screen.
    shown.pixels = line_pixels(s, row);
    s.analysis.tolerance.yield_line = std::move(shown);
}

void retire_stale_yield(State& s) {
    std::optional<YieldLine>& line = s.analysis.tolerance.yield_line;
    if (!line || same_subject(*line, subject_now(s))) return;
    // Differing pixels mean that something else now stands there. It is left alone, and the record
    // is dropped either way.
    if (line_pixels(s, line->row) == line->pixels)
        s.painter.print_at(line->row, kYieldColumn, std::string(kYieldWidth, ' '));
    line.reset();
}

}  // namespace kalvero
