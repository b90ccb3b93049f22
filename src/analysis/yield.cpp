#include "analysis/yield.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "entry/message_area.h"
#include "rf/sweep_points.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal distribution's 97.5 % point

}  // namespace

std::optional<YieldFigure> yield_figure(int passed, int trials) {
    if (trials <= 0 || passed < 0 || passed > trials) return std::nullopt;
    const double z2 = kZ95 * kZ95;
    const double n = trials + z2;
    const double p = (passed + z2 / 2.0) / n;
    const double half = kZ95 * std::sqrt(p * (1.0 - p) / n);
    return YieldFigure{100.0 * passed / trials, 100.0 * std::max(0.0, p - half),
                       100.0 * std::min(1.0, p + half)};
}

bool trial_passes(Complex input_gamma) { return rf::band_swr(input_gamma) < rf::kBandLimitSwr; }

void show_yield(State& s) {
    const ToleranceState& tol = s.analysis.tolerance;
    const std::optional<YieldFigure> y = yield_figure(tol.yield_passed, tol.yield_trials);
    if (!y) return;
    // "Y:87.3% (85.1-89.2)", 21 columns at most: the panel's width from column 60.
    char line[48];
    std::snprintf(line, sizeof line, "%s%.1f%% (%.1f-%.1f)",
                  s.language == 'E' ? "Y:" : "R:", y->percent, y->low_percent, y->high_percent);
    std::string text(line);
    text.resize(21, ' ');
    s.painter.print_at(kMessageHintRow, kMessageColumn, text);
}

}  // namespace kalvero
