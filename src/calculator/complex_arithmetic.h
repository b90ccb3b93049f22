#pragma once

#include <optional>

#include "calculator/calculator_state.h"
#include "common/complex.h"

namespace kalvero {

// What one calculator operation came to.
enum class CalcStatus {
    ok,         // `value` is the result
    refused,    // division by a zero second term, or the logarithm of zero
    fault,      // an overflow on the way: no finite result
    unchanged,  // an operation the calculator does not know: the previous result stays
};

struct CalcOutcome {
    CalcStatus status = CalcStatus::ok;
    Complex value{};
};

// The term as real and imaginary part; a polar term is magnitude and phase in degrees.
// nullopt when the conversion gives no finite number.
[[nodiscard]] std::optional<Complex> rectangular(const ComplexTerm& term);

// `operation` ('+', '-', '*', '/', 'E' exponential, 'L' natural logarithm) on both terms,
// each taken in rectangular form first; 'E' and 'L' use the first term only.
[[nodiscard]] CalcOutcome apply_calc_operation(char operation, const ComplexTerm& first,
                                               const ComplexTerm& second);

// sqrt(re^2 + im^2); nullopt when the squares overflow.
[[nodiscard]] std::optional<double> calc_magnitude(Complex z);

// The phase in degrees, 0 to below 360, quadrant by quadrant (a phase that comes to exactly
// 360 is 0); 0 for z = 0.
[[nodiscard]] double calc_phase_degrees(Complex z);

// The argument in radians, 0 to 2 pi (both ends possible), for z != 0.
[[nodiscard]] double calc_argument_radians(Complex z);

}  // namespace kalvero
