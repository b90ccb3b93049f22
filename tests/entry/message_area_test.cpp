/*
 * Checks the number field, the message box and its prompts by feeding them scripted keys and
 * reading the screen back. The platform hands out the script poll by poll, so poll counts serve as
 * the clock for blinking and time-outs. A <Text:NAME> token calls on_output in the middle of a
 * run, which is how the tests see cursor blocks and captions that are gone by the time the call
 * returns. Reading characters needs the glyph table, so those checks are skipped when no font is
 * loaded.
 */
#include "entry/message_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/harness.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::cell_char;
using testing::cell_colour;
using testing::font_loaded;
using testing::Harness;
using testing::row_text;

constexpr char kBlock = '\xFE';

std::string blanks(std::size_t n) { return std::string(n, ' '); }

struct FieldCase {
    const char* name;
    const char* script;
    int column;
    const char* text;
    double value;
};

// The text keeps exactly what was accepted, while the value is read from its leading number: 12-3
// gives 12 and 2E gives 2. A field opened at column 63 holds sixteen characters, columns 63 to 78.
// A seventeenth key is dropped, not buffered, so the Backspace after it removes the 6 and the 9
// takes its place.
TEST(NumberField, TextValueAndWhatTheRowShows) {
    const FieldCase cases[] = {
        {"untouched", "<Enter>", 62, "", 0},
        {"lone minus", "- <Enter>", 62, "-", 0},
        {"lone zero", "0 <Enter>", 62, "0", 0},
        {"small exponent", "2.5e-2 <Enter>", 62, "2.5e-2", 0.025},
        {"minus inside", "12-3 <Enter>", 62, "12-3", 12},
        {"bare exponent", "2E <Enter>", 62, "2E", 2},
        {"backspace at first column", "<Backspace> <Backspace> 7 <Enter>", 62, "7", 7},
        {"backspace after three", "123 <Backspace> <Enter>", 62, "12", 12},
        {"backspace everything", "12 <Backspace> <Backspace> <Backspace> 5 <Enter>", 62, "5", 5},
        {"ignored keys", "1 a + x <Esc> <Tab> <Space> <Up> <Left> <Del> <F1> <Ctrl-A> E 3 <Enter>",
         62, "1E3", 1000},
        {"sixteen fit from 63", "1234567890123456 <Enter>", 63, "1234567890123456",
         1234567890123456.0},
        {"seventeenth dropped", "12345678901234567899 <Enter>", 63, "1234567890123456",
         1234567890123456.0},
        {"backspace after a dropped key", "12345678901234567 <Backspace> 9 <Enter>", 63,
         "1234567890123459", 1234567890123459.0},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.keys(c.script);
        double returned = -1;
        ASSERT_TRUE(h.run([&](State& s) { returned = read_number_field(s, 23, c.column); }));
        EXPECT_EQ(h.state.entry.field_text, c.text);
        EXPECT_DOUBLE_EQ(h.state.entry.field_value, c.value);
        EXPECT_DOUBLE_EQ(returned, c.value);
        EXPECT_EQ(h.state.entry.field_row, 23);
        EXPECT_EQ(h.state.entry.field_column, c.column);
        EXPECT_EQ(h.platform.beep_count(), 0u);
        if (!font_loaded()) continue;
        // Typed characters in white, the cursor block gone, nothing else touched.
        const std::string expected = blanks(c.column - 1) + c.text;
        EXPECT_EQ(row_text(h.state.screen, 23), expected + blanks(80 - expected.size()));
        for (std::size_t i = 0; i < std::string_view(c.text).size(); ++i)
            EXPECT_EQ(cell_colour(h.state.screen, 23, c.column + static_cast<int>(i)), 15);
        EXPECT_EQ(row_text(h.state.screen, 22) + row_text(h.state.screen, 24), blanks(160));
    }
}

// F3 neither enters the text nor ends the field: it is held back, and the platform hands it out
// after the field has returned.
TEST(NumberField, FunctionKeysStayPendingForTheFrame) {
    Harness h;
    h.keys("4 <F3> 2 <Enter>");
    ASSERT_TRUE(h.run([](State& s) { read_number_field(s, 23, 62); }));
    EXPECT_EQ(h.state.entry.field_text, "42");
    EXPECT_EQ(h.platform.take_function_key(), 3);
}

