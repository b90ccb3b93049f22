#include "files/network_file.h"

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

#include "chart/chart.h"
#include "common/numbers.h"
#include "common/regular_file.h"
#include "rf/rf.h"
#include "state.h"

namespace kalvero {
namespace {

// A network file is 127 short lines. A longer line is kept only this far, and a file is read
// only this far, so that no file can make the program take unbounded memory or time. The
// keyword lines after them hold file names, which may be longer.
constexpr std::size_t kMaxLineChars = 256;
constexpr std::size_t kMaxNameLineChars = 4096;
constexpr std::size_t kMaxFileBytes = 64 * 1024;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kStartKinds = "CIA";
constexpr std::string_view kStartUnits = "XBCL";
// The calculator operation of a text that is not one character: none of the six, so the
// calculator computes nothing, and a blank where the operation shows.
constexpr char kNoOperation = ' ';
constexpr int kMaxStartMode = 5;
constexpr int kMaxCharCode = 255;

// Every record of the file after the signature line, in file order: `v` is called once per
// line with the field that the line holds and the range the field allows. Writing and
// reading walk the same list, so the two can never disagree about the order.
template <class S, class Visitor>
void for_each_record(S& s, Visitor& v) {
    auto& net = s.net;
    auto& st = s.start;
    auto& calc = s.calc;
    v.number(net.fo_mhz);
    v.number(net.z0_ohm);
    v.count(net.element_count, 0, kMaxElements);
    v.choice(net.start_mode, 0, kMaxStartMode, StartMode::reflection);
    v.count(net.recompute_from, 0, kMaxElements);
    v.count(net.recompute_to, 0, kMaxElements);
    v.flag(net.readout_at_element);
    v.letter(st.start_unit, kStartUnits, char{0});
    v.number(st.start_entry_2);
    v.number(st.start_entry_1);
    v.number(st.start_shown_mag);
    v.number(st.start_shown_phase);
    v.letter(st.start_kind, kStartKinds, char{0});
    v.number(st.start_shown_2);
    v.number(st.start_shown_1);
    v.number(net.nodes[0].gamma_re);
    v.number(net.nodes[0].gamma_im);
    v.flag(net.nodes[0].locus_drawn);
    v.number(net.start_marker_x);
    v.number(net.start_marker_y);
    v.number(calc.first_term.part_a);
    v.number(calc.first_term.part_b);
    v.number(calc.second_term.part_a);
    v.number(calc.second_term.part_b);
    v.flag(calc.second_term.polar);
    v.flag(calc.first_term.polar);
    v.operation(calc.calc_operation);
    for (auto& e : net.elements) {
        v.number(e.x_or_zline);
        v.number(e.velocity_factor);
        v.number(e.loss_db_per_m);
    }
    for (auto& e : net.elements) {
        v.code(e.type);
        v.number(e.value);
        v.code(e.conn);
        for (auto& r : e.reserved) v.number(r);
    }
}

// Character fields may be plain chars or enums over char: both go through their code.
template <class Code>
int code_of(Code c) {
    return static_cast<unsigned char>(static_cast<char>(c));
}

template <class Letter>
char char_of(Letter c) {
    return static_cast<char>(c);
}

class Writer {
  public:
    void number(double v) { line(plain_number_text(v)); }
    void count(int v, int, int) { number(v); }
    template <class Choice>
    void choice(Choice v, int, int, Choice) {
        number(static_cast<int>(v));
    }
    template <class Flag>
    void flag(Flag f) {
        number(static_cast<double>(f));
    }
    template <class Letter>
    void letter(Letter c, std::string_view, Letter) {
        const char ch = char_of(c);
        line(ch == 0 ? std::string() : std::string(1, ch));
    }
    template <class Code>
    void code(Code c) {
        number(code_of(c));
    }
    void operation(char c) { letter(c, {}, c); }

    std::string text;

