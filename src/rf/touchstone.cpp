#include "rf/touchstone.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>
#include <system_error>

#include "rf/frequency_position.h"
#include "rf/rf.h"

namespace kalvero::rf {
namespace {

// Angles in a file are degrees of the true circle, not of the chart's own pi.
constexpr double kFileDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr std::size_t kTwoPortValues = 9;       // frequency and four pairs
constexpr std::size_t kTriangleValues = 7;      // a two-port's lower or upper triangle: 3 pairs
constexpr std::size_t kOnePortValues = 3;       // frequency and one pair
constexpr std::size_t kTwoPortNoiseValues = 5;  // frequency and four noise values

using Cx = std::complex<double>;

enum class Unit { hz, khz, mhz, ghz };
using Parameter = TwoPortParameter;
enum class Format { db, ma, ri };
enum class MatrixFormat { full, lower, upper };

// The option line's fields; each one the line leaves out keeps its default, "GHz S MA R 50".
struct Options {
    Unit unit = Unit::ghz;
    Parameter parameter = Parameter::s;
    Format format = Format::ma;
    double reference_ohm = 50.0;
};

// A frequency of the file's unit in MHz. Hz and kHz are divided by their exact power of
// ten, so that 1000000 Hz is exactly 1 MHz.
double to_mhz(double v, Unit unit) {
    switch (unit) {
        case Unit::hz:
            return v / 1e6;
        case Unit::khz:
            return v / 1e3;
        case Unit::mhz:
            return v;
        case Unit::ghz:
            return v * 1e3;
    }
    return v;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view t) {
    while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && is_blank(t.back())) t.remove_suffix(1);
    return t;
}

std::vector<std::string_view> tokens(std::string_view t) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && is_blank(t[i])) ++i;
        const std::size_t start = i;
        while (i < t.size() && !is_blank(t[i])) ++i;
        if (i > start) out.push_back(t.substr(start, i - start));
    }
    return out;
}

