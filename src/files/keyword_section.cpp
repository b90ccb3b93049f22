/*
 * Turns the keyword lines that follow a network file's records into a KeywordSection and writes
 * such a section back as text. Parsing goes line by line: the text before the first blank picks
 * the rule, and the rule checks the rest against what earlier lines already set. A rejected line
 * leaves the section's values alone, and parsing goes on. Writing uses a fixed order, so a section
 * read from mixed lines comes back regrouped, without its rejected lines.
 */
#include "files/keyword_section.h"

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"

namespace kalvero {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTouchstone = "touchstone";
constexpr std::string_view kPort = "port";
constexpr std::string_view kLossy = "lossy";

// `end` must be lower case, since only the text's own characters are folded.
bool ends_with_folded(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    // The cast to unsigned char is needed because tolower is undefined for a negative char.
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != end[i]) return false;
    return true;
}

bool touchstone_name(std::string_view line) {
    return ends_with_folded(line, ".s1p") || ends_with_folded(line, ".s2p") ||
           ends_with_folded(line, ".ts");
}

// The values between blanks.
std::vector<std::string_view> words(std::string_view values) {
    // The views point into the caller's text and must not outlive it. Runs of blanks count as one
    // separator, so " 2  150 " gives "2" and "150"; a tab does not separate.
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t start = values.find_first_not_of(' ');
        if (start == std::string_view::npos) return out;
        values = values.substr(start);
        const std::size_t blank = values.find(' ');
        out.push_back(values.substr(0, blank));
        if (blank == std::string_view::npos) return out;
        values = values.substr(blank);
    }
}

// A number as the records write it, without the blanks around it.
std::string number_word(double v) {
    const std::string text = plain_number_text(v);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return text;
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A word that is a finite number and nothing else.
std::optional<double> whole_number(std::string_view word) {
    // Whole refers to the word, not the value: 1.5 passes, while 1.5x fails because the number
    // read is shorter than the word.
    const NumberRead n = read_number_prefix(word);
    if (n.length == 0 || n.length != word.size() || !std::isfinite(n.value)) return std::nullopt;
    return n.value;
}

// K Q0 F0 LAW, each as the section says; none for anything else.
std::optional<LossyLine> lossy_line(std::string_view values, int number) {
    const std::vector<std::string_view> w = words(values);
    if (w.size() != 4) return std::nullopt;
    const std::optional<double> k = whole_number(w[0]);
    const std::optional<double> q0 = whole_number(w[1]);
    const std::optional<double> f0 = whole_number(w[2]);
    const std::optional<LossLaw> law = loss_law_named(w[3]);
    if (!k || !q0 || !f0 || !law) return std::nullopt;
    // The range is checked before the cast to int below, and take_lossy_lines uses the result as
    // an index without checking it again. 2.5 is refused, not rounded.
    if (!(*k >= 1 && *k <= kMaxElements) || *k != std::floor(*k)) return std::nullopt;
    if (!(*q0 > 0)) return std::nullopt;
    if (*law != LossLaw::constant_q && !(*f0 > 0)) return std::nullopt;
    return LossyLine{number, static_cast<int>(*k), *q0, *f0, *law};
}

// Only accepted lines are in the list, so a rejected line for element 3 does not block a later
// good one.
bool names_element(const std::vector<LossyLine>& lines, int element) {
    for (const LossyLine& l : lines)
        if (l.element == element) return true;
    return false;
}

}  // namespace

KeywordSection parse_keyword_section(std::span<const std::string> lines) {
    KeywordSection out;
    bool port_seen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int number = kFirstKeywordLine + static_cast<int>(i);
        const std::size_t blank = line.find(' ');
        // Without a blank the whole line is the keyword and the values are empty, so a lone
        // "touchstone" is a bad line.
        const std::string_view keyword = std::string_view(line).substr(0, blank);
        const std::string_view values = blank == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(line).substr(blank + 1);
        bool good = true;
        if (keyword == kTouchstone) {
            good = !values.empty() && !out.touchstone;
            if (good) out.touchstone = std::string(values);
        } else if (keyword == kPort) {
            // The first good port line wins. "port 3" followed by "port 2" gives port 2, with the
            // first line reported as bad.
            good = (values == "1" || values == "2") && !port_seen;
            if (good) out.port = values == "2" ? 2 : 1;
            port_seen = port_seen || good;
        } else if (keyword == kLossy) {
            const std::optional<LossyLine> lossy = lossy_line(values, number);
            good = lossy && !names_element(out.lossy, lossy->element);
            if (good) out.lossy.push_back(*lossy);
        } else if (i == 0 && touchstone_name(line)) {
            // The whole line is taken, blanks included. A touchstone line after it is then a
            // duplicate and bad.
            out.touchstone = line;
        } else {
            out.kept.push_back(line);
        }
        if (!good && !out.bad_line) out.bad_line = number;
    }
    return out;
}

std::string keyword_section_text(const KeywordSection& section) {
    std::string out;
    const auto line = [&out](std::string_view keyword, std::string_view values) {
        out += keyword;
        out += ' ';
        out += values;
        out += kLineEnd;
    };
    if (section.touchstone) line(kTouchstone, *section.touchstone);
    // A port has meaning only with a file, so port 2 without one is not written.
    if (section.touchstone && section.port == 2) line(kPort, "2");
    for (const LossyLine& l : section.lossy)
        line(kLossy, std::to_string(l.element) + ' ' + number_word(l.q0) + ' ' +
                         number_word(l.f0_mhz) + ' ' + loss_law_name(l.law));
    for (const std::string& kept : section.kept) {
        out += kept;
        out += kLineEnd;
    }
    return out;
}

}  // namespace kalvero