// The end column itself is not filled: from 62 with end 68 the text gets columns 62 to 67, six
// characters, and the 7 and 8 are dropped.
TEST(NumberField, HonoursTheEndColumnSetByTheCaller) {
    Harness h;
    h.state.entry.field_end_column = 68;
    h.keys("12345678 <Enter>");
    ASSERT_TRUE(h.run([](State& s) { read_number_field(s, 23, 62); }));
    EXPECT_EQ(h.state.entry.field_text, "123456");
    if (font_loaded()) {
        EXPECT_EQ(row_text(h.state.screen, 23, 62, 69), "123456  ");
    }
}

// Snapshots of the field's cells taken when the poll reaches a <Text:NAME> token, that is
// before the blink step of that poll.
struct Snapshots {
    std::map<std::string, std::pair<char, std::uint8_t>> cells;
    // The callback refers to this object and the harness without copying them, so both must stay
    // in place while the script runs. A name used twice keeps its last snapshot.
    void watch(Harness& h, int row, int column) {
        h.platform.on_output = [this, &h, row, column](OutputKind, const std::string& name) {
            cells[name] = {cell_char(h.state.screen, row, column),
                           cell_colour(h.state.screen, row, column)};
        };
    }
};

// <Text> takes no poll of its own. After 149 idle polls the snapshot sees the start of poll 150,
// still light red; the blink step of poll 150 turns the block yellow, and that of poll 300 turns
// it back.
TEST(NumberField, BlockBlinksLightRedThenYellowEvery150Polls) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    Harness h;
    Snapshots snap;
    snap.watch(h, 23, 62);
    h.keys(
        "<Text:start> <Idle:149> <Text:before> <Idle> <Text:yellow> <Idle:149> <Text:still> "
        "<Idle> <Text:red> <Enter>");
    ASSERT_TRUE(h.run([](State& s) { read_number_field(s, 23, 62); }));
    const std::pair<char, std::uint8_t> red{kBlock, 12}, yellow{kBlock, 14};
    EXPECT_EQ(snap.cells["start"], red);
    EXPECT_EQ(snap.cells["before"], red);
    EXPECT_EQ(snap.cells["yellow"], yellow);
    EXPECT_EQ(snap.cells["still"], yellow);
    EXPECT_EQ(snap.cells["red"], red);
    EXPECT_EQ(cell_char(h.state.screen, 23, 62), ' ');
    EXPECT_EQ(h.state.painter.colour(), 15);
}

// 123 fills columns 62 to 64 with the block at 65. Backspace must put the block on 64 at once and
// blank 65, without waiting for the next change of phase.
TEST(NumberField, BackspaceShowsTheLightRedBlockAtOnce) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    Harness h;
    // At poll 204 the counter is far from 0 or 150: only the backspace can draw a block.
    h.keys("<Idle:200> 123 <Backspace> <Text:after> <Enter>");
    std::pair<char, std::uint8_t> at{}, next{};
    h.platform.on_output = [&](OutputKind, const std::string&) {
        at = {cell_char(h.state.screen, 23, 64), cell_colour(h.state.screen, 23, 64)};
        next = {cell_char(h.state.screen, 23, 65), cell_colour(h.state.screen, 23, 65)};
    };
    ASSERT_TRUE(h.run([](State& s) { read_number_field(s, 23, 62); }));
    EXPECT_EQ(at, (std::pair<char, std::uint8_t>{kBlock, 12}));
    EXPECT_EQ(next.first, ' ');
    EXPECT_EQ(h.state.entry.field_text, "12");
}

// A front end that blinks by its clock: each poll takes 10 ms.
class TimedPlatform : public HeadlessPlatform {
  public:
    TimedPlatform() : HeadlessPlatform({}, 50) {}
    bool blinks_by_time() const override { return true; }
    // Time is derived from the number of polls, so idle counts in a script convert directly, 25
    // polls to 250 ms, and the results do not depend on the speed of the machine.
    std::int64_t now_ms() const override { return static_cast<std::int64_t>(poll_count) * 10; }
};

