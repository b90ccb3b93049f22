/*
 * Follows the settings from the bytes of kvz.cfg to their effect on the program. The first test
 * feeds text straight to parse_configuration and compares the whole Config. The next two go
 * through the file in the current directory, where read_configuration also hands the light speed
 * on to the network state. The rest set Config fields directly and run one consumer each:
 * settle_language, set_key_repeat and apply_layer_colours. The parser lets some unusable values
 * through, so those consumers have to cope with them.
 */
#include "settings/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "chart/chart_area.h"
#include "frame/frame.h"
#include "support/child_process.h"
#include "support/harness.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::font_loaded;
using testing::Harness;
using testing::row_text;

// Uses EXPECT rather than ASSERT, so one run reports every differing field. A field added to
// Config goes unchecked until it is compared here.
void expect_config(const Config& got, const Config& want) {
    EXPECT_DOUBLE_EQ(got.light_speed_m_per_us, want.light_speed_m_per_us);
    EXPECT_DOUBLE_EQ(got.default_points_per_arc, want.default_points_per_arc);
    EXPECT_EQ(got.network_directory, want.network_directory);
    EXPECT_EQ(got.language, want.language);
    EXPECT_EQ(got.run_repeat_code, want.run_repeat_code);
    EXPECT_EQ(got.exit_repeat_code, want.exit_repeat_code);
    EXPECT_EQ(got.layer_colours, want.layer_colours);
}

