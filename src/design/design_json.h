#pragma once

#include <nlohmann/json_fwd.hpp>

#include "design/design_state.h"

namespace kalvero {

// The last band match: whether one ran, its band, the worst SWR before and after, the run
// where SWR < 2, the limit and how it stands (exact, lossy parts, left alone, stopped).
void to_json(nlohmann::json& j, const BandMatchState& m);

}  // namespace kalvero
