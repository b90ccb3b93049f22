#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kalvero {

// The rounding of round_to_int16 for a caller that tests it at once: true and the integer in
// `out` where it has a value. No optional is made: every end-marker dot and every mark of a
// long run takes it.
[[nodiscard]] inline bool rounds_to_int16(double v, int& out) {
    // Exactly the values in [-32768.5, 32767.5) round into -32768..32767 (a half to even);
    // NaN fails the comparison as well.
    if (!(v >= -32768.5 && v < 32767.5)) return false;
    out = static_cast<int>(std::rint(v));
    return true;
}
// Nearest integer, a half going to the even neighbour. nullopt for NaN, infinities and
// values outside the 16-bit range, so that no such value reaches an integer conversion.
[[nodiscard]] inline std::optional<int> round_to_int16(double v) {
    int n = 0;
    if (!rounds_to_int16(v, n)) return std::nullopt;
    return n;
}
// The same rounding for values known to be finite and in range (asserts otherwise).
[[nodiscard]] double round_half_even(double v);

// The value of the longest leading part of `text` that forms a decimal number: optional
// minus, digits with at most one point, optional exponent (E or e, optional minus, digits).
// 0 when the text does not begin with a number.
[[nodiscard]] double read_number(std::string_view text);
// The same, also telling how many characters formed the number (0: none, value 0).
// A value beyond the double range reads as the largest finite double with its sign; one
// too small to represent reads as 0.
struct NumberRead {
    double value = 0.0;
    std::size_t length = 0;
};
[[nodiscard]] NumberRead read_number_prefix(std::string_view text);

// A number written through a picture such as "+#.####^^^^", "+###.##" or "#######.####".
[[nodiscard]] std::string format_picture(double value, std::string_view picture);
// The text std::to_chars writes for `v` in fixed notation with `precision` decimals, the same
// characters: worked out from v x 10^precision held exactly as two doubles for the numbers a
// screen shows (v from 0 up, at most 8 decimals, v x 10^precision below 2^50), by to_chars
// itself for the rest. fo at every step of a sweep comes here.
std::to_chars_result fixed_chars(char* first, char* last, double v, int precision);

// The plain text form of a number: a sign position (blank or "-"), up to 16 significant
// digits, the exponent form beyond that, one trailing blank. " 145.5 ", "-.125 ", " 0 ".
[[nodiscard]] std::string plain_number_text(double value);
// The same for a single-precision value: at most 7 significant digits.
[[nodiscard]] std::string plain_number_text_single(float value);

// The shortest text that reads back to the same double ("14.2", "1e+23", "0.1"), and
// "inf", "-inf" or "nan" for a value that is not finite.
[[nodiscard]] std::string shortest_text(double value);

// The same text written at `first`, which has room for kShortestNumberRoom characters (the
// longest shortest form: sign, 17 digits, point, "e-308"); returns the end of what was written.
inline constexpr std::size_t kShortestNumberRoom = 32;
char* write_shortest(char* first, double value);

// shortest_text(value) added to the end of `out`, for writers of many numbers: no string of
// its own.
inline void append_shortest(std::string& out, double value) {
    std::array<char, kShortestNumberRoom> chars;
    out.append(chars.data(), write_shortest(chars.data(), value));
}

// v x factor when the `position`-th character (1-based) of plain_number_text(v) is "9".
[[nodiscard]] double nudge_if_nine(double v, int position, double factor);
// The read-out nudge: the seventh character, factor 1.00002.
[[nodiscard]] inline double nudge_for_display(double v) { return nudge_if_nine(v, 7, 1.00002); }
// An element parameter as the parameter box and the printed network table show it: through
// "+#.###^^^^", a sixth character 9 nudged up by 1.0002.
[[nodiscard]] inline std::string parameter_text(double v) {
    return format_picture(nudge_if_nine(v, 6, 1.0002), "+#.###^^^^");
}

}  // namespace kalvero
