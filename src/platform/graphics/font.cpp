/*
 * Returns glyphs by reference from a 256-entry table, which any std::uint8_t can index.
 */
#include "platform/graphics/font.h"

#include "platform/graphics/font_data.h"

namespace kalvero {

const Glyph& glyph(std::uint8_t code) { return detail::kCp437Glyphs[code]; }

}  // namespace kalvero