// The first three snapshots fall at about 200, 300 and 550 ms, in the light red, yellow and second
// light red phases. The 5 moves the block to column 63 and the Backspace returns it to 62, the
// cell being watched.
TEST(NumberField, TimedBlinkHasTwoEqualPhasesAndRestartsOnBackspace) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    TimedPlatform platform;
    State state(platform);
    std::map<std::string, std::pair<char, std::uint8_t>> cells;
    int column = 62;
    platform.on_output = [&](OutputKind, const std::string& name) {
        cells[name] = {cell_char(state.screen, 23, column), cell_colour(state.screen, 23, column)};
    };
    // 250 ms phases: yellow from poll 25, light red again from poll 50.
    auto parsed = testing::parse_key_script(
        "<Idle:20> <Text:red> <Idle:10> <Text:yellow> <Idle:25> <Text:red2> 5 <Idle:20> "
        "<Backspace> "
        "<Text:back> <Enter>");
    platform.append(std::get<std::vector<ScriptItem>>(parsed));
    read_number_field(state, 23, column);
    const std::pair<char, std::uint8_t> red{kBlock, 12}, yellow{kBlock, 14};
    EXPECT_EQ(cells["red"], red);
    EXPECT_EQ(cells["yellow"], yellow);
    EXPECT_EQ(cells["red2"], red);
    EXPECT_EQ(cells["back"], red);  // poll 77 would be yellow without the restart
    EXPECT_EQ(state.entry.field_text, "");
    EXPECT_EQ(cell_char(state.screen, 23, column), ' ');
}

// Rows 21 to 24 are filled from column 55 so that clearing too much shows as well as clearing too
// little: only columns 60 to 80 of rows 22 and 23 may go blank, leaving five X in front.
TEST(MessageArea, ClearBlanksTwoRowsAndPlacesTheCaption) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    Harness h;
    Painter& p = h.state.painter;
    for (int row = 21; row <= 24; ++row) p.print_at(row, 55, std::string(26, 'X'));
    clear_message_area(h.state);
    EXPECT_EQ(row_text(h.state.screen, 21, 55, 80), std::string(26, 'X'));
    EXPECT_EQ(row_text(h.state.screen, 22, 55, 80), "XXXXX" + blanks(21));
    EXPECT_EQ(row_text(h.state.screen, 23, 55, 80), "XXXXX" + blanks(21));
    EXPECT_EQ(row_text(h.state.screen, 24, 55, 80), std::string(26, 'X'));
    EXPECT_EQ(p.text_row(), 22);
    EXPECT_EQ(p.text_column(), 60);
}

// Saving and restoring run with the chart viewport active, yet the box is placed in full-screen
// pixels: x 472 to 639 and y 294 to 322. That is 21 columns of 8 pixels, and two rows of 14 lines
// plus one line.
TEST(MessageArea, SaveAndRestoreCoverTheBoxInFullScreenPixels) {
    Harness h;
    Painter& p = h.state.painter;
    p.use_chart_viewport();
    p.print_at(22, 60, "caption here", 14);
    p.print_at(23, 60, "answer", 13);
    save_message_area(h.state);
    EXPECT_TRUE(p.chart_viewport_active());
    EXPECT_EQ(h.state.entry.message_area_image.width, 168);
    EXPECT_EQ(h.state.entry.message_area_image.height, 29);
    const Block before = [&] {
        Painter::Guard g(p);
        p.use_full_screen();
        return p.get_block({0, 280, 639, 349});
    }();
    // Scribble over the box and just outside it, then restore.
    {
        Painter::Guard g(p);
        p.use_full_screen();
        // The scribble reaches beyond the box to the left, above and below, so a restore that
        // writes too much is caught as well.
        p.fill_box({460, 290, 639, 330}, 9);
    }
    restore_message_area(h.state);
    EXPECT_TRUE(p.chart_viewport_active());
    const Screen& sc = h.state.screen;
    for (int y = 280; y <= 349; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool in_box = x >= 472 && y >= 294 && y <= 322;
            const bool scribbled = x >= 460 && y >= 290 && y <= 330;
            const std::uint8_t expected =
                in_box ? before.pixels[(y - 280) * 640 + x]
                       : (scribbled ? 9 : before.pixels[(y - 280) * 640 + x]);
            ASSERT_EQ(sc.pixel(x, y), expected) << x << "," << y;
        }
    if (font_loaded()) {
        EXPECT_EQ(row_text(sc, 22, 60, 71), "caption here");
    }
}

