/*
 * Looks up a character's glyph in a table by its code.
 */
#include "platform/font.h"

#include "platform/font_data.h"

namespace kalvero {

const Glyph& glyph(std::uint8_t code) { return detail::kCp437Glyphs[code]; }

}  // namespace kalvero
