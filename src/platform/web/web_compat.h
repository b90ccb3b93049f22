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

// Floating-point to_chars and from_chars (web_charconv.h).
#include "platform/web/web_charconv.h"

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
    return kalvero::web_compat::read_double(first, last, value);
}

}  // namespace std
