#include "rf/touchstone.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <system_error>

#include "rf/rf.h"

namespace kalvero::rf {
namespace {

// Angles in a file are degrees of the true circle, not of the chart's own pi.
constexpr double kFileDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr std::size_t kTwoPortValues = 9;  // frequency and four pairs
constexpr std::size_t kOnePortValues = 3;  // frequency and one pair

enum class Unit { hz, khz, mhz, ghz };
enum class Parameter { s, y, z };
enum class Format { db, ma, ri };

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

// The fields after "#", in any order and any case. False for a field that is none of them.
bool read_options(std::string_view fields, Options& o) {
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
        else if (w == "db")
            o.format = Format::db;
        else if (w == "ma")
            o.format = Format::ma;
        else if (w == "ri")
            o.format = Format::ri;
        else if (w == "r" && i + 1 < words.size()) {
            const std::optional<double> r = reference_value(words[++i]);
            if (!r) return false;
            o.reference_ohm = *r;
        } else {
            return false;
        }
    }
    return true;
}

Complex polar(double magnitude, double angle_deg) {
    const double a = angle_deg / kFileDegreesPerRadian;
    return {magnitude * std::cos(a), magnitude * std::sin(a)};
}

class Parser {
  public:
    TouchstoneResult run(std::string_view text);

  private:
    std::optional<TouchstoneError> line(std::string_view content);
    std::optional<TouchstoneError> keyword(std::string_view content);
    std::optional<TouchstoneError> data(std::string_view content);
    std::optional<TouchstoneError> end_of_file();
    [[nodiscard]] TouchstoneError fault(TouchstoneFault f) const { return {line_, f}; }
    [[nodiscard]] double reference_ohm() const {
        return reference_override_ ? *reference_override_ : options_.reference_ohm;
    }

    int line_ = 0;
    bool first_ = true;  // no line with content yet
    bool version2_ = false;
    bool options_fixed_ = false;  // the first option line, or the first data, has been seen
    Options options_;
    MeasuredLoad load_;
    // Version 2 only.
    std::optional<long> ports_;
    std::optional<long> frequencies_;
    std::optional<double> reference_override_;
    int reference_line_ = 0;  // [Reference] without its value, which the next line holds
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
    load_.reference_ohm = reference_ohm();
    return std::move(load_);
}

std::optional<TouchstoneError> Parser::line(std::string_view raw) {
    std::string_view content = raw.substr(0, raw.find('!'));
    content = trim(content);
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
        const std::vector<std::string_view> words = tokens(content);
        const std::optional<double> r =
            words.size() == 1 ? reference_value(words[0]) : std::nullopt;
        if (!r) return fault(TouchstoneFault::reference);
        reference_override_ = r;
        reference_line_ = 0;
        return std::nullopt;
    }
    if (content.front() == '#') {
        // Only the first option line counts, and only before the data.
        if (options_fixed_) return std::nullopt;
        options_fixed_ = true;
        if (!read_options(content.substr(1), options_)) return fault(TouchstoneFault::option_line);
        return std::nullopt;
    }
    if (content.front() == '[') return keyword(content);
    return data(content);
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
        ended_ = true;
        return std::nullopt;
    }
    if (name == "noise data" || name == "number of noise frequencies" || name == "mixed-mode order")
        return fault(TouchstoneFault::not_one_port);
    // The header keywords come before the data.
    if (in_network_data_) return fault(TouchstoneFault::keyword);
    if (name == "number of ports") {
        const std::optional<long> n = value ? count(*value) : std::nullopt;
        if (!n) return fault(TouchstoneFault::keyword);
        if (*n != 1) return fault(TouchstoneFault::not_one_port);
        ports_ = n;
    } else if (name == "number of frequencies") {
        frequencies_ = value ? count(*value) : std::nullopt;
        if (!frequencies_) return fault(TouchstoneFault::keyword);
    } else if (name == "reference") {
        if (values.empty()) {
            reference_line_ = line_;
            return std::nullopt;
        }
        const std::optional<double> r = value ? reference_value(*value) : std::nullopt;
        if (!r) return fault(TouchstoneFault::reference);
        reference_override_ = r;
    } else if (name == "two-port data order" || name == "matrix format") {
        // Nothing to a one-port.
    } else if (name == "begin information") {
        in_information_ = true;
    } else if (name == "network data") {
        if (!ports_ || !frequencies_) return fault(TouchstoneFault::missing_keyword);
        options_fixed_ = true;
        in_network_data_ = true;
    } else {
        return fault(TouchstoneFault::keyword);
    }
    return std::nullopt;
}

