/*
 * Plots the SWR and return loss of the last sweep over the chart area, waits for a key and puts
 * the chart back. The points are sorted by frequency first; the axis ranges and the runs to shade
 * are then worked out from that sorted list. Painting goes from back to front, with the shading
 * before the grid and the curves after both, since later pixels cover earlier ones. Values and
 * frequencies become pixels through row_of and column_of, which clamp to the plot, so a value
 * beyond its axis runs along the edge.
 */
#include "analysis/sweep_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/sweep.h"
#include "chart/chart_area.h"
#include "entry/message_area.h"
#include "rf/rf.h"
#include "rf/sweep_points.h"
#include "state.h"

namespace kalvero {
namespace {

// Screen pixels. The plot covers everything inside the chart frame; the labels keep off
// the frame's own columns and rows (text column 1 and 59, row 1 and 25).
constexpr Rect kCleared = kChartViewportRect;
// From the middle of text row 4 to the middle of row 20: four or eight tick intervals of
// the value axes fall on the middles of rows, where their labels stand.
constexpr Rect kPlot{48, 49, 415, 273};
// The lowest value label stands on text row 20, at the foot of the plot, so the frequency labels
// begin on row 21.
constexpr int kTitleRow = 2, kAxisNameRow = 3, kFrequencyLabelRow = 21, kFrequencyNameRow = 22;
constexpr int kBandRow = 23, kHintRow = 24;
constexpr int kLeftLabelColumn = 2, kLeftLabelWidth = 4;     // columns 2 to 5
constexpr int kRightLabelColumn = 54, kRightLabelWidth = 5;  // columns 54 to 58
constexpr int kFirstColumn = 2, kLastColumn = 58;

constexpr std::uint8_t kBandColour = kBlue;
constexpr std::uint8_t kGridColour = kLightGrey;
constexpr std::uint8_t kLimitColour = kLightRed;
constexpr std::uint8_t kSwrColour = kYellow;
constexpr std::uint8_t kReturnLossColour = 11;  // light cyan
constexpr std::uint8_t kLabelColour = kWhite;

struct PlotTexts {
    const char* title;
    const char* swr;
    const char* frequency;
    // band_text puts the spaces between these pieces and the two edges, so the strings carry none
    // at their ends.
    const char* band_from;  // "SWR < 2 from"
    const char* band_to;
    const char* band_nowhere;
    const char* band_everywhere;
};

// The limit 2 is written into the texts, while the dashed line takes its row from
// rf::kBandLimitSwr: change them together.
constexpr PlotTexts kEnglish{"SWR and return loss of the last sweep",
                             "SWR",
                             "f (MHz)",
                             "SWR < 2 from",
                             "to",
                             "SWR < 2 nowhere in the sweep",
                             "SWR < 2 over the whole sweep"};
constexpr PlotTexts kItalian{"ROS e perdita di ritorno dell'ultimo sweep",
                             "ROS",
                             "f (MHz)",
                             "ROS < 2 da",
                             "a",
                             "ROS < 2 in nessun punto dello sweep",
                             "ROS < 2 su tutto lo sweep"};

// A value axis from `bottom` (at the plot's lowest row) to `top`, ticked every `step` from
// `first_tick`.
struct ValueAxis {
    double bottom;
    double top;
    double first_tick;
    double step;
};

// The SWR axis from 1 to the first of 3, 5, 9 or 17 the sweep stays below (17 at most).
ValueAxis swr_axis(double max_swr) {
    // The four axes have 4, 4, 8 and 8 intervals, so over 224 pixel rows a tick comes every 56 or
    // 28 pixels. A highest SWR of 4.2 takes the axis from 1 to 5.
    if (max_swr <= 3.0) return {1.0, 3.0, 1.0, 0.5};
    if (max_swr <= 5.0) return {1.0, 5.0, 1.0, 1.0};
    if (max_swr <= 9.0) return {1.0, 9.0, 1.0, 1.0};
    return {1.0, 17.0, 1.0, 2.0};
}

// Return loss from 0 dB down to the first of 10, 20, 40 or 80 dB below the sweep's best
// (80 at most), in four intervals.
ValueAxis return_loss_axis(double min_db) {
    // A lowest value of -13 dB fails the 10 dB axis and takes the 20 dB one, ticked every 5 dB
    // from -20 to 0.
    for (const double depth : {10.0, 20.0, 40.0})
        if (min_db >= -depth) return {-depth, 0.0, -depth, depth / 4.0};
    return {-80.0, 0.0, -80.0, 20.0};
}

// The row of a value, clamped to the plot; none for a value that is not a number.
std::optional<int> row_of(const ValueAxis& a, double v) {
    if (std::isnan(v)) return std::nullopt;
    // Infinite values clamp to an edge too. Pixel rows count downwards, hence the subtraction
    // below: SWR 2 on an axis from 1 to 3 gives t = 0.5 and row 273 - 112 = 161.
    const double t = std::clamp((v - a.bottom) / (a.top - a.bottom), 0.0, 1.0);
    return kPlot.y1 - static_cast<int>(std::lround(t * (kPlot.y1 - kPlot.y0)));
}

struct FrequencyAxis {
    double left;
    double right;
};

int column_of(const FrequencyAxis& a, double mhz) {
    // Needs right above left. On an axis from 144 to 146, 145 MHz gives t = 0.5, and 183.5 rounds
    // to 184, so column 232.
    const double t = std::clamp((mhz - a.left) / (a.right - a.left), 0.0, 1.0);
    return kPlot.x0 + static_cast<int>(std::lround(t * (kPlot.x1 - kPlot.x0)));
}

double mhz_at(const FrequencyAxis& a, int x) {
    // The inverse of column_of without the rounding: the plot's first column gives the left
    // frequency.
    return a.left + (a.right - a.left) * (x - kPlot.x0) / (kPlot.x1 - kPlot.x0);
}

// The swept range; one frequency alone is shown half a MHz either side.
FrequencyAxis frequency_axis(const std::vector<rf::SweepPoint>& sorted) {
    // Reads the first and last points, so the list must be sorted and not empty; sweep_plot
    // returns before this when it is empty.
    const double low = sorted.front().frequency_mhz, high = sorted.back().frequency_mhz;
    const double span = high - low;
    // A span of 0 would make column_of divide by zero; the negated test also catches a span that
    // is not a number.
    if (!(span > 0.0) || !std::isfinite(span)) return {low - 0.5, low + 0.5};
    return {low, high};
}

// 1, 2 or 5 times a power of ten: the smallest giving at most five intervals.
double tick_step(double span) {
    // A span of 30 gives raw = 6 and decade = 1; 1, 2 and 5 are too small, so the step is 10 and
    // there are three intervals.
    const double raw = span / 5.0;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * decade >= raw) return m * decade;
    // Reached when no comparison above holds, as with a raw step that is not a number;
    // draw_frequency_ticks then rejects the result.
    return 10.0 * decade;
}

std::string number_text(double v, int digits) {
    char buf[40];
    // %g drops trailing zeros, so 2.0 prints as "2" and 1.5 as "1.5", which keeps the labels
    // within their narrow columns.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v == 0.0 ? 0.0 : v);  // no "-0"
    return buf;
}

void dotted_row(Painter& p, int y) {
    for (int x = kPlot.x0; x <= kPlot.x1; x += 3) p.pset(x, y, kGridColour);
}

void dotted_column(Painter& p, int x) {
    for (int y = kPlot.y0; y <= kPlot.y1; y += 3) p.pset(x, y, kGridColour);
}

void dashed_row(Painter& p, int y, std::uint8_t colour) {
    // Four pixels on and two off, counted from the plot's left edge.
    for (int x = kPlot.x0; x <= kPlot.x1; ++x)
        if ((x - kPlot.x0) % 6 < 4) p.pset(x, y, colour);
}

// The text row holding pixel row y.
int text_row_of(int y) { return y / Screen::kCellHeight + 1; }

void print_right_aligned(Painter& p, int row, int column, int width, const std::string& text,
                         std::uint8_t colour) {
    // Text longer than the field gets no padding and is cut at its width, so it cannot run into
    // the plot.
    const int pad = std::max(0, width - static_cast<int>(text.size()));
    p.print_at(row, column + pad, text.substr(0, static_cast<std::size_t>(width)), colour);
}

void shade_band(Painter& p, const FrequencyAxis& f, const std::vector<rf::BandInterval>& runs) {
    for (int x = kPlot.x0; x <= kPlot.x1; ++x) {
        // Works back from each pixel column to its frequency, so the shading follows the same
        // scale as the curves; both ends of a run count as inside.
        const double mhz = mhz_at(f, x);
        for (const rf::BandInterval& run : runs) {
            if (mhz >= run.from_mhz && mhz <= run.to_mhz) {
                p.fill_box({x, kPlot.y0, x, kPlot.y1}, kBandColour);
                break;
            }
        }
    }
}

void draw_value_ticks(Painter& p, const ValueAxis& a, int label_column, int label_width,
                      bool right_aligned, std::uint8_t colour) {
    for (int k = 0; k <= 20; ++k) {
        const double v = a.first_tick + k * a.step;
        // The small allowance keeps the top tick when rounding puts it just above the axis end.
        if (v > a.top + 1e-9 * a.step) break;
        const std::optional<int> y = row_of(a, v);
        if (!y) continue;
        dotted_row(p, *y);
        const std::string text = number_text(v, 4);
        if (right_aligned)
            print_right_aligned(p, text_row_of(*y), label_column, label_width, text, colour);
        else
            p.print_at(text_row_of(*y), label_column, text.substr(0, label_width), colour);
    }
}

void draw_frequency_ticks(Painter& p, const FrequencyAxis& f) {
    const double step = tick_step(f.right - f.left);
    // A step that is not a number would never meet the break below, since its comparisons are
    // false.
    if (!(step > 0.0) || !std::isfinite(step)) return;
    // Counts in whole steps and multiplies, so rounding does not build up. From 144 to 146 MHz the
    // step is 0.5, first is 288 and the ticks are 144, 144.5 and so on to 146.
    const double first = std::ceil(f.left / step);
    for (int k = 0; k <= 10; ++k) {
        const double v = (first + k) * step;
        if (v > f.right + 1e-9 * step) break;
        const int x = column_of(f, v);
        dotted_column(p, x);
        const std::string text = number_text(v, 6);
        const int width = static_cast<int>(text.size());
        const int centre = x / Screen::kCellWidth + 1;
        // Centred under the tick but held within the text columns: a label of seven characters
        // starts at column 52 at the latest.
        const int column = std::clamp(centre - width / 2, kFirstColumn, kLastColumn - width + 1);
        p.print_at(kFrequencyLabelRow, column, text, kLabelColour);
    }
}

// One curve through the points, a line from each to the next.
template <class Value>
void draw_curve(Painter& p, const FrequencyAxis& f, const ValueAxis& a,
                const std::vector<rf::SweepPoint>& sorted, Value value, std::uint8_t colour) {
    std::optional<Point> last;
    for (const rf::SweepPoint& pt : sorted) {
        const std::optional<int> y = row_of(a, value(pt.gamma));
        if (!y) {
            // A value that is not a number leaves a gap; the next point starts a new stretch
            // instead of being joined across it.
            last.reset();
            continue;
        }
        const Point here{column_of(f, pt.frequency_mhz), *y};
        // With no previous point the line runs from the point to itself, so a single frequency
        // still shows as a dot.
        p.line(last.value_or(here), here, colour);
        last = here;
    }
}

// Used both for the axis range and for the curve, so the two agree.
double return_loss_of(Complex g) { return rf::return_loss_db(std::hypot(g.re, g.im)); }

std::string band_text(const PlotTexts& t, const rf::BandEdges& band, bool any_run) {
    // With both edges absent the sweep lies wholly on one side of the limit; whether there is a
    // shaded run tells which.
    if (!band.low_mhz && !band.high_mhz) return any_run ? t.band_everywhere : t.band_nowhere;
    const auto edge = [](const std::optional<double>& v) {
        return v ? number_text(*v, 7) : std::string("--");
    };
    return std::string(t.band_from) + " " + edge(band.low_mhz) + " " + t.band_to + " " +
           edge(band.high_mhz) + " MHz";
}

void draw_plot(State& s, const std::vector<rf::SweepPoint>& sorted) {
    Painter& p = s.painter;
    const PlotTexts& t = s.language == 'E' ? kEnglish : kItalian;
    const std::vector<rf::BandInterval> runs = rf::band_intervals(sorted);

    double max_swr = 1.0, min_db = 0.0;
    for (const rf::SweepPoint& pt : sorted) {
        // Infinite or undefined values are left out of the range, so one such point does not force
        // the largest axis.
        if (const double swr = rf::band_swr(pt.gamma); std::isfinite(swr))
            max_swr = std::max(max_swr, swr);
        if (const double db = return_loss_of(pt.gamma); std::isfinite(db))
            min_db = std::min(min_db, db);
    }
    const ValueAxis swr = swr_axis(max_swr);
    const ValueAxis loss = return_loss_axis(min_db);
    const FrequencyAxis f = frequency_axis(sorted);

    p.fill_box(kCleared, kBlack);
    shade_band(p, f, runs);
    p.print_at(kTitleRow, kFirstColumn, t.title, kLabelColour);
    p.print_at(kAxisNameRow, kLeftLabelColumn, t.swr, kSwrColour);
    p.print_at(kAxisNameRow, kRightLabelColumn, "dB", kReturnLossColour);
    draw_value_ticks(p, swr, kLeftLabelColumn, kLeftLabelWidth, true, kSwrColour);
    // These four intervals fall on rows the SWR ticks have already dotted, as that axis has four
    // or eight, so one grid serves both scales.
    draw_value_ticks(p, loss, kRightLabelColumn, kRightLabelWidth, false, kReturnLossColour);
    draw_frequency_ticks(p, f);
    p.print_at(kFrequencyNameRow, (kFirstColumn + kLastColumn) / 2 - 3, t.frequency, kLabelColour);
    p.box(kPlot, kGridColour);
    if (const std::optional<int> y = row_of(swr, rf::kBandLimitSwr))
        dashed_row(p, *y, kLimitColour);
    draw_curve(p, f, loss, sorted, return_loss_of, kReturnLossColour);
    // Drawn last of the two, so the SWR curve stays on top where they cross.
    draw_curve(p, f, swr, sorted, rf::band_swr, kSwrColour);
    p.print_at(kBandRow, kFirstColumn, band_text(t, s.analysis.sweep.band, !runs.empty()),
               kLabelColour);
    p.print_at(kHintRow, kFirstColumn, s.texts().txt_exit_prompt, kLabelColour);
}

}  // namespace

void sweep_plot(State& s) {
    // Sorting lets a sweep with a negative step be plotted from left to right as well. The
    // efficiencies are not needed here, so the points are taken without working them out.
    const std::vector<rf::SweepPoint> sorted =
        rf::by_rising_frequency(swept_points(s.analysis.sweep));
    if (sorted.empty()) {
        s.platform.beep();
        return;
    }
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    // Must come before draw_plot, which blacks out the chart; restore_chart_area relies on this
    // copy.
    save_chart_area(s);
    draw_plot(s, sorted);
    wait_for_key(s);
    restore_chart_area(s);
}

}  // namespace kalvero
