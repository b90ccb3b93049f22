/*
 * Writes the last band match into a JSON object, one member per field; plain and optional doubles
 * alike pass through json_fields' number.
 */
#include "design/design_json.h"

#include <nlohmann/json.hpp>

#include "common/json_fields.h"

namespace kalvero {

using namespace json_fields;

void to_json(nlohmann::json& j, const BandMatchState& m) {
    // Replaces whatever j held, so members from an earlier value cannot linger.
    j = nlohmann::json::object();
    j["ran"] = m.ran;
    j["f1_mhz"] = number(m.f1_mhz);
    j["f2_mhz"] = number(m.f2_mhz);
    j["points"] = m.points;
    j["worst_swr_before"] = number(m.worst_swr_before);
    j["worst_swr_after"] = number(m.worst_swr_after);
    j["swr2_from_mhz"] = number(m.swr2_from_mhz);
    j["swr2_to_mhz"] = number(m.swr2_to_mhz);
    j["limit_gamma"] = number(m.limit_gamma);
    j["limit_exact"] = m.limit_exact;
    j["lossy"] = m.lossy;
    j["left_alone"] = m.left_alone;
    j["stopped"] = m.stopped;
    j["searched"] = m.searched;
}

}  // namespace kalvero
