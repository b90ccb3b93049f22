#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// What a keyboard poll gives for a key: one character, or for an extended key "\0" followed
// by its scan code. Both front ends produce these codes and the program reads them.

// The control keys, one character each.
namespace keys {
inline constexpr char kBackspace = '\b';
inline constexpr char kTab = '\t';
inline constexpr char kEnter = '\r';
inline constexpr char kEsc = '\x1b';

// The code of Ctrl with a letter from 'A' to 'Z': 1 to 26.
[[nodiscard]] constexpr char ctrl(char letter) { return static_cast<char>(letter - 'A' + 1); }
}  // namespace keys

// Scan codes of the extended keys, the second character of a two-character poll result.
namespace scan {
inline constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr int kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

// The poll result of a one-character key.
[[nodiscard]] inline std::string key_text(char code) { return std::string(1, code); }

// True when the poll result is that one-character key.
[[nodiscard]] constexpr bool is_key(std::string_view polled, char code) {
    return polled.size() == 1 && polled[0] == code;
}

// The poll result of an extended key: "\0" followed by its scan code.
[[nodiscard]] inline std::string extended_key(int scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

}  // namespace kalvero