  private:
    void line(const std::string& content) {
        text += content;
        text += kLineEnd;
    }
};

// A file value taken to a whole number in lo..hi: rounded to the nearest (a half to the
// even neighbour), a value beyond either end goes to that end, NaN to lo.
int clamped_count(double v, int lo, int hi) {
    if (std::isnan(v)) return lo;
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    const int n = static_cast<int>(round_half_even(v));
    return n < lo ? lo : (n > hi ? hi : n);
}

// A rounded whole number in lo..hi, or nullopt for anything else.
std::optional<int> whole_in_range(double v, int lo, int hi) {
    const std::optional<int> n = round_to_int16(v);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
}

class Reader {
  public:
    explicit Reader(const NetworkFileLines& lines) : lines_(lines) {}

    void number(double& v) {
        if (const auto line = next()) v = number_line_value(*line);
    }
    void count(int& v, int lo, int hi) {
        if (const auto line = next()) v = clamped_count(number_line_value(*line), lo, hi);
    }
    // One of the enumerators lo..hi by its number, else `fallback`.
    template <class Choice>
    void choice(Choice& v, int lo, int hi, Choice fallback) {
        const auto line = next();
        if (!line) return;
        const std::optional<int> n = whole_in_range(number_line_value(*line), lo, hi);
        v = n ? static_cast<Choice>(*n) : fallback;
    }
    // Set exactly when the line reads 1.
    template <class Flag>
    void flag(Flag& f) {
        if (const auto line = next()) f = static_cast<Flag>(number_line_value(*line) == 1.0);
    }
    // One of the `allowed` characters, else `fallback`.
    template <class Letter>
    void letter(Letter& c, std::string_view allowed, Letter fallback) {
        const auto line = next();
        if (!line) return;
        const std::string text = text_line_value(*line);
        c = text.size() == 1 && allowed.find(text[0]) != std::string_view::npos
                ? static_cast<Letter>(text[0])
                : fallback;
    }
    // A character code 0 to 255 is kept as read, known or not; anything else is 0, the code
    // of an empty slot.
    template <class Code>
    void code(Code& c) {
        const auto line = next();
        if (!line) return;
        const std::optional<int> n = whole_in_range(number_line_value(*line), 0, kMaxCharCode);
        c = static_cast<Code>(static_cast<char>(static_cast<unsigned char>(n.value_or(0))));
    }

    // The calculator's operation: one character kept as read, one of the six or not (the
    // calculator then shows it and computes nothing).
    void operation(char& c) {
        const auto line = next();
        if (!line) return;
        const std::string text = text_line_value(*line);
        c = text.size() == 1 ? text[0] : kNoOperation;
    }

  private:
    // Line 1 is the signature; the records start at line 2.
    std::optional<std::string_view> next() {
        const std::size_t i = ++index_;
        if (i >= lines_.size()) return std::nullopt;
        return std::string_view(lines_[i]);
    }

