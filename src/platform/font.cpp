#include "platform/font.h"

namespace kalvero {

const Glyph& glyph(std::uint8_t) { static const Glyph g{}; return g; }
char32_t cp437_to_unicode(std::uint8_t c) { return c; }

}  // namespace kalvero
