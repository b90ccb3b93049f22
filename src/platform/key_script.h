#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalvero {

enum class OutputKind { screenshot, text, state };

// One step of a key script, taken by the poll that reaches it.
struct ScriptItem {
    enum class Kind { key, idle, function_key, output };
    Kind kind = Kind::key;
    std::string key;       // key: "", one character, or "\0" + scan code
    long idle_polls = 1;   // idle: this many empty polls
    int function_key = 0;  // 1..10
    OutputKind output = OutputKind::screenshot;
    std::string path;
};

struct KeyScriptError {
    std::string message;
};

// Whitespace-separated tokens. Plain characters are keys, one each; a "<" begins a named key
// that ends at the next ">" (<Enter>, <F1>, <Ctrl-A>, <Idle:N>, <Shot:PATH>, ...), alone or
// glued to plain characters ("50<Enter>").
[[nodiscard]] std::variant<std::vector<ScriptItem>, KeyScriptError> parse_key_script(
    std::string_view text);

}  // namespace kalvero
