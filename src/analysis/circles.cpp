#include "analysis/circles.h"

#include <cmath>
#include <optional>

#include "chart/chart.h"
#include "common/numbers.h"
#include "rf/element.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr double kDotsPerUnitRadius = 900.0;
// A circle far larger than the chart would take hours of dots that all fall off the screen;
// past this count it is drawn with this many, evenly spaced.
constexpr int kMaxCircleDots = 1'000'000;

// floor(900 r) dots; none for a radius that is not a number.
int dot_count(double radius) {
    const double n = std::floor(kDotsPerUnitRadius * radius);
    if (!(n >= 0.0)) return 0;
    return n < kMaxCircleDots ? static_cast<int>(n) : kMaxCircleDots;
}

void put_circle_dot(State& s, Complex gamma) {
    if (const std::optional<Point> p = gamma_to_pixel(gamma))
        put_sprite(s, s.chart.sprites.circle_dot, *p, DrawMode::exclusive_or);
}

// Dot i of n sits at angle 2 pi i / n, i = 1..n.
void draw_circle_dots(State& s, const CircleState& c) {
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    const int n = c.circle_point_count;
    for (int i = 1; i <= n; ++i) {
        const double a = kTwoPi * i / n;
        put_circle_dot(s, {c.circle_centre.re + c.circle_radius * std::cos(a),
                           c.circle_centre.im + c.circle_radius * std::sin(a)});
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
