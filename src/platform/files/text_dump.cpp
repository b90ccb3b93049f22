/*
 * Reads text back from the pixels of the screen: each cell's ink is packed into a Glyph and looked
 * up in a reverse map of the font, and the codes found are joined into UTF-8 rows.
 */
#include "platform/files/text_dump.h"

#include <map>

#include "platform/graphics/cp437.h"
#include "platform/graphics/font.h"
#include "platform/graphics/utf8.h"

namespace kalvero {
namespace {

// Glyph ink to character. Every character draws ink of its own but the blank ones (0, the
// space and 255), which read as a space.
const std::map<Glyph, std::uint8_t>& glyph_lookup() {
    static const std::map<Glyph, std::uint8_t> lookup = [] {
        std::map<Glyph, std::uint8_t> m;
        auto add = [&m](int c) { m.emplace(glyph(static_cast<std::uint8_t>(c)), c); };
        // emplace keeps the first entry for a key, so adding the space first makes blank ink read
        // as 32 and not as 0, which the loop reaches earlier.
        add(' ');
        for (int c = 0; c <= 255; ++c) add(c);
        return m;
    }();
    return lookup;
}

}  // namespace

std::optional<std::uint8_t> recognise_cell(const Screen& screen, int row, int column) {
    if (row < 1 || row > Screen::kTextRows || column < 1 || column > Screen::kTextColumns)
        return std::nullopt;
    // Rows and columns count from 1 and pixels from 0: column 3 starts at pixel 2 * kCellWidth.
    const int x0 = (column - 1) * Screen::kCellWidth;
    const int y0 = (row - 1) * Screen::kCellHeight;
    Glyph ink{};
    // Pixel c sets bit 7 - c, the glyph's own layout: c = 0 gives 0x80. Any non-zero index is ink,
    // so a character on a coloured background is not told apart from it.
    for (int r = 0; r < Screen::kCellHeight; ++r)
        for (int c = 0; c < Screen::kCellWidth; ++c)
            if (screen.pixel(x0 + c, y0 + r) != 0) ink[r] |= static_cast<std::uint8_t>(0x80 >> c);
    const auto& lookup = glyph_lookup();
    if (auto it = lookup.find(ink); it != lookup.end()) return it->second;
    return std::nullopt;
}

std::vector<std::string> screen_to_text(const Screen& screen) {
    std::vector<std::string> lines;
    lines.reserve(Screen::kTextRows);
    for (int row = 1; row <= Screen::kTextRows; ++row) {
        std::string line;
        for (int column = 1; column <= Screen::kTextColumns; ++column) {
            const auto code = recognise_cell(screen, row, column);
            append_utf8(line, code ? cp437_to_unicode(*code) : kUnknownCell);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

OutputResult write_text_dump(const Screen& screen, const std::string& path) {
    std::string text;
    for (const auto& line : screen_to_text(screen)) text += line + '\n';
    return write_text_file(path, text);
}

}  // namespace kalvero
