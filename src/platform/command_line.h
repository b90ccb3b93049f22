#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kalvero {

// What the command line asks for. Output paths are empty when not asked for.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string keys_file;                 // --keys FILE
    std::optional<std::string> keys_text;  // --keys-text TEXT (may be empty)
    std::string screenshot_path;           // --screenshot FILE.png
    std::string text_path;                 // --text FILE
    std::string state_path;                // --state FILE.json
    std::string printer_path;              // --printer FILE or --printer '|COMMAND'
};

struct CommandLineError {
    std::string message;
};

// The arguments after the program name. "--opt VALUE" and "--opt=VALUE" both work.
[[nodiscard]] std::variant<CommandLine, CommandLineError> parse_command_line(
    std::span<const std::string_view> args);

[[nodiscard]] std::string usage_text();

}  // namespace kalvero
