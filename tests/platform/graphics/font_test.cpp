#include "platform/graphics/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace kalvero {
namespace {

int ink_of(const Glyph& g) {
    int n = 0;
    for (auto row : g) n += std::popcount(row);
    return n;
}

TEST(Font, PrintableCharactersHaveInkAndBlanksHaveNone) {
    EXPECT_EQ(ink_of(glyph(' ')), 0);
    EXPECT_EQ(ink_of(glyph(0)), 0);
    EXPECT_EQ(ink_of(glyph(255)), 0);  // no-break space
    for (int c = 33; c < 127; ++c) EXPECT_GT(ink_of(glyph(static_cast<std::uint8_t>(c))), 0) << c;
    for (int c = 1; c < 32; ++c) EXPECT_GT(ink_of(glyph(static_cast<std::uint8_t>(c))), 0) << c;
    for (int c = 128; c < 255; ++c) EXPECT_GT(ink_of(glyph(static_cast<std::uint8_t>(c))), 0) << c;
}

TEST(Font, CapitalAHasItsShape) {
    const Glyph& a = glyph('A');
    // An apex at the top, a cross bar, and two legs down to the baseline.
    int top = 0;
    while (top < 14 && a[top] == 0) ++top;
    ASSERT_LT(top, 6);
    EXPECT_LE(std::popcount(a[top]), 2);
    bool bar = false;
    for (int r = top + 2; r < 12; ++r) bar = bar || std::popcount(a[r]) >= 6;
    EXPECT_TRUE(bar);
    int bottom = 13;
    while (bottom > 0 && a[bottom] == 0) --bottom;
    EXPECT_EQ(std::popcount(a[bottom]), 4);  // two legs, two pixels wide each
}

TEST(Font, SmallFilledSquareIsASolidBlock) {
    const Glyph& g = glyph(254);
    int first = -1, last = -1;
    for (int r = 0; r < 14; ++r) {
        if (g[r] == 0) continue;
        if (first < 0) first = r;
        last = r;
    }
    ASSERT_GE(first, 0);
    EXPECT_GE(last - first + 1, 4);
    EXPECT_LT(last - first + 1, 10);
    for (int r = first; r <= last; ++r) {
        EXPECT_EQ(g[r], g[first]) << "row " << r;  // the same run on every row
        EXPECT_EQ(std::countl_zero(g[r]) + std::popcount(g[r]) + std::countr_zero(g[r]), 8);
    }
}

TEST(Font, AccentedLettersDifferFromPlainOnes) {
    EXPECT_NE(glyph(133), glyph('a'));  // à
    EXPECT_NE(glyph(138), glyph('e'));  // è
    EXPECT_NE(glyph(130), glyph('e'));  // é
    EXPECT_NE(glyph(141), glyph('i'));  // ì
    EXPECT_NE(glyph(149), glyph('o'));  // ò
    EXPECT_NE(glyph(151), glyph('u'));  // ù
    // The accent sits above the letter: the plain letter's ink is all there, plus more on top.
    for (int r = 0; r < 14; ++r) EXPECT_EQ(glyph(133)[r] & glyph('a')[r], glyph('a')[r]) << r;
    EXPECT_GT(ink_of(glyph(133)), ink_of(glyph('a')));
}

// The text dump reads characters back by their ink, so no two may look alike; only the
// blank ones (0, the space and 255) share the empty glyph.
TEST(Font, EveryCharacterHasAGlyphOfItsOwn) {
    auto blank = [](int c) { return c == 0 || c == ' ' || c == 255; };
    for (int a = 0; a < 256; ++a) {
        for (int b = a + 1; b < 256; ++b) {
            if (blank(a) && blank(b)) continue;
            EXPECT_NE(glyph(static_cast<std::uint8_t>(a)), glyph(static_cast<std::uint8_t>(b)))
                << "codes " << a << " and " << b << " look alike";
        }
    }
}

// Box characters put side by side join without a gap or a step: each edge of a cell shows
// the ink of the line leaving it there, single or double, or none.
TEST(Font, BoxCharactersJoinTheirNeighbours) {
    struct Case {
        std::uint8_t code;
        int up, down, left, right;  // 0 none, 1 single, 2 double
    };
    const Case cases[] = {
        {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0},
        {183, 0, 2, 1, 0}, {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0},
        {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0}, {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0},
        {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1}, {194, 0, 1, 1, 1},
        {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
        {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2},
        {203, 0, 2, 2, 2}, {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2},
        {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1}, {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1},
        {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1},
        {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
    };
    // The ink of a cell's edges: its top and bottom rows, and its left and right columns as
    // a bit per row.
    auto column = [](const Glyph& g, int x) {
        int bits = 0;
        for (int r = 0; r < 14; ++r) bits |= ((g[r] >> (7 - x)) & 1) << r;
        return bits;
    };
    const int vertical_edge[3] = {0, glyph(179)[0], glyph(186)[0]};
    const int horizontal_edge[3] = {0, column(glyph(196), 0), column(glyph(205), 0)};
    ASSERT_NE(vertical_edge[1], vertical_edge[2]);
    ASSERT_NE(horizontal_edge[1], horizontal_edge[2]);
    for (const Case& c : cases) {
        const Glyph& g = glyph(c.code);
        EXPECT_EQ(g[0], vertical_edge[c.up]) << int(c.code) << " top";
        EXPECT_EQ(g[13], vertical_edge[c.down]) << int(c.code) << " bottom";
        EXPECT_EQ(column(g, 0), horizontal_edge[c.left]) << int(c.code) << " left";
        EXPECT_EQ(column(g, 7), horizontal_edge[c.right]) << int(c.code) << " right";
    }
}

}  // namespace
}  // namespace kalvero