// Lower case with every run of blanks as one space: "Number  of PORTS" -> "number of ports".
std::string folded(std::string_view t) {
    std::string out;
    for (const std::string_view word : tokens(t)) {
        if (!out.empty()) out += ' ';
        for (const char c : word)
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A whole token as a finite number ("+1.5e3", "-.25"); nullopt for anything else.
std::optional<double> number(std::string_view token) {
    if (token.starts_with('+')) token.remove_prefix(1);
    if (token.empty() || token.front() == '+') return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A whole token as a count: digits only, 1 to a billion.
std::optional<long> count(std::string_view token) {
    long v = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec != std::errc() || end != token.data() + token.size() || v < 1 || v > 1000000000)
        return std::nullopt;
    return v;
}

std::optional<double> reference_value(std::string_view token) {
    const std::optional<double> r = number(token);
    if (!r || !(*r > 0.0)) return std::nullopt;
    return r;
}

// A reference given as a complex number, "(50+50j)": a resistance is all a port here may have.
bool complex_number(std::string_view token) {
    return token.starts_with('(') || token.find_first_of("jJ") != std::string_view::npos;
}

// The fields after "#", in any order and any case. The fault of the first field that is none
// of them.
std::optional<TouchstoneFault> read_options(std::string_view fields, Options& o) {
    const std::vector<std::string_view> words = tokens(fields);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string w = folded(words[i]);
        if (w == "hz")
            o.unit = Unit::hz;
        else if (w == "khz")
            o.unit = Unit::khz;
        else if (w == "mhz")
            o.unit = Unit::mhz;
        else if (w == "ghz")
            o.unit = Unit::ghz;
        else if (w == "s")
            o.parameter = Parameter::s;
        else if (w == "y")
            o.parameter = Parameter::y;
        else if (w == "z")
            o.parameter = Parameter::z;
        else if (w == "h")
            o.parameter = Parameter::h;
        else if (w == "g")
            o.parameter = Parameter::g;
        else if (w == "db")
            o.format = Format::db;
        else if (w == "ma")
            o.format = Format::ma;
        else if (w == "ri")
            o.format = Format::ri;
        else if (w == "r" && i + 1 < words.size()) {
            const std::string_view value = words[++i];
            const std::optional<double> r = reference_value(value);
            if (!r)
                return complex_number(value) ? TouchstoneFault::complex_reference
                                             : TouchstoneFault::option_line;
            o.reference_ohm = *r;
        } else {
            return TouchstoneFault::option_line;
        }
    }
    return std::nullopt;
}

Complex polar(double magnitude, double angle_deg) {
    const double a = angle_deg / kFileDegreesPerRadian;
    return {magnitude * std::cos(a), magnitude * std::sin(a)};
}

Cx cx(Complex c) { return {c.re, c.im}; }
Complex from_cx(Cx c) { return {c.real(), c.imag()}; }

// The input reflection of port 1 or 2 of a two-port, the other port terminated in its
// reference, from its normalised impedance matrix (z11, z22 and the product z12 z21):
// S = (z - 1)(z + 1)^-1.
Cx reflection_of_z(Cx z11, Cx z22, Cx z12_z21, int port) {
    const Cx one(1.0, 0.0);
    const Cx det = (z11 + one) * (z22 + one) - z12_z21;
    const Cx num = (port == 1 ? (z11 - one) * (z22 + one) : (z22 - one) * (z11 + one)) - z12_z21;
    return num / det;
}

// The same from the normalised admittance matrix: S = (1 - y)(1 + y)^-1.
Cx reflection_of_y(Cx y11, Cx y22, Cx y12_y21, int port) {
    const Cx one(1.0, 0.0);
    const Cx det = (one + y11) * (one + y22) - y12_y21;
    const Cx num = (port == 1 ? (one - y11) * (one + y22) : (one - y22) * (one + y11)) + y12_y21;
    return num / det;
}

class Parser {
  public:
    explicit Parser(int port, bool whole = false) : port_(port), whole_(whole) {}
    TouchstoneResult run(std::string_view text);
    // After a run in whole mode: the two-port at port 1's reference.
    [[nodiscard]] TwoPortData two_port() &&;

  private:
    std::optional<TouchstoneError> line(std::string_view raw);
    std::optional<TouchstoneError> content_line(std::string_view content);
    std::optional<TouchstoneError> comment(std::string_view text);
    std::optional<TouchstoneError> keyword(std::string_view content);
    std::optional<TouchstoneError> references(const std::vector<std::string_view>& values);
    std::optional<TouchstoneError> data(std::string_view content);
    std::optional<TouchstoneError> noise_line(const std::vector<std::string_view>& words);
    std::optional<TouchstoneError> end_of_file();
    [[nodiscard]] TouchstoneError fault(TouchstoneFault f) const { return {line_, f}; }
    // The reference resistance of port 1 or 2.
    [[nodiscard]] double reference_ohm(int port) const {
        if (references_.empty()) return options_.reference_ohm;
        return references_[references_.size() == 1 ? 0 : static_cast<std::size_t>(port - 1)];
    }
    [[nodiscard]] Complex pair(double a, double b) const {
        if (options_.format == Format::ma) return polar(a, b);
        if (options_.format == Format::db) return polar(std::pow(10.0, a / 20.0), b);
        return {a, b};
    }
    [[nodiscard]] Complex two_port_gamma(const double* v, std::size_t count) const;
    [[nodiscard]] SMatrix two_port_s(const double* v, std::size_t count) const;

    const int port_;    // the port a two-port is read at: 1 or 2
    const bool whole_;  // the whole two-port is read, its noise data too
    std::vector<TwoPortPoint> matrices_;
    std::vector<NoisePoint> noise_points_;
    std::optional<long> noise_frequencies_;
    bool order_12_21_ = false;  // version 2: N11 N12 N21 N22 (else N11 N21 N12 N22)
    int line_ = 0;
    bool first_ = true;  // no line with content yet
    bool version2_ = false;
    bool options_fixed_ = false;  // the first option line, or the first data, has been seen
    Options options_;
    MeasuredLoad load_;
    int ports_ = 0;       // 0 until [Number of Ports] or the first data line says
    bool noise_ = false;  // a two-port's noise data: read past, not used
    // Port impedances of a file whose data are not renormalised, one per point so far.
    bool not_renormalised_ = false;
    std::vector<Complex> port_impedances_;
    // Version 2 only.
    std::optional<long> frequencies_;
    std::vector<double> references_;
    MatrixFormat matrix_format_ = MatrixFormat::full;
    int reference_line_ = 0;  // [Reference] without its values, which the next line holds
    bool in_information_ = false;
    bool in_network_data_ = false;
    bool ended_ = false;
};

TouchstoneResult Parser::run(std::string_view text) {
    // Lines end at LF, CR LF or a lone CR.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        ++line_;
        if (const auto e = line(text.substr(i, end - i))) return *e;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        i = end + 1;
    }
    if (const auto e = end_of_file()) return *e;
    load_.reference_ohm = reference_ohm(port_);
    load_.ports = ports_;
    if (not_renormalised_) load_.port_impedance_ohm = std::move(port_impedances_);
    return std::move(load_);
}

