#include "analysis/circles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_geometry.h"
#include "common/numbers.h"
#include "rf/element.h"
#include "state.h"

namespace kalvero {
namespace {

// Up to here a double tells every dot's number from the next one's.
constexpr std::int64_t kMaxCircleDots = std::int64_t{1} << 53;

// floor(900 r) dots; none for a radius that is not a number.
std::int64_t dot_count(double radius) {
    const double n = std::floor(kCircleDotsPerUnitRadius * radius);
    if (!(n >= 0.0)) return 0;
    return n < static_cast<double>(kMaxCircleDots) ? static_cast<std::int64_t>(n) : kMaxCircleDots;
}

struct Span {
    double lo = 0.0;
    double hi = 0.0;
};

// The Γ box of the viewport's pixels, two pixels wider on every side than the rounding to
// pixels needs: a dot outside it cannot land in the viewport.
constexpr double kMarginPixels = 2.5;
constexpr Span kViewportRe{
    (-kMarginPixels - kChartCentre.x) / kChartRadiusX,
    (kChartViewportRect.width() - 1 + kMarginPixels - kChartCentre.x) / kChartRadiusX};
constexpr Span kViewportIm{
    (kChartCentre.y - (kChartViewportRect.height() - 1) - kMarginPixels) / kChartRadiusY,
    (kChartCentre.y + kMarginPixels) / kChartRadiusY};

// The angles in [0, 2 pi] at which a circle point lies in the box: cos in [u0, u1] and sin in
// [v0, v1] (already divided by the radius). At most four spans.
std::vector<Span> angles_in_box(double u0, double u1, double v0, double v1) {
    constexpr double kFullTurn = 2.0 * std::numbers::pi;
    std::vector<Span> result;
    if (!(u0 <= 1.0 && u1 >= -1.0 && v0 <= 1.0 && v1 >= -1.0)) return result;
    const double alpha = std::acos(std::min(u1, 1.0));
    const double beta = std::acos(std::max(u0, -1.0));
    const Span by_cos[] = {{alpha, beta}, {kFullTurn - beta, kFullTurn - alpha}};
    const double gamma = std::asin(std::max(v0, -1.0));
    const double delta = std::asin(std::min(v1, 1.0));
    std::vector<Span> by_sin{{std::numbers::pi - delta, std::numbers::pi - gamma}};
    if (gamma >= 0.0) {
        by_sin.push_back({gamma, delta});
    } else if (delta <= 0.0) {
        by_sin.push_back({gamma + kFullTurn, delta + kFullTurn});
    } else {
        by_sin.push_back({gamma + kFullTurn, kFullTurn});
        by_sin.push_back({0.0, delta});
    }
    for (const Span& a : by_cos)
        for (const Span& b : by_sin)
            if (const Span both{std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; both.lo <= both.hi)
                result.push_back(both);
    return result;
}

// The numbers i of the dots (angle 2 pi i / n, i = 1..n) that may land in the viewport, as
// runs that do not overlap, in order. The runs reach two dots past the box's angles, more
// than the arc functions can be out by; each dot is then placed as any other.
std::vector<std::pair<std::int64_t, std::int64_t>> dots_near_viewport(const CircleState& c,
                                                                      std::int64_t n) {
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    const Complex o = c.circle_centre;
    const double r = c.circle_radius;
    if (n <= 0 || !std::isfinite(o.re) || !std::isfinite(o.im) || !std::isfinite(r) || r <= 0.0)
        return runs;
    const double count = static_cast<double>(n);
    const auto dot_at = [&](double angle) { return angle * count / kTwoPi; };
    for (const Span& a : angles_in_box((kViewportRe.lo - o.re) / r, (kViewportRe.hi - o.re) / r,
                                       (kViewportIm.lo - o.im) / r, (kViewportIm.hi - o.im) / r)) {
        // The dots' angles run from 0 to 2 x 3.1415927, a little past a full turn.
        for (const double turn : {0.0, 2.0 * std::numbers::pi}) {
            const double first = std::max(1.0, std::floor(dot_at(a.lo + turn)) - 2.0);
            const double last = std::min(count, std::ceil(dot_at(a.hi + turn)) + 2.0);
            if (first <= last)
                runs.emplace_back(static_cast<std::int64_t>(first),
                                  static_cast<std::int64_t>(last));
        }
    }
    std::sort(runs.begin(), runs.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& run : runs) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

// Dot i of n sits at angle 2 pi i / n, i = 1..n. Only those that can land in the viewport are
// placed: a circle far larger than the chart has millions of dots, nearly all off the screen.
void draw_circle_dots(State& s, const CircleState& c) {
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    const std::int64_t n = c.circle_point_count;
    const double count = static_cast<double>(n);
    for (const auto& [first, last] : dots_near_viewport(c, n)) {
        for (std::int64_t i = first; i <= last; ++i) {
            const double a = kTwoPi * static_cast<double>(i) / count;
            put_circle_dot(s, {c.circle_centre.re + c.circle_radius * std::cos(a),
                               c.circle_centre.im + c.circle_radius * std::sin(a)});
        }
    }
}

void put_centre_dot(State& s, const CircleState& c) {
    const std::optional<int> x = round_to_int16(c.circle_centre_pixel.re);
    const std::optional<int> y = round_to_int16(c.circle_centre_pixel.im);
    if (!x || !y) return;
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    put_sprite(s, s.chart.sprites.circle_dot, {*x, *y}, DrawMode::exclusive_or);
}

}  // namespace

void circle_command(State& s) {
    CircleState& c = s.analysis.circle;
    const Complex p = s.net.readout_gamma;
    if (!c.circle_pending) {
        c.circle_pending = true;
        c.circle_centre = p;
        c.circle_centre_pixel = gamma_to_viewport(p);
        put_centre_dot(s, c);
        return;
    }
    c.circle_pending = false;
    if (p.re == c.circle_centre.re && p.im == c.circle_centre.im) {
        put_centre_dot(s, c);  // the same point twice: no circle, and the centre dot goes
        return;
    }
    const double dre = c.circle_centre.re - p.re;
    const double dim = c.circle_centre.im - p.im;
    c.circle_radius = std::sqrt(dre * dre + dim * dim);
    c.circle_point_count = dot_count(c.circle_radius);
    draw_circle_dots(s, c);
}

void delete_last_circle(State& s) { draw_circle_dots(s, s.analysis.circle); }

}  // namespace kalvero
