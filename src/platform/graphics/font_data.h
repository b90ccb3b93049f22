#pragma once

#include <array>

#include "platform/graphics/font.h"

namespace kalvero::detail {

// The code-page-437 glyphs, generated at build time from the console font.
extern const std::array<Glyph, 256> kCp437Glyphs;

}  // namespace kalvero::detail