std::optional<TouchstoneError> Parser::line(std::string_view raw) {
    const std::size_t bang = raw.find('!');
    if (const auto e = content_line(trim(raw.substr(0, bang)))) return e;
    if (bang == std::string_view::npos) return std::nullopt;
    return comment(raw.substr(bang + 1));
}

// The comment that says the data are not renormalised, before the first point, and then
// "Port Impedance" and the real and imaginary part of each port's impedance after each
// point. Without the first, the second mean nothing here and are not read.
std::optional<TouchstoneError> Parser::comment(std::string_view text) {
    std::string words(text);
    for (char& c : words)
        if (c == '!') c = ' ';
    const std::string f = folded(words);
    if (load_.points.empty() && (f.find("not renormalized") != std::string::npos ||
                                 f.find("not renormalised") != std::string::npos))
        not_renormalised_ = true;
    if (!not_renormalised_ || !f.starts_with("port impedance") ||
        options_.parameter != Parameter::s || load_.points.empty())
        return std::nullopt;
    if (whole_) return fault(TouchstoneFault::complex_reference);
    const std::vector<std::string_view> values = tokens(words);
    // "port", "impedance", then a pair for each port.
    const auto expected = static_cast<std::size_t>(2 + 2 * ports_);
    if (values.size() != expected || port_impedances_.size() + 1 != load_.points.size())
        return fault(TouchstoneFault::port_impedance);
    const std::size_t at = 2 + 2 * static_cast<std::size_t>(ports_ == 1 ? 0 : port_ - 1);
    const std::optional<double> re = number(values[at]);
    const std::optional<double> im = number(values[at + 1]);
    if (!re || !im || !(*re > 0.0)) return fault(TouchstoneFault::port_impedance);
    port_impedances_.push_back({*re, *im});
    return std::nullopt;
}

std::optional<TouchstoneError> Parser::content_line(std::string_view content) {
    if (content.empty()) return std::nullopt;
    const bool first = first_;
    first_ = false;
    if (in_information_) {
        if (content.front() == '[' &&
            folded(content.substr(1, content.find(']') - 1)) == "end information")
            in_information_ = false;
        return std::nullopt;
    }
    if (ended_) return fault(TouchstoneFault::unexpected_line);
    if (first && content.front() == '[') {
        const std::size_t close = content.find(']');
        if (close != std::string_view::npos && folded(content.substr(1, close - 1)) == "version") {
            const std::string_view v = trim(content.substr(close + 1));
            if (v.empty() || v.front() != '2') return fault(TouchstoneFault::version);
            version2_ = true;
            return std::nullopt;
        }
    }
    if (reference_line_ != 0) {
        reference_line_ = 0;
        return references(tokens(content));
    }
    if (content.front() == '#') {
        // Only the first option line counts, and only before the data.
        if (options_fixed_) return std::nullopt;
        options_fixed_ = true;
        if (const auto f = read_options(content.substr(1), options_)) return fault(*f);
        return std::nullopt;
    }
    if (content.front() == '[') return keyword(content);
    return data(content);
}

