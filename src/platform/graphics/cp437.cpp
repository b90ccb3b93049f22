/*
 * Converts between UTF-8 and code page 437, using cp437_to_unicode directly one way and a map
 * built from it on first use the other way.
 */
#include "platform/graphics/cp437.h"

#include <optional>
#include <span>
#include <unordered_map>

#include "platform/graphics/utf8.h"

namespace kalvero {

std::string utf8_to_cp437(std::string_view utf8) {
    static const std::unordered_map<char32_t, std::uint8_t> upper = [] {
        std::unordered_map<char32_t, std::uint8_t> m;
        for (int c = 128; c <= 255; ++c)
            m.emplace(cp437_to_unicode(static_cast<std::uint8_t>(c)), static_cast<std::uint8_t>(c));
        return m;
    }();
    std::string out;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                              utf8.size());
    // The loop has no step of its own: next_utf8 must move `at` on, even when it returns nothing.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::optional<char32_t> cp = next_utf8(bytes, at);
        if (!cp) continue;
        // Control characters, 127 and characters outside the code page are dropped, so the result
        // can be shorter than the text.
        if (*cp >= 32 && *cp < 127) {
            out += static_cast<char>(*cp);
        } else if (auto it = upper.find(*cp); it != upper.end()) {
            out += static_cast<char>(it->second);
        }
    }
    return out;
}

std::string character_field_utf8(char c) {
    std::string text;
    if (c == 0) return text;
    // char may be signed; the cast keeps codes from 0x80 up positive for the comparison.
    const auto code = static_cast<std::uint8_t>(c);
    append_utf8(text, code < 0x80 ? char32_t{code} : cp437_to_unicode(code));
    return text;
}

}  // namespace kalvero
