#pragma once

#include <array>
#include <cstdint>

namespace kalvero {

// One 8 x 14 glyph: row 0 at the top, bit 7 of each byte is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 14>;

// The 256 glyphs of code page 437, converted at build time from the console font.
[[nodiscard]] const Glyph& glyph(std::uint8_t code);

}  // namespace kalvero
