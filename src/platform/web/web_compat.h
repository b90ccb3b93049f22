#pragma once

// Given to every file of the browser build: what its older C++ library lacks of C++20, from
// the compiler's built-ins.

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
    [[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Floating-point to_chars and from_chars, which this library has only for integers: the
// same texts, from the C library's exact printf and strtod.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
        fixed += digits + std::string(static_cast<std::size_t>(exp10 - (n - 1)), '0');
    } else if (exp10 >= 0) {
        fixed += digits.substr(0, static_cast<std::size_t>(exp10 + 1)) + "." +
                 digits.substr(static_cast<std::size_t>(exp10 + 1));
    } else {
        fixed += "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace kalvero::web_compat

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    const std::string text = kalvero::web_compat::shortest_text(value);
    return kalvero::web_compat::put(first, last, text.data(), static_cast<int>(text.size()));
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    char buf[400];
    const char* spec = fmt == chars_format::fixed        ? "%.*f"
                       : fmt == chars_format::scientific ? "%.*e"
                                                         : "%.*g";
    const int n = std::snprintf(buf, sizeof buf, spec, precision, value);
    return kalvero::web_compat::put(first, last, buf, n);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    // strtod reads more than from_chars does: blanks and "+" before the number, hexadecimal
    // after "0x" (from_chars reads the "0" alone).
    std::string text(first, last);
    std::size_t at = text.starts_with('-') ? 1 : 0;
    if (at < text.size() &&
        (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' ||
         text[at] == '\f' || text[at] == '\v' || text[at] == '+'))
        return {first, errc::invalid_argument};
    if (text.size() >= at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        text.resize(at + 1);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc()};
}

}  // namespace std
