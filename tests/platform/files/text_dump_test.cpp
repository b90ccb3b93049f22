#include "platform/files/text_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/graphics/painter.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

// The number of characters (not bytes) of a UTF-8 string.
std::size_t utf8_length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(TextDump, BlankScreenIsSpaces) {
    Screen screen;
    const auto lines = screen_to_text(screen);
    ASSERT_EQ(lines.size(), 25u);
    for (const auto& line : lines) EXPECT_EQ(line, std::string(80, ' '));
}

TEST(TextDump, ReadsBackPrintedTextInAnyColour) {
    Screen screen;
    Painter painter(screen);
    painter.print_at(1, 65, "Z0=", 15);
    painter.print_at(12, 60, "El Type  Value", 14);
    painter.print_at(25, 1, "~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./", 1);
    painter.print_at(3, 80, "X", 9);  // the last column
    const auto lines = screen_to_text(screen);
    EXPECT_EQ(lines[0].substr(64, 3), "Z0=");
    EXPECT_EQ(lines[0].substr(0, 64), std::string(64, ' '));
    EXPECT_EQ(lines[11].substr(59, 14), "El Type  Value");
    EXPECT_EQ(lines[24].substr(0, 32), "~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./");
    EXPECT_EQ(lines[2].back(), 'X');
}

TEST(TextDump, UpperHalfAndPictureCharactersComeOutAsUtf8) {
    Screen screen;
    Painter painter(screen);
    // à, è, µ, Ω, ±, °, the filled square, a box corner, a smiley.
    painter.print_at(5, 1, "\x85\x8a\xe6\xea\xf1\xf8\xfe\xda\x01", 15);
    const auto lines = screen_to_text(screen);
    EXPECT_EQ(lines[4].substr(0, 21), "àèµΩ±°■┌☺");
    EXPECT_EQ(utf8_length(lines[4]), 80u);
}

// Whatever the program prints reads back as it was written: the panel's start marker (170,
// not its mirror image 169), double and single box lines, arrows and triangles.
TEST(TextDump, EveryCharacterReadsBackAsWritten) {
    Screen screen;
    for (int code = 0; code < 256; ++code)
        screen.put_glyph(code / 80 + 1, code % 80 + 1, static_cast<std::uint8_t>(code), 15);
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == ' ' || code == 255;
        EXPECT_EQ(recognise_cell(screen, code / 80 + 1, code % 80 + 1),
                  static_cast<std::uint8_t>(blank ? ' ' : code))
            << code;
    }

    const std::string printed =
        "\xaa\xa9 \xc9\xcd\xd1\xbb \xba\xb3 \xc7\xc4\xb6 \xc8\xcd\xcf\xbc "
        "\xd5\xcb\xb8 \x18\x1e\x1a\x10 \x9e\xfc";
    for (std::size_t i = 0; i < printed.size(); ++i)
        screen.put_glyph(10, static_cast<int>(i) + 1, static_cast<std::uint8_t>(printed[i]), 14);
    EXPECT_EQ(screen_to_text(screen)[9],
              "¬⌐ ╔═╤╗ ║│ ╟─╢ ╚═╧╝ ╒╦╕ ↑▲→► ₧ⁿ" + std::string(80 - printed.size(), ' '));
}

TEST(TextDump, CellMatchingNoGlyphIsShaded) {
    Screen screen;
    Painter painter(screen);
    painter.print_at(2, 10, "AB", 15);
    screen.set_pixel(8 * 9 + 7, 14 * 1 + 0, 3);   // a stray pixel in the top corner of "A"
    screen.set_pixel(8 * 20 + 4, 14 * 1 + 6, 1);  // a lone pixel in a blank cell
    const auto lines = screen_to_text(screen);
    EXPECT_EQ(lines[1].substr(0, 9), std::string(9, ' '));
    EXPECT_EQ(lines[1].substr(9, 4), "░B");  // U+2591 is three bytes
    EXPECT_FALSE(recognise_cell(screen, 2, 10).has_value());
    EXPECT_FALSE(recognise_cell(screen, 2, 21).has_value());
    EXPECT_EQ(recognise_cell(screen, 2, 11), std::uint8_t{'B'});
    EXPECT_EQ(utf8_length(lines[1]), 80u);
}

TEST(TextDump, LookAlikeInkPrefersTheOrdinaryCharacter) {
    Screen screen;
    Painter painter(screen);
    painter.print_at(1, 1, std::string_view("\0\xff", 2), 15);  // blank glyphs
    EXPECT_EQ(recognise_cell(screen, 1, 1), std::uint8_t{' '});
    EXPECT_EQ(recognise_cell(screen, 1, 2), std::uint8_t{' '});
    // A full ink block is code 219, whatever its colours.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x)
            screen.set_pixel(16 + x, y, static_cast<std::uint8_t>(1 + (x + y) % 15));
    EXPECT_EQ(recognise_cell(screen, 1, 3), std::uint8_t{219});
}

TEST(TextDump, FileHasTwentyFiveLinesEndedByNewline) {
    testing::TempDir dir;
    Screen screen;
    Painter painter(screen);
    painter.print_at(25, 61, "F1 help", 14);
    ASSERT_TRUE(write_text_dump(screen, dir.file("screen.txt")).ok);
    std::ifstream f(dir.file("screen.txt"), std::ios::binary);
    std::stringstream buf;
    buf << f.rdbuf();
    std::string expected;
    for (int row = 1; row <= 24; ++row) expected += std::string(80, ' ') + "\n";
    expected += std::string(60, ' ') + "F1 help" + std::string(13, ' ') + "\n";
    EXPECT_EQ(buf.str(), expected);

    EXPECT_FALSE(write_text_dump(screen, dir.file("missing/dir/screen.txt")).ok);
}

}  // namespace
}  // namespace kalvero
