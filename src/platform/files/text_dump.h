#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/output_result.h"
#include "platform/graphics/screen.h"

namespace kalvero {

// Shown for a cell whose pixels match no glyph.
inline constexpr char32_t kUnknownCell = 0x2591;

// The code-page-437 character whose glyph has exactly the ink (non-zero pixels) of the cell
// at 1-based (row, column); a blank cell is a space. Nothing when no glyph matches.
[[nodiscard]] std::optional<std::uint8_t> recognise_cell(const Screen& screen, int row, int column);

// The 25 text rows as the screen shows them, 80 characters each, UTF-8.
[[nodiscard]] std::vector<std::string> screen_to_text(const Screen& screen);

// Those rows into a file, each ended by "\n".
OutputResult write_text_dump(const Screen& screen, const std::string& path);

}  // namespace kalvero
