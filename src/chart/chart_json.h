#pragma once

#include <nlohmann/json_fwd.hpp>

#include "chart/chart_state.h"
#include "rf/readout_values.h"

namespace kalvero {

// The chart's members of the state dump: the cursor and the mark.
void to_json(nlohmann::json& j, const ChartState& chart);
// The read-out quantities by their panel names.
void to_json(nlohmann::json& j, const ReadoutValues& r);

}  // namespace kalvero
