/*
 * Writes how the start was given, with its typed and shown values, as a JSON object; of a measured
 * start only the file name goes in, not its points, port or notice flag.
 */
#include "entry/entry_json.h"

#include <nlohmann/json.hpp>

#include "common/json_fields.h"
#include "platform/graphics/cp437.h"

namespace kalvero {

using nlohmann::json;
using namespace json_fields;

void to_json(json& j, const StartState& st) {
    // The assignment replaces all of j. Both character fields are 0 until set.
    j = {{"start_kind", character_field_utf8(st.start_kind)},
         {"start_unit", character_field_utf8(st.start_unit)},
         {"start_entry_1", number(st.start_entry_1)},
         {"start_entry_2", number(st.start_entry_2)},
         {"start_shown_1", number(st.start_shown_1)},
         {"start_shown_2", number(st.start_shown_2)},
         {"start_magnitude", number(st.start_magnitude)},
         {"start_phase_deg", number(st.start_phase_deg)},
         {"start_shown_mag", number(st.start_shown_mag)},
         {"start_shown_phase", number(st.start_shown_phase)},
         {"start_file", text(st.start_file)}};
}

}  // namespace kalvero