// The question is printed at the painter's position. Being six characters long from column 60, it
// puts the echo at 66 unless echo_at names a place, given as {column, row}. Keys that do not
// print, here Esc and the two-byte Up, are returned but leave the cell blank.
TEST(MessageArea, AskOneKeyEchoesPrintableKeysAndPausesOneSecond) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    struct Case {
        const char* script;
        std::optional<Point> echo_at;
        std::string key;
        int echo_row, echo_column;
        char echoed;
    };
    const Case cases[] = {
        {"<Idle:5> Z", std::nullopt, "Z", 22, 66, 'Z'},
        {"z", std::nullopt, "z", 22, 66, 'z'},
        {"P", Point{75, 23}, "P", 23, 75, 'P'},
        {"<Up>", std::nullopt, std::string("\0H", 2), 22, 66, ' '},
        {"<Esc>", std::nullopt, "\x1b", 22, 66, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Harness h;
        h.keys(c.script);
        h.state.painter.locate(22, 60);
        std::string key;
        ASSERT_TRUE(h.run([&](State& s) { key = ask_one_key(s, "Type? ", c.echo_at); }));
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(row_text(h.state.screen, 22, 60, 65), "Type? ");
        EXPECT_EQ(cell_char(h.state.screen, c.echo_row, c.echo_column), c.echoed);
        EXPECT_EQ(h.platform.waited_seconds(), 1u);
    }
}

