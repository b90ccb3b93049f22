/*
 * Turns the settings into one JSON object with a key for each; the doubles and strings pass
 * through json_fields helpers, while the integers and the colour array go in directly.
 */
#include "settings/config_json.h"

#include <nlohmann/json.hpp>

#include "common/json_fields.h"

namespace kalvero {

using nlohmann::json;
using namespace json_fields;

void to_json(json& j, const Config& c) {
    j = {{"light_speed", number(c.light_speed_m_per_us)},
         {"default_points_per_arc", number(c.default_points_per_arc)},
         {"network_directory", text(c.network_directory)},
         {"language", text(c.language)},
         {"run_repeat_code", c.run_repeat_code},
         {"exit_repeat_code", c.exit_repeat_code},
         {"layer_colours", c.layer_colours}};
}

}  // namespace kalvero
