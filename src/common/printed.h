#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kalvero {

// printf into a string, however long the text comes out; empty when the format fails.
template <class... Args>
[[nodiscard]] std::string printed(const char* format, Args... args) {
    char buffer[96];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0) return {};
    const auto size = static_cast<std::size_t>(n);
    if (size < sizeof buffer) return std::string(buffer, size);
    std::string text(size + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(size);
    return text;
}

}  // namespace kalvero