    const NetworkFileLines& lines_;
    std::size_t index_ = 0;
};

bool is_blank(char c) { return c == ' '; }

std::string_view skip_blanks(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    return line.substr(i);
}

// The start marker is drawn and erased through whole 16-bit pixels. A stored position that
// has none (from a damaged file) is replaced by the position of node 0, where the load
// draws the marker, so that the next start entry erases the marker that is on the screen.
void keep_marker_position_usable(NetworkState& net) {
    if (round_to_int16(net.start_marker_x) && round_to_int16(net.start_marker_y)) return;
    const Complex at = gamma_to_viewport(net.node_gamma(0));
    net.start_marker_x = at.re;
    net.start_marker_y = at.im;
}

// The records of a working state whose start follows a Touchstone file, with that start
// as the fixed R + jX it has now: a reader of network files finds a start it knows.
void make_start_fixed(NetworkFileValues& v) {
    const Complex g = v.net.node_gamma(0);
    const rf::SeriesParallel sp = rf::series_parallel(g, v.net.z0_ohm);
    StartState& st = v.start;
    v.net.start_mode = StartMode::immittance;
    st.start_kind = 'I';
    st.start_unit = 'X';
    st.start_entry_1 = sp.r;
    st.start_entry_2 = sp.x;
    st.start_shown_1 = nudge_for_display(sp.r);
    st.start_shown_2 = nudge_for_display(sp.x);
    st.start_shown_mag = std::hypot(g.re, g.im);
    st.start_shown_phase = std::atan2(g.im, g.re) * kDegreesPerRadian;
}

std::unique_ptr<NetworkFileValues> with_fixed_start(const State& s) {
    auto r = std::make_unique<NetworkFileValues>(NetworkFileValues{s.net, s.start, s.calc});
    make_start_fixed(*r);
    return r;
}

// The directory a network file's names are relative to: "." for a bare file name.
std::filesystem::path directory_of(const std::string& network_path) {
    const std::filesystem::path dir = std::filesystem::path(network_path).parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

// The signature line and the 127 records of a working state or of values held apart.
template <class Values>
std::string records_text(const Values& values) {
    Writer w;
    w.text += kFileSignature;
    w.text += kLineEnd;
    for_each_record(values, w);
    return w.text;
}

// A lossy line for each lossy element of slots 1 to 8.
void add_lossy_lines(const NetworkState& net, KeywordSection& section) {
    for (int k = 1; k <= kMaxElements; ++k) {
        const Element& e = net.elements[static_cast<std::size_t>(k)];
        if (is_lossy(e)) section.lossy.push_back({0, k, e.q0, e.q0_f0_mhz, e.loss_law});
    }
}

}  // namespace

std::string network_file_text(const State& s) {
    if (s.net.start_mode == StartMode::measured) return records_text(*with_fixed_start(s));
    return records_text(s);
}

std::string touchstone_name(const std::string& start_file, const std::string& network_path) {
    namespace fs = std::filesystem;
    std::error_code base_error, file_error;
    const fs::path base = fs::absolute(directory_of(network_path), base_error).lexically_normal();
    const fs::path file = fs::absolute(start_file, file_error).lexically_normal();
    if (base_error || file_error) return start_file;
    const fs::path name = file.lexically_relative(base);
    return name.empty() ? file.generic_string() : name.generic_string();
}

namespace {

// The keyword section a save writes for a network at `network_path`.
std::string saved_keyword_section_text(const NetworkState& net, const StartState& start,
                                       const std::string& network_path) {
    KeywordSection section;
    if (net.start_mode == StartMode::measured) {
        section.touchstone = touchstone_name(start.start_file, network_path);
        section.port = start.start_port;
    }
    add_lossy_lines(net, section);
    section.kept = net.kept_file_lines;
    return keyword_section_text(section);
}

}  // namespace

std::string keyword_section_text(const State& s, const std::string& network_path) {
    return saved_keyword_section_text(s.net, s.start, network_path);
}

KeywordSection keyword_section(const NetworkFileLines& lines) {
    const auto first = static_cast<std::size_t>(kFirstKeywordLine - 1);
    if (lines.size() <= first) return {};
    return parse_keyword_section(std::span(lines).subspan(first));
}

void take_lossy_lines(NetworkState& net, KeywordSection& section) {
    for (Element& e : net.elements) {
        e.q0 = 0.0;
        e.q0_f0_mhz = 0.0;
        e.loss_law = LossLaw::lossless;
    }
    for (const LossyLine& l : section.lossy) {
        Element& e = net.elements[static_cast<std::size_t>(l.element)];
        if (!law_fits(l.law, e.type)) {
            if (!section.bad_line || l.line < *section.bad_line) section.bad_line = l.line;
            continue;
        }
        e.q0 = l.q0;
        e.q0_f0_mhz = l.f0_mhz;
        e.loss_law = l.law;
    }
}

std::optional<std::string> measured_start_path(const KeywordSection& section,
                                               const std::string& network_path) {
    if (!section.touchstone) return std::nullopt;
    const std::filesystem::path dir = std::filesystem::path(network_path).parent_path();
    return (dir / *section.touchstone).lexically_normal().string();
}

NetworkFileLines split_network_file(std::string_view bytes) {
    NetworkFileLines lines;
    std::size_t i = 0;
    const std::size_t n = bytes.size() < kMaxFileBytes ? bytes.size() : kMaxFileBytes;
    while (i < n) {
        const std::size_t limit = lines.size() < static_cast<std::size_t>(kNetworkFileLines)
                                      ? kMaxLineChars
                                      : kMaxNameLineChars;
        std::string line;
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n') {
            if (line.size() < limit) line.push_back(bytes[i]);
            ++i;
        }
        if (i < n && bytes[i] == '\r') ++i;
        if (i < n && bytes[i] == '\n') ++i;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<NetworkFileLines> read_network_file(const std::string& path) {
    // Only a regular file counts as a network file; a named pipe is never waited for.
    const std::optional<std::string> bytes = read_regular_file(path, kMaxFileBytes);
    if (!bytes) return std::nullopt;
    return split_network_file(*bytes);
}

double number_line_value(std::string_view line) {
    const std::string_view rest = skip_blanks(line);
    std::size_t end = 0;
    while (end < rest.size() && !is_blank(rest[end]) && rest[end] != ',') ++end;
    return read_number(rest.substr(0, end));
}

std::string text_line_value(std::string_view line) {
    const std::string_view rest = skip_blanks(line);
    if (!rest.empty() && rest[0] == '"') {
        const std::string_view quoted = rest.substr(1);
        return std::string(quoted.substr(0, quoted.find('"')));
    }
    return std::string(rest.substr(0, rest.find(',')));
}

bool has_file_signature(const NetworkFileLines& lines) {
    return !lines.empty() && text_line_value(lines[0]) == kFileSignature;
}

void take_network_file_values(State& s, const NetworkFileLines& lines) {
    Reader r(lines);
    for_each_record(s, r);
    keep_marker_position_usable(s.net);
}

NetworkFileValues network_file_values(const NetworkFileLines& lines) {
    NetworkFileValues values;
    Reader r(lines);
    for_each_record(values, r);
    keep_marker_position_usable(values.net);
    return values;
}

std::optional<FollowedStart> follow_saved_measured_start(NetworkState& net, StartState& start,
                                                         const KeywordSection& section,
                                                         const std::string& network_path) {
    if (net.start_mode != StartMode::immittance) return std::nullopt;
    std::optional<std::string> path = measured_start_path(section, network_path);
    if (!path) return std::nullopt;
    std::variant<rf::MeasuredLoad, MeasuredFileFault> read =
        read_measured_file(*path, section.port);
    if (auto* fault = std::get_if<MeasuredFileFault>(&read))
        return FollowedStart{std::move(*path), *fault};
    take_measured_start(net, start, *path, std::get<rf::MeasuredLoad>(std::move(read)),
                        section.port);
    return FollowedStart{std::move(*path), std::nullopt};
}

std::string network_file_text(const NetworkFileValues& values) {
    // Real parts ride in the keyword section after the 127 lines, as a save writes them.
    KeywordSection section;
    add_lossy_lines(values.net, section);
    return records_text(values) + keyword_section_text(section);
}

std::string network_file_text(const NetworkFileValues& values, const std::string& network_path) {
    std::string records;
    if (values.net.start_mode == StartMode::measured) {
        auto fixed = std::make_unique<NetworkFileValues>(values);
        make_start_fixed(*fixed);
        records = records_text(*fixed);
    } else {
        records = records_text(values);
    }
    return records + saved_keyword_section_text(values.net, values.start, network_path);
}

}  // namespace kalvero