// Each row's `expect` edits a default Config, so a row also checks that the fields it does not
// mention kept their defaults.
TEST(ConfigFile, ItemsLimitsAndDefaults) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(Config&)> expect;  // changes from the defaults
    };
    // Items go by position: light speed, points per arc, network directory, language, run and exit
    // repeat codes, then four layer colours. In "0\n500" the zero light speed falls back to the
    // default and 500 is cut to 100.
    const Case cases[] = {
        {"empty file", "", [](Config&) {}},
        {"zero light speed and too many points", "0\n500",
         [](Config& c) { c.default_points_per_arc = 100; }},
        {"points per arc zero", "250\n0",
         [](Config& c) { c.light_speed_m_per_us = 250, c.default_points_per_arc = 1; }},
        {"points per arc negative", "1,-7",
         [](Config& c) { c.light_speed_m_per_us = 1, c.default_points_per_arc = 1; }},
        {"points per arc fraction stays", "1,2.5",
         [](Config& c) { c.light_speed_m_per_us = 1, c.default_points_per_arc = 2.5; }},
        {"negative light speed is not checked", "-3",
         [](Config& c) { c.light_speed_m_per_us = -3; }},
        {"all ten, LF", "300\n40\nnets/\ne\n5\n31\n9\n18\n36\n63\n",
         [](Config& c) {
             // The braces fill Config in the order its members are declared, so reordering the
             // members breaks these rows.
             c = {300, 40, "nets/", "e", 5, 31, {9, 18, 36, 63}};
         }},
        {"all ten, CR", "300\r40\rnets/\re\r5\r31\r9\r18\r36\r63\r",
         [](Config& c) {
             c = {300, 40, "nets/", "e", 5, 31, {9, 18, 36, 63}};
         }},
        {"all ten, CR LF", "300\r\n40\r\nnets/\r\ne\r\n5\r\n31\r\n9\r\n18\r\n36\r\n63\r\n",
         [](Config& c) {
             // CR LF has to count as one separator. Taken as two, it would put an empty item after
             // each value and shift all that follow.
             c = {300, 40, "nets/", "e", 5, 31, {9, 18, 36, 63}};
         }},
        {"all ten, commas and leading blanks", "300,  40, nets/,\te , 5,31,9,18,36,63",
         [](Config& c) {
             // The blank and tab before an item are skipped, but unquoted text runs up to the
             // comma, so the language is "e " with its blank.
             c = {300, 40, "nets/", "e ", 5, 31, {9, 18, 36, 63}};
         }},
        {"repeat codes limited", "1,2,,,33,-5",
         [](Config& c) {
             // The two empty items hold the places of directory and language, which makes 33 the
             // fifth item and -5 the sixth. They are limited to 32 and 0.
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2, c.run_repeat_code = 32,
             c.exit_repeat_code = 0;
         }},
        {"repeat codes half to even", "1,2,,,12.5,13.5",
         [](Config& c) {
             // Halves go to the even neighbour: 12.5 gives 12 where rounding up would give 13, and
             // 13.5 gives 14.
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2, c.run_repeat_code = 12,
             c.exit_repeat_code = 14;
         }},
        {"huge repeat code", "1,2,,,1E300,-1E300",
         [](Config& c) {
             // 1E300 does not fit an int, and converting it would be undefined, so the limit has
             // to be applied while the value is still a double.
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2, c.run_repeat_code = 32,
             c.exit_repeat_code = 0;
         }},
        {"quoted text with a comma", "1,2,\"C:\\NETS\\,old\"  \t ,EN\r\n",
         [](Config& c) {
             // Inside quotes a comma is text and a backslash is an ordinary character, not an
             // escape. Blanks between the closing quote and the next comma are dropped.
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2,
             c.network_directory = "C:\\NETS\\,old", c.language = "EN";
         }},
        {"unquoted text keeps trailing blanks", "1\r\n2\r\n  nets/  \r\n\"I\"\r\n",
         [](Config& c) {
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2,
             c.network_directory = "nets/  ", c.language = "I";
         }},
        {"short file", "250", [](Config& c) { c.light_speed_m_per_us = 250; }},
        {"non-numbers keep the defaults", "fast,many,d,x,never,no,red,1,,z",
         [](Config& c) {
             // Only the eighth item, 1, is a number, so only the second colour is set. "red", the
             // empty item and "z" leave 1, 4 and 56 in place.
             c.network_directory = "d", c.language = "x", c.layer_colours = {1, 1, 4, 56};
         }},
        {"number followed by text", "250 m/us\n30 points",
         [](Config& c) { c.light_speed_m_per_us = 250, c.default_points_per_arc = 30; }},
        {"empty line is an item", "250\n\nd",
         [](Config& c) { c.light_speed_m_per_us = 250, c.network_directory = "d"; }},
        {"colours rounded, not limited", "1,2,,,32,32,1.5,2.5,-1,99",
         [](Config& c) {
             // 1.5 and 2.5 both round to 2. The parser keeps -1 and 99 as they are;
             // apply_layer_colours is what passes over unusable colours.
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2,
             c.layer_colours = {2, 2, -1, 99};
         }},
        {"text stops at the end-of-text mark", "1,2,d\x1aI,5",
         [](Config& c) {
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2, c.network_directory = "d";
         }},
        {"long text cut at 255", "1,2," + std::string(300, 'a'),
         [](Config& c) {
             c.light_speed_m_per_us = 1, c.default_points_per_arc = 2,
             c.network_directory = std::string(255, 'a');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config got;
        parse_configuration(c.text, got);
        Config want;
        c.expect(want);
        expect_config(got, want);
    }
}

// Runs `body` with a fresh empty directory as the current directory.
void in_temp_dir(const std::function<void(const std::filesystem::path&)>& body) {
    // Locals are destroyed in reverse order, so `inside` must be declared after `dir` to be gone
    // before the directory is.
    const testing::TempDir dir;
    const testing::CurrentDirectory inside(dir.path());
    body(dir.path());
}

TEST(ConfigFile, ReadFromTheCurrentDirectory) {
    in_temp_dir([](const std::filesystem::path&) {
        Harness h;
        // A value that is not the default, so finding 299.792 below proves that read_configuration
        // sets the network's light speed even without a file.
        h.state.net.light_speed_m_per_us = 1;
        read_configuration(h.state);
        expect_config(h.state.config, Config{});
        EXPECT_DOUBLE_EQ(h.state.net.light_speed_m_per_us, 299.792);
        EXPECT_TRUE(h.platform.key_repeat_codes.empty());
    });
    in_temp_dir([](const std::filesystem::path& dir) {
        // Binary mode writes the CR LF pairs exactly as given.
        std::ofstream(dir / "kvz.cfg", std::ios::binary) << "0\r\n500\r\n";
        Harness h;
        read_configuration(h.state);
        Config want;
        want.default_points_per_arc = 100;
        expect_config(h.state.config, want);
        EXPECT_DOUBLE_EQ(h.state.net.light_speed_m_per_us, 299.792);
    });
    in_temp_dir([](const std::filesystem::path& dir) {
        std::ofstream(dir / "kvz.cfg", std::ios::binary) << "200.5\r\n10\r\nD:\r\ne\r\n";
        Harness h;
        read_configuration(h.state);
        EXPECT_DOUBLE_EQ(h.state.net.light_speed_m_per_us, 200.5);
        // The directory is taken literally, with no separator added after the colon.
        EXPECT_EQ(h.state.config.network_directory, "D:");
        EXPECT_EQ(h.state.config.language, "e");
    });
}

// Only a regular file is a configuration: a named pipe or a directory named kvz.cfg reads as no
// file at all, at once (a pipe that nobody writes would hold start-up for ever).
TEST(ConfigFile, WhatIsNotARegularFileReadsAsNone) {
    const std::pair<const char*, void (*)(const std::filesystem::path&)> kinds[] = {
        {"a named pipe",
         [](const std::filesystem::path& d) { ::mkfifo((d / "kvz.cfg").c_str(), 0644); }},
        {"a directory",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "kvz.cfg"); }},
    };
    for (const auto& [what, make] : kinds) {
        SCOPED_TRACE(what);
        in_temp_dir([&](const std::filesystem::path& dir) {
            make(dir);
            // The child answers through its exit code, because a failed EXPECT inside it would be
            // recorded only in the child's copy of memory.
            const testing::ChildOutcome outcome = testing::run_in_child(
                [] {
                    Config config;
                    config.network_directory = "not read";
                    read_configuration_file(config);
                    Config want;
                    want.network_directory = "not read";
                    // The expected values go through the same limits, so the comparison holds even
                    // if a limit alters a default.
                    apply_configuration_limits(want);
                    return config.network_directory == want.network_directory &&
                                   config.light_speed_m_per_us == want.light_speed_m_per_us &&
                                   config.default_points_per_arc == want.default_points_per_arc
                               ? 0
                               : 1;
                },
                5);
            EXPECT_TRUE(outcome.passed()) << outcome.text();
        });
    }
}

