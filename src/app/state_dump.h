#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/api/output_result.h"

namespace kalvero {

struct State;

// The program state as JSON: the network, nodes, cursor, read-outs, start entry,
// configuration and the platform's beep and wait counters. Non-finite numbers are null.
[[nodiscard]] nlohmann::json state_to_json(const State& s);

// The JSON library's text of `j`, indented by two spaces, one member or element per line;
// every floating-point number is the shortest text that reads back to the same double.
[[nodiscard]] std::string json_text(const nlohmann::json& j);

OutputResult write_state_json(const State& s, const std::string& path);

}  // namespace kalvero
