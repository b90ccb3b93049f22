/*
 * Builds the JSON values of the state dump so that each can be written out as valid JSON: a
 * non-finite number turns into null, and text is checked sequence by sequence and repaired where
 * it is not UTF-8.
 */
#include "common/json_fields.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>

namespace kalvero::json_fields {
namespace {

// Length of the well-formed UTF-8 sequence at text[at] (RFC 3629: no overlong form, no
// surrogate, nothing above U+10FFFF), 0 when none starts there.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(at);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // The second byte alone rules out overlong forms and surrogates: ED A0 80 would be U+D800,
        // and A0 is above the 9F allowed after ED.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would run past the end on a sequence cut short.
    if (text.size() - at < length) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
    return length;
}

std::string utf8_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t n = utf8_sequence_length(bytes, at); n > 0) {
            out.append(bytes.substr(at, n));
            at += n;
        } else {
            // U+0080..U+00FF in two bytes.
            const auto b = static_cast<std::uint8_t>(bytes[at++]);
            // Here b is at least 0x80, since ASCII counts as a sequence of one, so the lead is C2
            // or C3: 0xE0 gives C3 A0.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace

nlohmann::json number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nullptr; }

nlohmann::json number(const std::optional<double>& v) { return v ? number(*v) : nullptr; }

nlohmann::json flag(bool b) { return b ? 1 : 0; }

// Each part is tested by itself: (NaN, 2) gives [null, 2].
nlohmann::json pair(double a, double b) { return nlohmann::json::array({number(a), number(b)}); }

nlohmann::json pair(Complex c) { return pair(c.re, c.im); }

void add_members(nlohmann::json& into, const nlohmann::json& part) {
    for (const auto& [key, value] : part.items()) {
        // Checked only in builds with assertions; elsewhere a repeated key takes the later value.
        assert(!into.contains(key));
        into[key] = value;
    }
}

nlohmann::json text(std::string_view bytes) { return utf8_text(bytes); }

}  // namespace kalvero::json_fields
