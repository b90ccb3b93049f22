#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kalvero {

// The lines after a network file's 127 records: each a keyword, one blank and its values,
// written only when something needs them.
//   touchstone PATH   the Touchstone file a measured start follows, relative to the network
//                     file's directory; PATH runs to the end of the line
//   port 2            the start is port 2 of that two-port (port 1 is not written)
// A line without a known keyword is kept as read and written back unchanged. A bare name on
// the first of these lines, ending in .s1p, .s2p or .ts in any case, is the Touchstone file
// of a start saved before the keywords were written.
struct KeywordSection {
    std::optional<std::string> touchstone;
    int port = 1;
    std::vector<std::string> kept;
    // The first line (numbered as in the file, 128 on) whose known keyword has bad values;
    // such lines are dropped.
    std::optional<int> bad_line;
    friend bool operator==(const KeywordSection&, const KeywordSection&) = default;
};

inline constexpr int kFirstKeywordLine = 128;

// `lines` are the file's lines from 128 on, without their line ends.
[[nodiscard]] KeywordSection parse_keyword_section(std::span<const std::string> lines);

// The section's lines, each ended by CR LF: touchstone, port, then the kept lines; nothing
// for a section that holds nothing.
[[nodiscard]] std::string keyword_section_text(const KeywordSection& section);

}  // namespace kalvero
