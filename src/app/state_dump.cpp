/*
 * Gathers the program's state into one JSON object and gives it as text or writes it to a file.
 * The network's own object is the base; the chart, start and analysis add their members beside the
 * network's, and the rest follows under keys of its own. The order matters for start_file, which
 * is set to null only after the start's members are in.
 */
#include "app/state_dump.h"

#include "amplifier/amplifier_json.h"
#include "analysis/analysis_json.h"
#include "calculator/calculator_json.h"
#include "chart/chart_json.h"
#include "common/json_fields.h"
#include "design/design_json.h"
#include "entry/entry_json.h"
#include "network/network_json.h"
#include "platform/graphics/cp437.h"
#include "settings/config_json.h"
#include "state.h"

namespace kalvero {

using nlohmann::json;
using namespace json_fields;

json state_to_json(const State& s) {
    json j = s.net;
    add_members(j, s.chart);
    add_members(j, s.start);
    add_members(j, s.analysis);
    // A start of another kind follows no file, whatever name an earlier measured start left.
    if (s.net.start_mode != StartMode::measured) j["start_file"] = nullptr;
    j["readouts"] = s.readouts;
    j["calculator"] = s.calc;
    j["band_match"] = s.band_match;
    j["amplifier"] = amplifier_json(s);
    j["config"] = s.config;
    j["default_points_per_arc"] = number(s.config.default_points_per_arc);
    j["language"] = character_field_utf8(s.language);
    j["cursor_moved"] = flag(s.frame.cursor_moved);
    j["beeps"] = s.platform.beep_count();
    j["waited_seconds"] = s.platform.waited_seconds();
    return j;
}

// dump() throws on a string that is not valid UTF-8, so text has to be converted before it enters
// `j`.
std::string json_text(const json& j) { return j.dump(2) + '\n'; }

OutputResult write_state_json(const State& s, const std::string& path) {
    return write_text_file(path, json_text(state_to_json(s)));
}

}  // namespace kalvero
