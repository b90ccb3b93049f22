#pragma once

#include <string>
#include <string_view>

#include "platform/api/output_result.h"
#include "platform/headless/key_script.h"

namespace kalvero {

struct State;

// The path that names the standard output (and, for --keys, the standard input).
inline constexpr std::string_view kStandardStreamPath = "-";

// One output of the running program, as a key script's <Shot:>, <Text:> and <State:> tokens
// and the --screenshot, --text and --state options ask for it; the path "-" writes it to the
// standard output.
OutputResult write_program_output(const State& s, OutputKind kind, const std::string& path);

}  // namespace kalvero
