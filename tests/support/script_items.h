#pragma once

// A whole key script read at once, for tests and fuzzing; the program reads its scripts item by
// item as the keys are asked for.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/headless/key_script.h"

namespace kalvero::testing {

// Every item of the script in order, or its first error.
inline std::variant<std::vector<ScriptItem>, KeyScriptError> parse_key_script(
    std::string_view text) {
    std::vector<ScriptItem> items;
    KeyScriptReader reader{std::string(text)};
    while (std::optional<ScriptItem> item = reader.next()) items.push_back(std::move(*item));
    if (reader.error()) return *reader.error();
    return items;
}

}  // namespace kalvero::testing
