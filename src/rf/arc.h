#pragma once

#include <array>
#include <span>

#include "common/complex.h"
#include "rf/element.h"
#include "rf/rf.h"

// The points of one element's arc: Γ after the element applied with the fractions 1/N .. N/N.
namespace kalvero::rf {

// The fractions t = p / N, p = 1..N, of an arc of N points (N in 1..kMaxPointsPerArc).
struct ArcFractions {
    int count = 1;
    std::array<double, kMaxPointsPerArc + 1> t{};  // t[0..count-1]; one slot to spare
};

// N is held to 1..kMaxPointsPerArc.
[[nodiscard]] ArcFractions arc_fractions(int count);

// gammas[p - 1] = Γ at t = p / N for p = 1..N (gammas at least N long). The last point is
// exactly step_gamma(prepared, 1.0); the others agree with step_gamma to rounding, the lines'
// sine, cosine and exponential taken along the arc by recurrence instead of afresh.
void arc_gammas(const PreparedStep& prepared, const ArcFractions& fractions,
                std::span<Complex> gammas);

}  // namespace kalvero::rf
