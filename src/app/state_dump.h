#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/api/output_result.h"

namespace kalvero {

struct State;

// The program state as JSON: the network, nodes, cursor, read-outs, start entry,
// configuration and the platform's beep and wait counters. Non-finite numbers are null.
[[nodiscard]] nlohmann::json state_to_json(const State& s);

// JSON text in which every floating-point number carries 17 significant digits, so that it
// reads back to the same double. Indented by two spaces, one member per line.
[[nodiscard]] std::string json_text(const nlohmann::json& j);

OutputResult write_state_json(const State& s, const std::string& path);

}  // namespace kalvero