// [Reference]: one resistance for every port, or one for each port of a two-port.
std::optional<TouchstoneError> Parser::references(const std::vector<std::string_view>& values) {
    if (values.empty() || values.size() > 2 || (values.size() == 2 && ports_ != 2))
        return fault(TouchstoneFault::reference);
    references_.clear();
    for (const std::string_view v : values) {
        const std::optional<double> r = reference_value(v);
        if (!r)
            return fault(complex_number(v) ? TouchstoneFault::complex_reference
                                           : TouchstoneFault::reference);
        references_.push_back(*r);
    }
    return std::nullopt;
}

std::optional<TouchstoneError> Parser::keyword(std::string_view content) {
    const std::size_t close = content.find(']');
    if (!version2_ || close == std::string_view::npos) return fault(TouchstoneFault::keyword);
    const std::string name = folded(content.substr(1, close - 1));
    const std::vector<std::string_view> values = tokens(content.substr(close + 1));
    const std::optional<std::string_view> value =
        values.size() == 1 ? std::optional(values[0]) : std::nullopt;

    if (name == "end") {
        if (!in_network_data_ || !values.empty()) return fault(TouchstoneFault::unexpected_line);
        if (static_cast<long>(load_.points.size()) != *frequencies_)
            return fault(TouchstoneFault::frequency_count);
        if (whole_ && noise_ &&
            (noise_points_.empty() ||
             static_cast<long>(noise_points_.size()) != *noise_frequencies_))
            return fault(TouchstoneFault::frequency_count);
        ended_ = true;
        return std::nullopt;
    }
    // A two-port may carry noise data, after its network data and before [End].
    if (ports_ == 2 && name == "noise data" && in_network_data_ && !noise_) {
        if (static_cast<long>(load_.points.size()) != *frequencies_)
            return fault(TouchstoneFault::frequency_count);
        if (whole_ && !noise_frequencies_) return fault(TouchstoneFault::missing_keyword);
        noise_ = true;
        return std::nullopt;
    }
    if (ports_ == 2 && name == "number of noise frequencies" && !in_network_data_) {
        noise_frequencies_ = value ? count(*value) : std::nullopt;
        if (whole_ && !noise_frequencies_) return fault(TouchstoneFault::keyword);
        return std::nullopt;
    }
    if (name == "noise data" || name == "number of noise frequencies" || name == "mixed-mode order")
        return fault(TouchstoneFault::not_one_port);
    // The header keywords come before the data.
    if (in_network_data_) return fault(TouchstoneFault::keyword);
    if (name == "number of ports") {
        const std::optional<long> n = value ? count(*value) : std::nullopt;
        if (!n) return fault(TouchstoneFault::keyword);
        if (*n > 2) return fault(TouchstoneFault::not_one_port);
        if (*n == 1 && whole_) return fault(TouchstoneFault::not_two_port);
        if (*n == 1 && port_ != 1) return fault(TouchstoneFault::no_port);
        ports_ = static_cast<int>(*n);
    } else if (name == "number of frequencies") {
        frequencies_ = value ? count(*value) : std::nullopt;
        if (!frequencies_) return fault(TouchstoneFault::keyword);
    } else if (name == "reference") {
        if (values.empty()) {
            reference_line_ = line_;
            return std::nullopt;
        }
        return references(values);
    } else if (name == "matrix format") {
        const std::string f = value ? folded(*value) : std::string();
        matrix_format_ = f == "lower"   ? MatrixFormat::lower
                         : f == "upper" ? MatrixFormat::upper
                                        : MatrixFormat::full;
    } else if (name == "two-port data order") {
        // S11 and S22 come first and last in either order; the whole two-port needs it.
        order_12_21_ = value && folded(*value) == "12_21";
    } else if (name == "begin information") {
        in_information_ = true;
    } else if (name == "network data") {
        if (ports_ == 0 || !frequencies_) return fault(TouchstoneFault::missing_keyword);
        options_fixed_ = true;
        in_network_data_ = true;
    } else {
        return fault(TouchstoneFault::keyword);
    }
    return std::nullopt;
}

