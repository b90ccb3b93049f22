#pragma once

#include <nlohmann/json_fwd.hpp>

#include "settings/config.h"

namespace kalvero {

// The settings of kvz.cfg as the state dump's "config" object.
void to_json(nlohmann::json& j, const Config& c);

}  // namespace kalvero
