#include "files/keyword_section.h"

#include <cctype>
#include <string_view>

namespace kalvero {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTouchstone = "touchstone";
constexpr std::string_view kPort = "port";

bool ends_with_folded(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != end[i]) return false;
    return true;
}

bool touchstone_name(std::string_view line) {
    return ends_with_folded(line, ".s1p") || ends_with_folded(line, ".s2p") ||
           ends_with_folded(line, ".ts");
}

}  // namespace

KeywordSection parse_keyword_section(std::span<const std::string> lines) {
    KeywordSection out;
    bool port_seen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int number = kFirstKeywordLine + static_cast<int>(i);
        const std::size_t blank = line.find(' ');
        const std::string_view keyword = std::string_view(line).substr(0, blank);
        const std::string_view values = blank == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(line).substr(blank + 1);
        bool good = true;
        if (keyword == kTouchstone) {
            good = !values.empty() && !out.touchstone;
            if (good) out.touchstone = std::string(values);
        } else if (keyword == kPort) {
            good = (values == "1" || values == "2") && !port_seen;
            if (good) out.port = values == "2" ? 2 : 1;
            port_seen = port_seen || good;
        } else if (i == 0 && touchstone_name(line)) {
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
    if (section.touchstone && section.port == 2) line(kPort, "2");
    for (const std::string& kept : section.kept) {
        out += kept;
        out += kLineEnd;
    }
    return out;
}

}  // namespace kalvero
