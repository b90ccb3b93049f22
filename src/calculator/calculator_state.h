#pragma once

#include "common/complex.h"

namespace kalvero {

// One operand: real and imaginary part, or magnitude and phase in degrees.
struct ComplexTerm {
    double part_a = 0.0;
    double part_b = 0.0;
    bool polar = false;
};

// The calculator's operands, operation and last result, kept for the whole run.
struct CalculatorState {
    ComplexTerm first_term;
    ComplexTerm second_term;
    char calc_operation = '+';  // '+', '-', '*', '/', 'E' or 'L'
    Complex calc_result{};
    int selected_field = 0;  // 0..3
};

}  // namespace kalvero
