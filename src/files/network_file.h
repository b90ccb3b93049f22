#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator_state.h"
#include "entry/entry_state.h"
#include "entry/measured_start.h"
#include "files/keyword_section.h"
#include "network/network_state.h"

namespace kalvero {

struct State;

inline constexpr int kNetworkFileLines = 127;
inline constexpr std::string_view kFileSignature = "P.LANVIRE";

// The working state as the 127 lines of a network file, each ended by CR LF. A start that
// follows a Touchstone file is written as the fixed R + jX it has at the current fo.
[[nodiscard]] std::string network_file_text(const State& s);

// The keyword section after the records (files/keyword_section.h) for the working state
// saved at `network_path`: a measured start's file relative to that file's directory, its
// port, a lossy line for each lossy element of slots 1 to 8, and the lines a load kept.
// Empty when nothing needs it.
[[nodiscard]] std::string keyword_section_text(const State& s, const std::string& network_path);

// The name a measured start's file `start_file` is saved under in a network file at
// `network_path`: relative to that file's directory (the current one when it has none).
[[nodiscard]] std::string touchstone_name(const std::string& start_file,
                                          const std::string& network_path);

// The lines of a network file, without their line ends (CR LF, LF or CR).
using NetworkFileLines = std::vector<std::string>;
[[nodiscard]] NetworkFileLines split_network_file(std::string_view bytes);
// nullopt when `path` cannot be opened as a regular file for reading.
[[nodiscard]] std::optional<NetworkFileLines> read_network_file(const std::string& path);

// What one line reads as: a number line's leading number (0 without one), a text line's
// text (up to a comma, or between double quotes).
[[nodiscard]] double number_line_value(std::string_view line);
[[nodiscard]] std::string text_line_value(std::string_view line);

[[nodiscard]] bool has_file_signature(const NetworkFileLines& lines);

// The keyword section of a file's lines: lines 128 on.
[[nodiscard]] KeywordSection keyword_section(const NetworkFileLines& lines);

// The section's lossy lines into the elements they name, every other element lossless: a
// line whose law does not fit its element's type (an element that is no L or C fits none) is
// dropped, and section.bad_line becomes the first of the section's bad lines.
void take_lossy_lines(NetworkState& net, KeywordSection& section);

// The Touchstone file the section names, as a path from the current directory; nullopt when
// it names none.
[[nodiscard]] std::optional<std::string> measured_start_path(const KeywordSection& section,
                                                             const std::string& network_path);

// A fixed start saved from a Touchstone file (the section names it) follows that file again,
// at the port the section gives. nullopt when there is no such start; else the file's path
// and, when it could not be taken (the fixed start then stays), why.
struct FollowedStart {
    std::string path;
    std::optional<MeasuredFileFault> fault;
};
[[nodiscard]] std::optional<FollowedStart> follow_saved_measured_start(
    NetworkState& net, StartState& start, const KeywordSection& section,
    const std::string& network_path);

// Lines 2 to 127 into the working state. A line the file does not have leaves its value as
// it was. Every value that becomes a count, a flag, a code or a letter is brought into its
// range first, so that no file can put the state out of bounds.
void take_network_file_values(State& s, const NetworkFileLines& lines);

// What lines 2 to 127 hold, read without a running program: the values a load takes, over a
// fresh network (no elements, no start, Z0 0, fo 1), brought into range alike.
struct NetworkFileValues {
    NetworkState net;
    StartState start;
    CalculatorState calc;
};
[[nodiscard]] NetworkFileValues network_file_values(const NetworkFileLines& lines);

// The 127 lines of values held without a running program (a network the command line puts
// together), as network_file_text writes a working state's; their start is fixed or follows
// fo (a Touchstone file's start is the caller's to make fixed first).
[[nodiscard]] std::string network_file_text(const NetworkFileValues& values);

// The same for a file to be written at `network_path`, as a save writes it: a start that
// follows a Touchstone file is written as the fixed start it has now, with the Touchstone
// file named relative to that path in the keyword section; the kept keyword lines ride along.
[[nodiscard]] std::string network_file_text(const NetworkFileValues& values,
                                            const std::string& network_path);

}  // namespace kalvero
