#pragma once

#include <nlohmann/json_fwd.hpp>

#include "network/network_state.h"

namespace kalvero {

// The network's members of the state dump: fo and Z0, the element slots 1..8, the nodes
// 0..element_count, the end and read-out points and the network's scalars.
void to_json(nlohmann::json& j, const NetworkState& net);

}  // namespace kalvero