// Γ of the chosen port from the pairs of a two-port point: the first is the port 1 value, the
// last the port 2 value, and the two between (one, standing for both, in a triangle) the
// transfer values.
Complex Parser::two_port_gamma(const double* v, std::size_t count) const {
    const Cx p11 = cx(pair(v[1], v[2]));
    const Cx pa = cx(pair(v[3], v[4]));
    const Cx pb = count == kTwoPortValues ? cx(pair(v[5], v[6])) : pa;
    const Cx p22 = cx(pair(v[count - 2], v[count - 1]));
    if (options_.parameter == Parameter::s) return from_cx(port_ == 1 ? p11 : p22);
    if (options_.parameter == Parameter::h || options_.parameter == Parameter::g) {
        const SMatrix s = two_port_s(v, count);
        return port_ == 1 ? s.s11 : s.s22;
    }
    // Version 1 Z and Y are normalised to R already; version 2 gives them in ohm and siemens,
    // each element normalised by the square root of its two ports' references.
    const double r1 = version2_ ? reference_ohm(1) : 1.0;
    const double r2 = version2_ ? reference_ohm(2) : 1.0;
    if (options_.parameter == Parameter::z)
        return from_cx(reflection_of_z(p11 / r1, p22 / r2, pa * pb / (r1 * r2), port_));
    return from_cx(reflection_of_y(p11 * r1, p22 * r2, pa * pb * (r1 * r2), port_));
}

// The S matrix of a two-port point at its ports' references: the pairs in the file's data
// order (one for both transfer values in a triangle), normalised as to_s takes them. Version
// 1 gives them normalised already; version 2 in ohm and siemens, which each port's voltage
// (over sqrt(r)) and current (times sqrt(r)) normalise.
SMatrix Parser::two_port_s(const double* v, std::size_t count) const {
    Cx p11 = cx(pair(v[1], v[2]));
    const Cx first = cx(pair(v[3], v[4]));
    const Cx second = count == kTwoPortValues ? cx(pair(v[5], v[6])) : first;
    Cx p22 = cx(pair(v[count - 2], v[count - 1]));
    const bool lower = matrix_format_ == MatrixFormat::lower;
    const bool upper = matrix_format_ == MatrixFormat::upper;
    Cx p12 = order_12_21_ || upper ? first : second;
    Cx p21 = order_12_21_ || upper ? second : first;
    if (lower) p12 = p21 = first;
    const double r1 = version2_ ? reference_ohm(1) : 1.0;
    const double r2 = version2_ ? reference_ohm(2) : 1.0;
    const double root = std::sqrt(r1 * r2);
    const double ratio = std::sqrt(r2 / r1);
    switch (options_.parameter) {
        case Parameter::s:
            break;
        case Parameter::z:
            p11 /= r1, p12 /= root, p21 /= root, p22 /= r2;
            break;
        case Parameter::y:
            p11 *= r1, p12 *= root, p21 *= root, p22 *= r2;
            break;
        case Parameter::h:
            p11 /= r1, p12 *= ratio, p21 *= ratio, p22 *= r2;
            break;
        case Parameter::g:
            p11 *= r1, p12 /= ratio, p21 /= ratio, p22 /= r2;
            break;
    }
    return to_s(options_.parameter, from_cx(p11), from_cx(p12), from_cx(p21), from_cx(p22));
}

