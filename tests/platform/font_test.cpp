#include "platform/font.h"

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

TEST(Font, PrintableAsciiGlyphsAreAllDifferent) {
    std::set<Glyph> seen;
    for (int c = 32; c < 127; ++c)
        EXPECT_TRUE(seen.insert(glyph(static_cast<std::uint8_t>(c))).second) << c;
}

}  // namespace
}  // namespace kalvero
