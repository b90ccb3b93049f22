#pragma once

#include <nlohmann/json_fwd.hpp>

#include "calculator/calculator_state.h"

namespace kalvero {

void to_json(nlohmann::json& j, const ComplexTerm& t);
// The calculator's operands, operation, last result and selected field.
void to_json(nlohmann::json& j, const CalculatorState& c);

}  // namespace kalvero