// A noise point: frequency, Fmin (dB), |Γopt| and its angle (whatever the data format), and
// Rn normalised to the reference; frequencies rising among the noise points.
std::optional<TouchstoneError> Parser::noise_line(const std::vector<std::string_view>& words) {
    if (words.size() != kTwoPortNoiseValues) return fault(TouchstoneFault::point_values);
    double v[kTwoPortNoiseValues] = {};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::optional<double> n = number(words[i]);
        if (!n) return fault(TouchstoneFault::number);
        v[i] = *n;
    }
    const double freq_mhz = to_mhz(v[0], options_.unit);
    if (!std::isfinite(freq_mhz) || !(v[4] >= 0.0)) return fault(TouchstoneFault::number);
    if (!noise_points_.empty() && !(freq_mhz > noise_points_.back().freq_mhz))
        return fault(TouchstoneFault::frequency_order);
    if (version2_ && static_cast<long>(noise_points_.size()) == *noise_frequencies_)
        return fault(TouchstoneFault::frequency_count);
    noise_points_.push_back({freq_mhz, {v[1], polar(v[2], v[3]), v[4] * reference_ohm(1)}});
    return std::nullopt;
}

std::optional<TouchstoneError> Parser::data(std::string_view content) {
    if (version2_ && !in_network_data_) return fault(TouchstoneFault::unexpected_line);
    if (noise_ && !whole_) return std::nullopt;
    // Without an option line before them the data keep the defaults.
    options_fixed_ = true;
    const std::vector<std::string_view> words = tokens(content);
    if (noise_) return noise_line(words);
    double v[kTwoPortValues] = {};
    for (std::size_t i = 0; i < words.size() && i < kTwoPortValues; ++i) {
        const std::optional<double> n = number(words[i]);
        if (!n) return fault(TouchstoneFault::number);
        v[i] = *n;
    }
    // A version 1 file has as many ports as its first point has pairs for.
    if (ports_ == 0) {
        if (words.size() == kOnePortValues) ports_ = 1;
        if (words.size() == kTwoPortValues) ports_ = 2;
        if (ports_ == 1 && whole_) return fault(TouchstoneFault::not_two_port);
        if (ports_ == 1 && port_ != 1) return fault(TouchstoneFault::no_port);
    }
    // A version 1 two-port's noise data follow its points, five values a line.
    if (!version2_ && ports_ == 2 && !load_.points.empty() && words.size() == kTwoPortNoiseValues) {
        noise_ = true;
        return whole_ ? noise_line(words) : std::nullopt;
    }
    // A one-port has no H or G.
    if (ports_ == 1 && (options_.parameter == Parameter::h || options_.parameter == Parameter::g))
        return fault(TouchstoneFault::option_line);
    const std::size_t expected = ports_ == 1                            ? kOnePortValues
                                 : matrix_format_ == MatrixFormat::full ? kTwoPortValues
                                                                        : kTriangleValues;
    if (words.size() != expected) return fault(TouchstoneFault::point_values);

    const double freq_mhz = to_mhz(v[0], options_.unit);
    if (!std::isfinite(freq_mhz)) return fault(TouchstoneFault::number);
    if (!load_.points.empty() && !(freq_mhz > load_.points.back().freq_mhz))
        return fault(TouchstoneFault::frequency_order);
    if (version2_ && static_cast<long>(load_.points.size()) == *frequencies_)
        return fault(TouchstoneFault::frequency_count);
    // Each point of a file that is not renormalised has its port impedance after it.
    if (!port_impedances_.empty() && port_impedances_.size() != load_.points.size())
        return fault(TouchstoneFault::port_impedance);

    Complex gamma{};
    if (ports_ == 2 && whole_) {
        // Both ports at port 1's reference.
        const SMatrix s = renormalise(two_port_s(v, expected), reference_ohm(1), reference_ohm(2),
                                      reference_ohm(1));
        for (const Complex c : {s.s11, s.s12, s.s21, s.s22})
            if (!std::isfinite(c.re) || !std::isfinite(c.im)) return fault(TouchstoneFault::number);
        matrices_.push_back({freq_mhz, s});
        gamma = s.s11;
    } else if (ports_ == 2) {
        gamma = two_port_gamma(v, expected);
    } else {
        const Complex value = pair(v[1], v[2]);
        const double r = reference_ohm(1);
        gamma = value;
        if (options_.parameter == Parameter::z) {
            const double scale = version2_ ? 1.0 / r : 1.0;
            gamma = z_to_gamma({value.re * scale, value.im * scale});
        } else if (options_.parameter == Parameter::y) {
            const double scale = version2_ ? r : 1.0;
            gamma = y_to_gamma({value.re * scale, value.im * scale});
        }
    }
    if (!std::isfinite(gamma.re) || !std::isfinite(gamma.im)) return fault(TouchstoneFault::number);
    load_.points.push_back({freq_mhz, gamma});
    return std::nullopt;
}

