#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kalvero {

// Appends the UTF-8 form of `c`.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-8 character that starts at bytes[at]; `at` moves past what was read. Nothing for a
// malformed sequence: a byte that starts no character is passed over, and a sequence cut
// short stops at the byte that cut it, which is read again as the next start.
[[nodiscard]] inline std::optional<char32_t> next_utf8(std::span<const std::uint8_t> bytes,
                                                       std::size_t& at) {
    const std::uint8_t b0 = bytes[at++];
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        c = b0 & 0x1F, extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        c = b0 & 0x0F, extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        c = b0 & 0x07, extra = 3;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < extra; ++i, ++at) {
        if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (bytes[at] & 0x3F);
    }
    return c;
}

}  // namespace kalvero