// The key comes back as typed, y and n alike, so it is for the caller to decide what counts as
// yes; an empty string means that the prompt ran out unanswered. Whatever was under the prompt
// must return pixel for pixel.
TEST(MessageArea, ConfirmPromptAnswersAndPutsTheBoxBack) {
    struct Case {
        const char* script;
        std::string result;
    };
    const Case cases[] = {
        {"y", "y"}, {"Y", "Y"}, {"n", "n"}, {"<Enter>", "\r"}, {"<Idle:1500> Y", "Y"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Harness h(250'000);  // long enough for the 100 blink cycles to run out
        Painter& p = h.state.painter;
        p.print_at(22, 60, "Q circles on        ", 10);
        p.print_at(23, 60, "x=12", 11);
        p.fill_box({480, 300, 500, 330}, 6);  // pixels under the box and below it
        p.use_chart_viewport();
        const Block before = [&] {
            Painter::Guard g(p);
            p.use_full_screen();
            return p.get_block({472, 280, 639, 349});
        }();
        h.keys(c.script);
        std::string key = "unset";
        ASSERT_TRUE(h.run([&](State& s) { key = confirm_prompt(s); }));
        EXPECT_EQ(key, c.result);
        const Block after = [&] {
            Painter::Guard g(p);
            p.use_full_screen();
            return p.get_block({472, 280, 639, 349});
        }();
        EXPECT_EQ(after.pixels, before.pixels);
        EXPECT_TRUE(p.chart_viewport_active());
        EXPECT_EQ(p.colour(), 15);
        if (c.result.empty()) {
            // 100 cycles of two phases of 1000 polls each make 100 * 2 * 1000 = 200000 polls,
            // within the 250000 given to the harness.
            EXPECT_EQ(h.platform.poll_count, 200'000u);
        }
    }
}

// The block stands at column 68 and begins yellow, whereas the number field begins light red. The
// snapshots fall after 10, 1010 and 2010 polls, one in each of the first three phases of 1000
// polls.
TEST(MessageArea, ConfirmPromptShowsCaptionAndBlinkingBlock) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    Harness h;
    h.state.language = 'E';
    std::map<std::string, std::string> rows;
    std::map<std::string, std::uint8_t> colours;
    h.platform.on_output = [&](OutputKind, const std::string& name) {
        rows[name] =
            row_text(h.state.screen, 22, 60, 80) + "|" + row_text(h.state.screen, 23, 60, 80);
        colours[name] = cell_colour(h.state.screen, 23, 68);
    };
    h.keys("<Idle:10> <Text:first> <Idle:1000> <Text:second> <Idle:1000> <Text:third> n");
    ASSERT_TRUE(h.run([](State& s) { (void)confirm_prompt(s); }));
    EXPECT_EQ(rows["first"], "Press <Y> to confirm |" + blanks(8) + kBlock + blanks(12));
    EXPECT_EQ(colours["first"], 14);
    EXPECT_EQ(colours["second"], 12);
    EXPECT_EQ(colours["third"], 14);
}

// Where polls are paced by time, the prompt's phases are half a second each, so an
// unanswered prompt gives up after 100 s however long a poll takes.
TEST(MessageArea, TimedConfirmPromptPhasesAreHalfASecond) {
    {
        // 100 s at 10 ms per poll are 10000 polls, and the bounds leave some room on either side.
        // The 20000 idle polls of the script outlast them, so no key can end the prompt early.
        TimedPlatform platform;  // 10 ms per poll
        platform.append(
            std::get<std::vector<ScriptItem>>(testing::parse_key_script("<Idle:20000>")));
        State state(platform);
        state.language = 'E';
        EXPECT_EQ(confirm_prompt(state), "");
        EXPECT_GE(platform.poll_count, 9900u);
        EXPECT_LE(platform.poll_count, 10200u);
    }
    // A new platform starts its clock at zero, so the snapshots fall at about 100, 600 and 1100
    // ms, in three successive phases.
    TimedPlatform platform;
    State state(platform);
    state.language = 'E';
    std::map<std::string, std::uint8_t> colours;
    platform.on_output = [&](OutputKind, const std::string& name) {
        colours[name] = cell_colour(state.screen, 23, 68);
    };
    platform.append(std::get<std::vector<ScriptItem>>(
        testing::parse_key_script("<Idle:10> <Text:a> <Idle:50> <Text:b> <Idle:50> <Text:c> y")));
    EXPECT_EQ(confirm_prompt(state), "y");
    EXPECT_EQ(colours["a"], 14);
    EXPECT_EQ(colours["b"], 12);
    EXPECT_EQ(colours["c"], 14);
}

// The three leading blanks of the notice put its first letter at column 63, where the colour is
// read. It beeps once, holds for two seconds and sets the painter back to white. The star printed
// at row 25 is there for clear_status_cell to remove.
TEST(MessageArea, BufferFullNoticeAndStatusCell) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    Harness h;
    h.state.language = 'I';
    Painter& p = h.state.painter;
    p.print_at(25, 60, "*", 14);
    show_buffer_full(h.state);
    EXPECT_EQ(h.platform.beep_count(), 1u);
    EXPECT_EQ(h.platform.waited_seconds(), 2u);
    EXPECT_EQ(row_text(h.state.screen, 23, 60, 78), "   Buffer pieno    ");
    EXPECT_EQ(cell_colour(h.state.screen, 23, 63), 12);
    EXPECT_EQ(p.colour(), 15);
    clear_status_cell(h.state);
    EXPECT_EQ(cell_char(h.state.screen, 25, 60), ' ');
}

// Empty polls are passed over: 30 idle ones, then Right on poll 31, and the x stays unread. The
// key is two bytes beginning with a zero byte, so the expected string needs its length given.
TEST(MessageArea, WaitForKeyTakesTheFirstNonEmptyPoll) {
    Harness h;
    h.keys("<Idle:30> <Right> x");
    std::string key;
    ASSERT_TRUE(h.run([&](State& s) { key = wait_for_key(s); }));
    EXPECT_EQ(key, std::string("\0M", 2));
    EXPECT_EQ(h.platform.poll_count, 31u);
}

}  // namespace
}  // namespace kalvero
