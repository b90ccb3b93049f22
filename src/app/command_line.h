#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/complex.h"

namespace kalvero {

// What the command line asks for besides the program itself: the engine on a network file.
enum class Subcommand {
    none,     // the window, or the headless run
    eval,     // the node table and the read-outs of the network end
    sweep,    // the network input over a range of frequencies
    design,   // every matching network for a load
    match,    // the network's values for the least worst SWR over a band
    twoport,  // an amplifier's two-port at fo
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

// `kalvero design`: the load and the ends of the match as typed (R + jX in ohm), or the start
// of a network file (CommandLine::network_path) with that file's Z0 and fo.
struct DesignArguments {
    std::optional<Complex> load_ohm;    // --load R,X; none with a network file
    std::optional<Complex> target_ohm;  // --target R,X; none: the chart centre, Z0
    double z0_ohm = 0.0;                // --z0, without a network file
    double fo_mhz = 0.0;                // --fo, without a network file
    std::optional<double> loaded_q;     // --q of the Pi and T networks; none: the least
    // --inductor-q0, --capacitor-q0: real parts of constant Q at fo; none: lossless.
    std::optional<double> inductor_q0;
    std::optional<double> capacitor_q0;
    EvalFormat format = EvalFormat::text;
    std::string write_dir;  // --write DIR: each solution also as DIR/N.kvz; empty: none
};

// `kalvero match`: the band and what to print and write.
struct MatchArguments {
    double from_mhz = 0.0;  // --from
    double to_mhz = 0.0;    // --to
    long points = 51;       // --points
    EvalFormat format = EvalFormat::text;
    std::string write_path;  // --write OUT.kvz: the matched network; empty: none
};

// `kalvero twoport FILE.s2p --fo MHz`: the two-port file at fo, renormalised to --z0 (the
// file's reference without it), with the circles of --gain and --nf (dB) when given.
struct TwoPortArguments {
    std::string path;
    double fo_mhz = 0.0;
    std::optional<double> z0_ohm;
    std::optional<double> gain_db;
    std::optional<double> nf_db;
    EvalFormat format = EvalFormat::text;
};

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
    std::string network_path;  // eval, sweep, design, match: NET.kvz (design: may be empty)
    SweepRange sweep;          // sweep: --from, --to, --step
    SweepFormat sweep_format = SweepFormat::csv;
    EvalFormat eval_format = EvalFormat::text;  // eval: --format
    DesignArguments design;                     // design: its options
    MatchArguments match;                       // match: its options
    TwoPortArguments twoport;                   // twoport: its options
};

struct CommandLineError {
    std::string message;
};

// The arguments after the program name. "--opt VALUE" and "--opt=VALUE" both work.
[[nodiscard]] std::variant<CommandLine, CommandLineError> parse_command_line(
    std::span<const std::string_view> args);

[[nodiscard]] std::string usage_text();

}  // namespace kalvero
