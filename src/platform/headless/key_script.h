#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

enum class OutputKind { screenshot, text, state };

// One step of a key script, taken by the poll that reaches it.
struct ScriptItem {
    enum class Kind { key, idle, function_key, output, picture };  // picture: F12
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

// Reads a key script one item at a time, so that a long script costs no memory per key.
// A key-script error ends the items; error() then tells what and where. The script is
// whitespace-separated tokens. Plain characters are keys, one each; a "<" begins a named key
// that ends at the next ">" (<Enter>, <F1>, <Ctrl-A>, <Idle:N>, <Shot:PATH>, ...), alone or
// glued to plain characters ("50<Enter>").
class KeyScriptReader {
  public:
    explicit KeyScriptReader(std::string text);
    [[nodiscard]] std::optional<ScriptItem> next();
    [[nodiscard]] bool at_end();
    [[nodiscard]] const std::optional<KeyScriptError>& error() const { return error_; }

  private:
    std::optional<ScriptItem> read_item();

    std::string text_;
    std::size_t at_ = 0;         // the next character of the current token
    std::size_t token_end_ = 0;  // one past the current token
    int token_number_ = 0;
    std::optional<ScriptItem> lookahead_;
    std::optional<KeyScriptError> error_;
};

// The first error of a script, without keeping its items.
[[nodiscard]] std::optional<KeyScriptError> check_key_script(std::string_view text);

}  // namespace kalvero
