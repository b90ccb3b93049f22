#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kalvero {

// What the command line asks for besides the program itself: the engine on a network file.
enum class Subcommand {
    none,   // the window, or the headless run
    eval,   // the node table and the read-outs of the network end
    sweep,  // the network input over a range of frequencies
};

enum class SweepFormat { csv, s1p };
enum class EvalFormat { text, json };

// The frequencies of a sweep, in MHz: from, from + step, ... up to `to` included, each one
// computed as from + k step. A point that misses `to` by rounding alone (1e-9 of a step)
// still counts.
struct SweepRange {
    double from_mhz = 0.0;
    double to_mhz = 0.0;
    double step_mhz = 0.0;

    // The number of points; meaningful for a range the command line has accepted.
    [[nodiscard]] long point_count() const;
    [[nodiscard]] double frequency(long k) const {
        return from_mhz + static_cast<double>(k) * step_mhz;
    }
};

// The most points one sweep may have: a larger request is refused before anything is done.
inline constexpr long kMaxSweepPoints = 1'000'000;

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
    std::string printer_path;              // --printer FILE

    Subcommand subcommand = Subcommand::none;
    std::string network_path;  // eval, sweep: NET.kvz
    SweepRange sweep;          // sweep: --from, --to, --step
    SweepFormat sweep_format = SweepFormat::csv;
    EvalFormat eval_format = EvalFormat::text;  // eval: --format
};

struct CommandLineError {
    std::string message;
};

// The arguments after the program name. "--opt VALUE" and "--opt=VALUE" both work.
[[nodiscard]] std::variant<CommandLine, CommandLineError> parse_command_line(
    std::span<const std::string_view> args);

[[nodiscard]] std::string usage_text();

}  // namespace kalvero
