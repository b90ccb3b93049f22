#pragma once

#include <nlohmann/json_fwd.hpp>

#include "analysis/analysis_state.h"

namespace kalvero {

// The sweep values, the marks, the last sweep's passes and band edges.
void to_json(nlohmann::json& j, const SweepState& sweep);
// The tolerances, the trial count and the last run's yield.
void to_json(nlohmann::json& j, const ToleranceState& tol);
// The auto-tuner's target, last cost and exclusions.
void to_json(nlohmann::json& j, const AutotuneState& at);
// The last circle of "T".
void to_json(nlohmann::json& j, const CircleState& circle);
// All four, as members of one object.
void to_json(nlohmann::json& j, const AnalysisState& analysis);

}  // namespace kalvero