std::optional<TouchstoneError> Parser::data(std::string_view content) {
    if (version2_ && !in_network_data_) return fault(TouchstoneFault::unexpected_line);
    // Without an option line before them the data keep the defaults.
    options_fixed_ = true;
    const std::vector<std::string_view> words = tokens(content);
    double v[kOnePortValues] = {};
    for (std::size_t i = 0; i < words.size() && i < kOnePortValues; ++i) {
        const std::optional<double> n = number(words[i]);
        if (!n) return fault(TouchstoneFault::number);
        v[i] = *n;
    }
    if (words.size() == kTwoPortValues) return fault(TouchstoneFault::not_one_port);
    if (words.size() != kOnePortValues) return fault(TouchstoneFault::point_values);

    const double freq_mhz = to_mhz(v[0], options_.unit);
    if (!std::isfinite(freq_mhz)) return fault(TouchstoneFault::number);
    if (!load_.points.empty() && !(freq_mhz > load_.points.back().freq_mhz))
        return fault(TouchstoneFault::frequency_order);
    if (version2_ && static_cast<long>(load_.points.size()) == *frequencies_)
        return fault(TouchstoneFault::frequency_count);

    Complex value{v[1], v[2]};
    if (options_.format == Format::ma) value = polar(v[1], v[2]);
    if (options_.format == Format::db) value = polar(std::pow(10.0, v[1] / 20.0), v[2]);
    // Version 1 Z and Y are normalised to R already; version 2 gives them in ohm and siemens.
    const double r = reference_ohm();
    Complex gamma = value;
    if (options_.parameter == Parameter::z) {
        const double scale = version2_ ? 1.0 / r : 1.0;
        gamma = z_to_gamma({value.re * scale, value.im * scale});
    } else if (options_.parameter == Parameter::y) {
        const double scale = version2_ ? r : 1.0;
        gamma = y_to_gamma({value.re * scale, value.im * scale});
    }
    if (!std::isfinite(gamma.re) || !std::isfinite(gamma.im)) return fault(TouchstoneFault::number);
    load_.points.push_back({freq_mhz, gamma});
    return std::nullopt;
}

std::optional<TouchstoneError> Parser::end_of_file() {
    if (reference_line_ != 0) return TouchstoneError{reference_line_, TouchstoneFault::reference};
    if (version2_ && !ended_) return fault(TouchstoneFault::missing_end);
    if (load_.points.empty()) return fault(TouchstoneFault::no_data);
    return std::nullopt;
}

}  // namespace

TouchstoneResult parse_touchstone(std::string_view text) { return Parser().run(text); }

Complex renormalise_gamma(Complex gamma, double from_ohm, double to_ohm) {
    const double rho = (to_ohm - from_ohm) / (to_ohm + from_ohm);
    const Complex num{gamma.re - rho, gamma.im};
    const Complex den{1.0 - rho * gamma.re, -rho * gamma.im};
    const double d = den.re * den.re + den.im * den.im;
    return {(num.re * den.re + num.im * den.im) / d, (num.im * den.re - num.re * den.im) / d};
}

LoadAtFrequency load_at_frequency(const MeasuredLoad& load, double fo_mhz, double z0_ohm) {
    const std::vector<MeasuredPoint>& p = load.points;
    // A frequency that differs from an end point by rounding alone (14.2 MHz against
    // 0.0142 GHz) is at that point, not outside the file.
    constexpr double kSameFrequency = 1e-12;
    const auto at_end = [&](const MeasuredPoint& end) {
        return std::fabs(fo_mhz - end.freq_mhz) <= kSameFrequency * std::fabs(end.freq_mhz);
    };
    LoadAtFrequency out;
    Complex gamma{};
    if (fo_mhz <= p.front().freq_mhz || std::isnan(fo_mhz)) {
        gamma = p.front().gamma;
        if (!at_end(p.front())) out.range = LoadRange::below;
    } else if (fo_mhz >= p.back().freq_mhz) {
        gamma = p.back().gamma;
        if (!at_end(p.back())) out.range = LoadRange::above;
    } else {
        const auto hi = std::upper_bound(
            p.begin(), p.end(), fo_mhz,
            [](double f, const MeasuredPoint& point) { return f < point.freq_mhz; });
        const auto lo = hi - 1;
        const double t = (fo_mhz - lo->freq_mhz) / (hi->freq_mhz - lo->freq_mhz);
        // std::lerp: exact at both points, and no b - a to overflow between values of
        // opposite sign.
        gamma = {std::lerp(lo->gamma.re, hi->gamma.re, t),
                 std::lerp(lo->gamma.im, hi->gamma.im, t)};
    }
    out.gamma = renormalise_gamma(gamma, load.reference_ohm, z0_ohm);
    return out;
}

}  // namespace kalvero::rf
