#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

struct State;

inline constexpr int kNetworkFileLines = 127;
inline constexpr std::string_view kFileSignature = "P.LANVIRE";

// The working state as the 127 lines of a network file, each ended by CR LF.
[[nodiscard]] std::string network_file_text(const State& s);

// The lines of a network file, without their line ends (CR LF, LF or CR); at most 127.
using NetworkFileLines = std::vector<std::string>;
[[nodiscard]] NetworkFileLines split_network_file(std::string_view bytes);
// nullopt when `path` cannot be opened as a regular file for reading.
[[nodiscard]] std::optional<NetworkFileLines> read_network_file(const std::string& path);

// What one line reads as: a number line's leading number (0 without one), a text line's
// text (up to a comma, or between double quotes).
[[nodiscard]] double number_line_value(std::string_view line);
[[nodiscard]] std::string text_line_value(std::string_view line);

[[nodiscard]] bool has_file_signature(const NetworkFileLines& lines);

// Lines 2 to 127 into the working state. A line the file does not have leaves its value as
// it was. Every value that becomes a count, a flag, a code or a letter is brought into its
// range first, so that no file can put the state out of bounds.
void take_network_file_values(State& s, const NetworkFileLines& lines);

}  // namespace kalvero
