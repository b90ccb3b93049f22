#include "platform/graphics/cp437.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/graphics/utf8.h"

namespace kalvero {
namespace {

TEST(Cp437, MapsToUnicode) {
    struct Case {
        std::uint8_t code;
        char32_t unicode;
    };
    const Case cases[] = {{'A', U'A'},   {' ', U' '},   {1, 0x263A},   {127, 0x2302},
                          {128, 0x00C7}, {133, 0x00E0}, {176, 0x2591}, {196, 0x2500},
                          {219, 0x2588}, {224, 0x03B1}, {227, 0x03C0}, {230, 0x00B5},
                          {234, 0x03A9}, {248, 0x00B0}, {254, 0x25A0}, {255, 0x00A0}};
    for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << int(c.code);
    std::set<char32_t> all;
    for (int c = 0; c < 256; ++c) all.insert(cp437_to_unicode(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(all.size(), 256u);
}

TEST(Cp437, TypedTextBecomesCodePageBytes) {
    struct Case {
        const char* utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"50.5", "50.5"},
        {"#$?~ ", "#$?~ "},
        {"\xC3\xA9", "\x82"},                          // é
        {"\xC3\xA8\xC3\xA0\xC3\xB9", "\x8A\x85\x97"},  // è à ù
        {"\xC2\xB5", "\xE6"},                          // micro sign
        {"\xCE\xA9", "\xEA"},                          // capital omega
        {"\xE2\x94\x80", "\xC4"},                      // box line
        {"\xC2\xA0", "\xFF"},                          // no-break space
        {"\t\r\x1b\x7f", ""},                          // control characters
        {"\xE2\x98\xBA", ""},                          // the picture character of code 1
        {"\xE2\x8C\x82", ""},                          // the picture character of code 127
        {"a\xE2\x82\xAC!", "a!"},                      // the euro sign is not in the code page
        {"\xF0\x9F\x98\x80", ""},                      // nor is anything beyond 16 bits
        {"\xC3", ""},                                  // cut short at the end
        {"\xC3Z", "Z"},                                // cut short by the next character
        {"\x80x\xFF", "x"},                            // bytes that start no character
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, EveryUpperHalfCharacterTypesItsOwnCode) {
    for (int c = 128; c < 256; ++c) {
        std::string utf8;
        append_utf8(utf8, cp437_to_unicode(static_cast<std::uint8_t>(c)));
        EXPECT_EQ(utf8_to_cp437(utf8), std::string(1, static_cast<char>(c))) << c;
    }
}

}  // namespace
}  // namespace kalvero
