#pragma once

#include <nlohmann/json_fwd.hpp>

#include "entry/entry_state.h"

namespace kalvero {

// The start entry's members of the state dump: how the start was given, the values as typed
// and as shown, and `start_file`, the name of the Touchstone file.
void to_json(nlohmann::json& j, const StartState& st);

}  // namespace kalvero