TEST(Language, ValidSettingSkipsTheMenu) {
    struct Case {
        const char* setting;
        char language;
    };
    const Case cases[] = {{"e", 'E'}, {"E", 'E'}, {"i", 'I'}, {"I", 'I'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Harness h;
        h.state.config.language = c.setting;
        // Changes the palette and fills the whole 640 by 350 screen, so that a cleared screen can
        // be told from an untouched one and from a full mode reset.
        h.state.screen.set_palette_entry(1, 9);
        h.state.painter.fill_box({0, 0, 639, 349}, 5);
        ASSERT_TRUE(h.run(settle_language));
        // No poll at all means the menu never asked for a key.
        EXPECT_EQ(h.platform.poll_count, 0u);
        EXPECT_EQ(h.state.language, c.language);
        EXPECT_EQ(h.state.text, &text_table(c.language));
        EXPECT_EQ(h.state.screen.pixel(0, 0), 0);
        EXPECT_EQ(h.state.screen.pixel(639, 349), 0);
        EXPECT_EQ(h.state.screen.palette()[1], 9);  // clearing keeps the palette
    }
}

TEST(Language, MenuWaitsForIOrE) {
    struct Case {
        const char* setting;
        const char* script;
        char language;
        bool keys_left;  // the menu takes no key after the answer
    };
    const Case cases[] = {{"EN", "<Idle:3> x <Enter> <Esc> E", 'E', false},
                          {"x", "i", 'I', false},
                          {"", "a e I", 'E', true},
                          {"", "<Up> 1 I", 'I', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Harness h;
        h.state.config.language = c.setting;
        std::string title, menu;
        // Copies both lines while the menu is up, since row 15 is blank again once settle_language
        // returns.
        h.platform.on_output = [&](OutputKind, const std::string&) {
            title = row_text(h.state.screen, 1, 21, 27);
            menu = row_text(h.state.screen, 15, 14, 55);
        };
        h.keys(std::string("<Text:menu> ") + c.script);
        ASSERT_TRUE(h.run(settle_language));
        EXPECT_EQ(h.state.language, c.language);
        EXPECT_EQ(h.state.text, &text_table(c.language));
        EXPECT_EQ(!h.platform.script_used_up(), c.keys_left);
        // Reading text back from pixels needs the font. The pixel check below works without it.
        if (font_loaded()) {
            EXPECT_EQ(title, "KALVERO");
            EXPECT_EQ(menu, "Language/Linguaggio   I=Italiano E=English");
            EXPECT_EQ(row_text(h.state.screen, 15), std::string(80, ' '));
        }
        // Text rows are 14 pixels high and count from 1, so row 15 covers y 196 to 209 and this
        // scans y = 201.
        for (int x = 0; x < 640; ++x) ASSERT_EQ(h.state.screen.pixel(x, 14 * 14 + 5), 0);
    }
}

TEST(Language, MenuIgnoresEverythingElseUntilTheScriptEnds) {
    Harness h;
    h.keys("n o <Enter>");
    // run gives false when the script ends inside the command, and the language is then still
    // unset.
    EXPECT_FALSE(h.run(settle_language));
    EXPECT_EQ(h.state.language, 0);
}

TEST(KeyRepeat, OnlyCodesTheKeyboardKnowsAreSent) {
    Harness h;
    // Codes 0 to 31 pass. The parser limits larger settings to 32, which is therefore a code that
    // is never sent.
    for (int code : {-1, 0, 17, 31, 32, 40}) set_key_repeat(h.state, code);
    EXPECT_EQ(h.platform.key_repeat_codes, (std::vector<int>{0, 17, 31}));
}

TEST(LayerColours, FourEntriesAndInvalidColoursLeftAlone) {
    Harness h;
    apply_layer_colours(h.state);
    EXPECT_EQ(h.state.screen.palette(), Screen::kDefaultPalette);
    // The first colour goes to palette entry 1 and the fourth to entry 8. 64 and -1 lie outside 0
    // to 63, so their entries keep the default colours.
    h.state.config.layer_colours = {9, 64, -1, 63};
    apply_layer_colours(h.state);
    auto want = Screen::kDefaultPalette;
    want[1] = 9;
    want[8] = 63;
    EXPECT_EQ(h.state.screen.palette(), want);
}

}  // namespace
}  // namespace kalvero
