#pragma once

#include <string>

#include "platform/api/output_result.h"
#include "platform/headless/key_script.h"

namespace kalvero {

struct State;

// One output of the running program, as a key script's <Shot:>, <Text:> and <State:> tokens
// and the --screenshot, --text and --state options ask for it.
OutputResult write_program_output(const State& s, OutputKind kind, const std::string& path);

}  // namespace kalvero