std::optional<TouchstoneError> Parser::end_of_file() {
    if (reference_line_ != 0) return TouchstoneError{reference_line_, TouchstoneFault::reference};
    if (version2_ && !ended_) return fault(TouchstoneFault::missing_end);
    if (load_.points.empty()) return fault(TouchstoneFault::no_data);
    if (!port_impedances_.empty() && port_impedances_.size() != load_.points.size())
        return fault(TouchstoneFault::port_impedance);
    return std::nullopt;
}

}  // namespace

TwoPortData Parser::two_port() && {
    TwoPortData out;
    out.reference_ohm = reference_ohm(1);
    out.points = std::move(matrices_);
    out.noise = std::move(noise_points_);
    return out;
}

TouchstoneResult parse_touchstone(std::string_view text, int port) {
    return Parser(port == 2 ? 2 : 1).run(text);
}

TwoPortResult parse_two_port(std::string_view text) {
    Parser parser(1, true);
    TouchstoneResult read = parser.run(text);
    if (auto* error = std::get_if<TouchstoneError>(&read)) return *error;
    return std::move(parser).two_port();
}

Complex renormalise_gamma(Complex gamma, double from_ohm, double to_ohm) {
    const double rho = (to_ohm - from_ohm) / (to_ohm + from_ohm);
    const Complex num{gamma.re - rho, gamma.im};
    const Complex den{1.0 - rho * gamma.re, -rho * gamma.im};
    const double d = den.re * den.re + den.im * den.im;
    return {(num.re * den.re + num.im * den.im) / d, (num.im * den.re - num.re * den.im) / d};
}

Complex renormalise_gamma(Complex gamma, Complex from_ohm, double to_ohm) {
    if (from_ohm.im == 0.0) return renormalise_gamma(gamma, from_ohm.re, to_ohm);
    // Z = (Γ Zp + Zp*) / (1 - Γ) into (Z - Z0) / (Z + Z0), without Z, which an open makes
    // infinite.
    const Cx g = cx(gamma);
    const Cx zp = cx(from_ohm);
    return from_cx((g * (zp + to_ohm) + std::conj(zp) - to_ohm) /
                   (g * (zp - to_ohm) + std::conj(zp) + to_ohm));
}

LoadAtFrequency load_at_frequency(const MeasuredLoad& load, double fo_mhz, double z0_ohm) {
    const std::vector<MeasuredPoint>& p = load.points;
    const std::vector<Complex>& zp = load.port_impedance_ohm;
    const bool own_impedances = zp.size() == p.size();
    const FrequencyPosition at = frequency_position(p, fo_mhz);
    LoadAtFrequency out;
    out.range = at.range;
    Complex gamma = p[at.lo].gamma;
    Complex reference{load.reference_ohm, 0.0};
    if (own_impedances) reference = zp[at.lo];
    if (at.between) {
        gamma = lerp(gamma, p[at.lo + 1].gamma, at.t);
        if (own_impedances) reference = lerp(reference, zp[at.lo + 1], at.t);
    }
    out.gamma = renormalise_gamma(gamma, reference, z0_ohm);
    return out;
}

}  // namespace kalvero::rf
