#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rf/element.h"

namespace kalvero {

// One `lossy` line as read: an element's quality factor, its reference frequency and law.
struct LossyLine {
    int line = 0;     // numbered as in the file
    int element = 0;  // 1..kMaxElements
    double q0 = 0.0;
    double f0_mhz = 0.0;
    LossLaw law = LossLaw::lossless;
    friend bool operator==(const LossyLine&, const LossyLine&) = default;
};

// The lines after a network file's 127 records: each a keyword, one blank and its values,
// written only when something needs them.
//   touchstone PATH   the Touchstone file a measured start follows, relative to the network
//                     file's directory; PATH runs to the end of the line
//   port 2            the start is port 2 of that two-port (port 1 is not written)
//   lossy K Q0 F0 LAW element K (1 to 8) has the quality factor Q0 (above 0) at F0 MHz (a
//                     number; above 0 for every law but constant-q) by LAW (loss_law_name);
//                     one line per lossy element, in element order; its values are the
//                     words between blanks, so that numbers with the blanks the records
//                     write around them read too
// A line without a known keyword is kept as read and written back unchanged. A bare name on
// the first of these lines, ending in .s1p, .s2p or .ts in any case, is the Touchstone file
// of a start saved before the keywords were written.
struct KeywordSection {
    std::optional<std::string> touchstone;
    int port = 1;
    // In file order; a second line for an element already named is a bad line. Whether the
    // element can carry the law is for the network to say (take_lossy_lines).
    std::vector<LossyLine> lossy;
    std::vector<std::string> kept;
    // The first line (numbered as in the file, 128 on) whose known keyword has bad values;
    // such lines are dropped.
    std::optional<int> bad_line;
    friend bool operator==(const KeywordSection&, const KeywordSection&) = default;
};

inline constexpr int kFirstKeywordLine = 128;

// `lines` are the file's lines from 128 on, without their line ends.
[[nodiscard]] KeywordSection parse_keyword_section(std::span<const std::string> lines);

// The section's lines, each ended by CR LF: touchstone, port, lossy, then the kept lines
// (a lossy line's numbers as the records write them, its `line` unused); nothing
// for a section that holds nothing.
[[nodiscard]] std::string keyword_section_text(const KeywordSection& section);

}  // namespace kalvero
