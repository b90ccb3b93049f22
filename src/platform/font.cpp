#include "platform/font.h"

#include "platform/cp437.h"
#include "platform/font_data.h"

namespace kalvero {

const Glyph& glyph(std::uint8_t code) { return detail::kCp437Glyphs[code]; }

char32_t cp437_to_unicode(std::uint8_t code) { return kCp437ToUnicode[code]; }

}  // namespace kalvero
