#pragma once

#include <optional>

#include "common/complex.h"

namespace kalvero {

struct State;

// A share of passed trials and its 95 % interval, all in percent.
struct YieldFigure {
    double percent = 0.0;
    double low_percent = 0.0;
    double high_percent = 0.0;
};

// passed / trials with the Agresti-Coull interval: with z the 97.5 % normal quantile,
// n' = trials + z², p' = (passed + z² / 2) / n', p' ± z sqrt(p' (1 - p') / n'), held to
// 0..100 %. None without a trial.
[[nodiscard]] std::optional<YieldFigure> yield_figure(int passed, int trials);

// A trial passes when the network input has an SWR below 2.
[[nodiscard]] bool trial_passes(Complex input_gamma);

// The last run's yield at row 24, column 60 (row 23 while row 24 says that fo lies outside
// a measured start's frequencies); nothing without a trial.
void show_yield(State& s);

// Clears the yield line once the network, the start, fo or Z0 are no longer those it was
// worked out for, unless something else has printed over it since.
void retire_stale_yield(State& s);

}  // namespace kalvero
