/*
 * Checks the English and Italian text tables against one list that pairs each text with its
 * English length. The first test proves the list complete, and the two after it rely on that when
 * they walk it to check sizes. The last test pins exact strings.
 */
#include "settings/text_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kalvero {
namespace {

struct Entry {
    const char* key;
    // A pointer to member, so one entry reads the same text from whichever language table it is
    // applied to.
    std::string TextTable::*text;
    std::size_t english_length;
};

// Builds the name and the member pointer from one token, so a failure message cannot name a
// different text from the one checked.
#define KALVERO_TEXT(key, length) \
    { #key, &TextTable::key, length }
const Entry kEntries[] = {
    KALVERO_TEXT(txt_please_wait, 49),
    KALVERO_TEXT(txt_press_key, 43),
    KALVERO_TEXT(txt_table_header, 21),
    KALVERO_TEXT(txt_status_line, 19),
    KALVERO_TEXT(txt_swr_label, 5),
    KALVERO_TEXT(txt_value_caption, 21),
    KALVERO_TEXT(txt_reactance_caption, 17),
    KALVERO_TEXT(txt_line_impedance_caption, 20),
    KALVERO_TEXT(txt_speed_factor_caption, 19),
    KALVERO_TEXT(txt_attenuation_caption, 19),
    KALVERO_TEXT(txt_start_kind_prompt, 19),
    KALVERO_TEXT(txt_reflection_caption, 18),
    KALVERO_TEXT(txt_sweep_start_caption, 17),
    KALVERO_TEXT(txt_sweep_stop_caption, 17),
    KALVERO_TEXT(txt_sweep_step_caption, 17),
    KALVERO_TEXT(txt_printer_prompt, 18),
    KALVERO_TEXT(txt_size_prompt, 18),
    KALVERO_TEXT(txt_exit_prompt, 24),
    KALVERO_TEXT(txt_error_banner, 54),
    KALVERO_TEXT(txt_tolerance_z, 19),
    KALVERO_TEXT(txt_tolerance_c, 19),
    KALVERO_TEXT(txt_tolerance_l, 19),
    KALVERO_TEXT(txt_tolerance_t_length, 19),
    KALVERO_TEXT(txt_tolerance_t_impedance, 19),
    KALVERO_TEXT(txt_tolerance_n, 19),
    KALVERO_TEXT(txt_esc_prompt, 19),
    KALVERO_TEXT(txt_buffer_full, 19),
    KALVERO_TEXT(txt_load_caption, 19),
    KALVERO_TEXT(txt_save_caption, 20),
    KALVERO_TEXT(txt_ppa_caption, 19),
    KALVERO_TEXT(txt_file_not_found, 19),
    KALVERO_TEXT(txt_save_failed, 19),
    KALVERO_TEXT(txt_confirm_prompt, 20),
    KALVERO_TEXT(txt_autotune_caption, 19),
    KALVERO_TEXT(txt_series_caption, 19),
};
#undef KALVERO_TEXT

// The list above names every text of the table, each once: a text added to the table and not
// to the list, or listed twice, shows here.
TEST(TextTable, TheListNamesEveryTextOnce) {
    // The count below divides the table's size by that of a string, which is right only while each
    // member is a string.
    static_assert(sizeof(TextTable) % sizeof(std::string) == 0, "the table holds texts only");
    const TextTable table;
    std::set<const std::string*> named;
    // The set holds member addresses, so inserting a text listed twice gives false.
    for (const Entry& e : kEntries) EXPECT_TRUE(named.insert(&(table.*e.text)).second) << e.key;
    EXPECT_EQ(named.size(), sizeof(TextTable) / sizeof(std::string));
}

// Padding blanks count: "    Speed factor   " is 4 + 12 + 3 = 19.
TEST(TextTable, EveryEnglishTextHasItsPaddedLength) {
    for (const Entry& e : kEntries)
        EXPECT_EQ((text_table('E').*e.text).size(), e.english_length) << e.key;
}

// Italian texts need not match the English lengths. The English length only selects which texts
// must fit 21 columns.
TEST(TextTable, ItalianTextsAreFilledAndSideTextsFitThePanel) {
    for (const Entry& e : kEntries) {
        const std::string& it = text_table('I').*e.text;
        EXPECT_FALSE(it.empty()) << e.key;
        // Texts printed in the 21-column side panel stay inside it in both languages.
        if (e.english_length <= 21) {
            EXPECT_LE(it.size(), 21u) << e.key;
        }
    }
    // Anything but 'E' is Italian.
    EXPECT_EQ(&text_table('I'), &text_table(0));
    // Without this, a text_table that gave one table for every letter would pass the line above.
    EXPECT_NE(&text_table('I'), &text_table('E'));
}

TEST(TextTable, TextsThatOtherCodeComparesOrPads) {
    const TextTable& en = text_table('E');
    const TextTable& it = text_table('I');
    // The last letter is the single byte 0x85, so size() equals the columns used: 7 + 1 + 2 + 1 +
    // 7 + 1 = 19. In UTF-8 an accented letter would take two bytes.
    EXPECT_EQ(it.txt_speed_factor_caption, "Fattore di velocit\x85");
    EXPECT_EQ(en.txt_speed_factor_caption, "    Speed factor   ");
    EXPECT_EQ(en.txt_confirm_prompt, "Press <Y> to confirm");
    EXPECT_EQ(it.txt_confirm_prompt, "<Y> per confermare ");
    EXPECT_EQ(it.txt_buffer_full, "   Buffer pieno    ");
    EXPECT_EQ(it.txt_error_banner, "        *******       E R R O R E       *******        ");
    EXPECT_EQ(en.txt_status_line, it.txt_status_line);
}

}  // namespace
}  // namespace kalvero
