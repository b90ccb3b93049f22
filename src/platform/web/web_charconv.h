#pragma once

// Floating-point to_chars and from_chars, which the browser build's C++ library has only for
// integers: the same texts, from the C library's exact printf and strtod. Plain C++, so that
// the native build tests them against its own library's.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kalvero::web_compat {

inline std::to_chars_result put(char* first, char* last, const char* text, int n) {
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

// The shortest "%.*e" digits that read back to `value`, as "d.ddde+XX".
inline std::string shortest_scientific(double value) {
    char buf[64];
    for (int precision = 0; precision <= 16; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, value);
        if (std::strtod(buf, nullptr) == value) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.16e", value);
    return buf;
}

// The plain form of std::to_chars(first, last, value): the shortest digits that read back,
// fixed or scientific, whichever is shorter (fixed when both are as long).
inline std::string shortest_text(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    const std::string sci = shortest_scientific(value);
    const bool negative = sci[0] == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    const int exp10 = std::atoi(sci.c_str() + e + 1);
    // Scientific as to_chars writes it: no point for one digit, an exponent of 2+ digits.
    std::string scientific = negative ? "-" : "";
    scientific += digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    scientific += exponent;
    std::string fixed = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (exp10 >= n - 1) {
        // A whole number in fixed form is written with all its digits, exactly.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed += whole;
    } else if (exp10 >= 0) {
        fixed += digits.substr(0, static_cast<std::size_t>(exp10 + 1)) + "." +
                 digits.substr(static_cast<std::size_t>(exp10 + 1));
    } else {
        fixed += "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

// What std::from_chars(first, last, value) gives, in the general format.
inline std::from_chars_result read_double(const char* first, const char* last, double& value) {
    // strtod reads more than from_chars does: blanks and "+" before the number, hexadecimal
    // after "0x" (from_chars reads the "0" alone).
    std::string text(first, last);
    std::size_t at = text.starts_with('-') ? 1 : 0;
    if (at < text.size() &&
        (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' ||
         text[at] == '\f' || text[at] == '\v' || text[at] == '+'))
        return {first, std::errc::invalid_argument};
    if (text.size() >= at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        text.resize(at + 1);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}

}  // namespace kalvero::web_compat
