/*
 * Compares what the program sends to a printer with byte streams built here by hand, and checks
 * that printing leaves the screen as it should be. The direct tests light pixels, call a print
 * routine and read the bytes the platform collected; the menu tests type the answers and also look
 * at the screen during pauses and printer writes. Every graphics stream begins with the network
 * list, so both expected-stream builders put the empty list first. The later tests open the print
 * menu from the schematic and the calculator, which must carry on afterwards.
 */
#include "output/hardcopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator.h"
#include "output/schematic.h"
#include "platform/printer/printer_file.h"
#include "support/elements.h"
#include "support/harness.h"
#include "support/network_setup.h"
#include "support/printout.h"
#include "support/program.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::fill_with_random_pixels;
using testing::Harness;
using testing::laser_rows_of;
using testing::PrintKind;
using testing::printout_shows;
using testing::Program;
using testing::same_pixels;
using testing::shows_text;
using testing::StartedProgram;

using Bytes = std::vector<std::uint8_t>;

// A literal passed here ends at its first zero byte, because string_view measures it as a C
// string; data that may hold zeros is inserted from a vector instead.
void append(Bytes& b, std::string_view text) { b.insert(b.end(), text.begin(), text.end()); }
void append(Bytes& b, std::initializer_list<std::uint8_t> list) { b.insert(b.end(), list); }

std::string as_text(const Bytes& b) { return {b.begin(), b.end()}; }

// The list an empty network prints first, with the state's first fo (1 MHz) and Z0 (0 ohm).
constexpr std::string_view kEmptyNetworkTable =
    "\r\nelem    conn.     val         Zt/x        a          v\r\n"
    "\r\n\r\n fo= 1  MHz    Zo= 0  ohm\r\n";

// Index of the first difference, to say where two long streams part.
std::string first_difference(const Bytes& got, const Bytes& want) {
    // i stops at the first mismatch or at the end of the shorter stream, so a missing tail counts
    // as a difference: got {1, 2} and want {1, 2, 3} give "differ at byte 2 of 3 (got end, want
    // 3)".
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    if (i == got.size() && i == want.size()) return "equal";
    return "differ at byte " + std::to_string(i) + " of " + std::to_string(want.size()) + " (got " +
           (i < got.size() ? std::to_string(got[i]) : "end") + ", want " +
           (i < want.size() ? std::to_string(want[i]) : "end") + ")";
}

struct Pixel {
    int x, y;
};

// ---- dot-matrix streams ------------------------------------------------------------------

struct BandByte {
    // band is y / 8 and x a screen column. The top row of a band is bit 7, so pins = 128 >> (y %
    // 8): row 349 is in band 43 with remainder 5, which gives 4.
    int band;
    int x;
    std::uint8_t pins;
};

// 44 bands of 1920 columns; every column byte is 0 except the listed ones, each sent thrice.
Bytes dot_matrix_stream(const std::vector<BandByte>& lit) {
    // 350 rows in bands of 8 need 44 bands, the last with only six rows used. Each of the 640
    // screen columns is sent three times, which makes 1920 bytes a band.
    Bytes b;
    append(b, kEmptyNetworkTable);
    append(b, {27, 'w', 1, 13, 10, 27, '3', 24});
    for (int band = 0; band < 44; ++band) {
        // The column count follows low byte first: 128 + 7 * 256 = 1920. It has to equal the size
        // of the data, or the printer would take pixels for commands.
        append(b, {27, 'Z', 128, 7});
        Bytes data(1920, 0);
        // An entry overwrites its column byte, so pixels that share a band and a column must be
        // listed as one combined value. The last index, 3 * 639 + 2 = 1919, just fits.
        for (const BandByte& l : lit)
            if (l.band == band)
                for (int i = 0; i < 3; ++i) data[static_cast<std::size_t>(3 * l.x + i)] = l.pins;
        b.insert(b.end(), data.begin(), data.end());
        append(b, {10, 13});
    }
    // A form feed ejects the page before the line spacing is changed from 24 to 36.
    append(b, {12, 27, 'w', 1, 13, 10, 27, '3', 36});
    return b;
}

TEST(Hardcopy, DotMatrixStreamsByteForByte) {
    struct Case {
        const char* name;
        std::vector<Pixel> lit;
        std::vector<BandByte> bytes;
    };
    // The cases sit on the borders of the layout: first and last column, first and last pin of a
    // band, and the incomplete last band. Rows 1 and 6 share one byte, 64 + 2.
    const Case cases[] = {
        {"black screen", {}, {}},
        {"pixel (0,0): the top pin of the first column", {{0, 0}}, {{0, 0, 128}}},
        {"pixel (3,0)", {{3, 0}}, {{0, 3, 128}}},
        {"pixel (639,0): the last column", {{639, 0}}, {{0, 639, 128}}},
        {"row 343: the bottom pin of band 42", {{5, 343}}, {{42, 5, 1}}},
        {"row 349: the sixth pin of the last band", {{5, 349}}, {{43, 5, 4}}},
        {"rows 8 to 15 of one column: every pin of band 1",
         {{7, 8}, {7, 9}, {7, 10}, {7, 11}, {7, 12}, {7, 13}, {7, 14}, {7, 15}},
         {{1, 7, 255}}},
        {"rows 1 and 6", {{100, 1}, {100, 6}}, {{0, 100, 64 + 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        for (const Pixel& p : c.lit) h.state.screen.set_pixel(p.x, p.y, 9);
        // The dot-matrix copy must leave every pixel alone, unlike the laser copy, which repaints
        // column 471.
        const Screen before = h.state.screen;
        print_screen_epson(h.state);
        const Bytes want = dot_matrix_stream(c.bytes);
        // The whole streams are compared, and a failure names only the first byte where they part.
        EXPECT_TRUE(h.platform.printed == want) << first_difference(h.platform.printed, want);
        EXPECT_TRUE(same_pixels(h.state.screen, before, 0, 0, 639, 349));
        EXPECT_TRUE(h.state.painter.chart_viewport_active());
    }
}

// ---- laser streams -----------------------------------------------------------------------

struct RowByte {
    // k is the byte within the row, x / 4. Each pixel becomes two dots, so dots = 192 >> (2 * (x %
    // 4)): pixel 1 gives 48 in byte 0, and pixel 6 gives 12 in byte 1.
    int y;
    int k;
    std::uint8_t dots;
};

// Each screen row laser_rows_of(y) times; data bytes 0 but for the progress dot at pixel 471
// (byte 117 = 3) and the listed ones.
Bytes laser_stream(bool big, const std::vector<RowByte>& lit) {
    Bytes b;
    append(b, kEmptyNetworkTable);
    append(b, "\x1b*t300R");
    // The big copy sends both resolutions. The later one holds, and at 150 dots per inch each dot
    // is twice as wide and high as at 300.
    if (big) append(b, "\x1b*t150R");
    append(b, "\x1b&a1C\x1b&k1H\x1b*r1A");
    // 160 bytes hold all 640 columns at four pixels a byte; 118 hold only columns 0 to 471, so the
    // big copy ends with the frame edge.
    const std::size_t n = big ? 118 : 160;
    for (int y = 0; y < 350; ++y) {
        Bytes data(n, 0);
        data[117] = 3;
        // The entry replaces the byte, so one for byte 117 has to include the 3 of the progress
        // dot itself, as the case of pixel (468,10) does with 192 + 3.
        for (const RowByte& l : lit)
            if (l.y == y) data[static_cast<std::size_t>(l.k)] = l.dots;
        for (int r = 0; r < laser_rows_of(y); ++r) {
            // The number in the command is the length of the row data and must agree with n.
            append(b, big ? "\x1b*b118W" : "\x1b*b160W");
            b.insert(b.end(), data.begin(), data.end());
        }
    }
    // The literal is split because a hex escape takes every hex digit that follows: "\x1bE" would
    // be read as one escape, 0x1bE, instead of ESC and the letter E.
    append(b,
           "\x1b*rB\x1b"
           "E");
    return b;
}

TEST(Hardcopy, LaserStreamsByteForByte) {
    struct Case {
        const char* name;
        bool big;
        std::vector<Pixel> lit;
        std::vector<RowByte> bytes;
    };
    // Pixel (639,0) appears in both sizes: it is byte 159, the last of a small row, but lies
    // outside the 118 bytes of a big one, where it must leave no trace.
    const Case cases[] = {
        {"black screen, small", false, {}, {}},
        {"black screen, big", true, {}, {}},
        {"pixel (0,0): the two leftmost dots", false, {{0, 0}}, {{0, 0, 192}}},
        {"pixel (0,0), big", true, {{0, 0}}, {{0, 0, 192}}},
        {"pixel (3,0): the two rightmost dots of byte 0", false, {{3, 0}}, {{0, 0, 3}}},
        {"pixel (639,0): the last byte of a small row", false, {{639, 0}}, {{0, 159, 3}}},
        {"pixel (639,0) is past the end of a big row", true, {{639, 0}}, {}},
        {"pixel (468,10) shares its byte with the progress dot",
         false,
         {{468, 10}},
         {{10, 117, 192 + 3}}},
        {"row 343", false, {{0, 343}}, {{343, 0, 192}}},
        {"row 349", false, {{1, 349}}, {{349, 0, 48}}},
        {"pixels 4 and 6 of row 7", false, {{4, 7}, {6, 7}}, {{7, 1, 192 + 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        for (const Pixel& p : c.lit) h.state.screen.set_pixel(p.x, p.y, 9);
        // The print routine takes the size from this field, which the menu sets in normal use.
        h.state.output.big_print = c.big ? 1 : 0;
        print_screen_pcl(h.state);
        const Bytes want = laser_stream(c.big, c.bytes);
        EXPECT_TRUE(h.platform.printed == want) << first_difference(h.platform.printed, want);
        // The frame edge is yellow again over its progress dots.
        for (int y = 0; y < 350; ++y) ASSERT_EQ(h.state.screen.pixel(471, y), 14) << y;
        EXPECT_TRUE(h.state.painter.chart_viewport_active());
    }
}

// How often a row with a pixel lit at x = 0 is sent, counted in the stream itself.
TEST(Hardcopy, LaserRowsRepeatTwiceMoreOnEvenRowsAndMoreOnSevenths) {
    struct Case {
        int y;
        int sent;
    };
    // A row is sent twice, once more if y is even and once more if y is a multiple of 7. Row 14 is
    // both and goes out 4 times, row 21 only the second and goes out 3 times, row 349 neither.
    const Case cases[] = {{0, 4}, {1, 2}, {2, 3}, {7, 3}, {14, 4}, {21, 3}, {343, 3}, {349, 2}};
    for (const Case& c : cases) {
        Harness h;
        h.state.screen.set_pixel(0, c.y, 1);
        print_screen_pcl(h.state);
        const std::string stream = as_text(h.platform.printed);
        // 0xc0 is 192, the two dots of pixel 0, so this matches a row header directly followed by
        // a lit first pixel.
        const std::string lit_row = std::string("\x1b*b160W") + '\xc0';
        int rows = 0, lit = 0;
        for (std::size_t at = stream.find("\x1b*b160W"); at != std::string::npos;
             at = stream.find("\x1b*b160W", at + 1)) {
            ++rows;
            // The comparison adds 1 or 0. Every row is counted above, but only copies of row c.y
            // can begin with lit dots.
            lit += stream.compare(at, lit_row.size(), lit_row) == 0;
        }
        // 350 rows twice, plus 175 even rows and 50 multiples of 7: 700 + 175 + 50 = 925.
        EXPECT_EQ(rows, 925) << c.y;
        EXPECT_EQ(lit, c.sent) << "row " << c.y;
    }
}

TEST(Hardcopy, PrintoutsReadBackAsTheScreensLitPixels) {
    struct Case {
        const char* name;
        PrintKind kind;
    };
    const Case cases[] = {{"dot matrix", PrintKind::dot_matrix},
                          {"small laser copy", PrintKind::laser_small},
                          {"big laser copy", PrintKind::laser_big}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        fill_with_random_pixels(h.state.screen);
        // The copy is needed as the reference because the laser routine leaves column 471 yellow,
        // whatever the random pixels there were.
        const Screen before = h.state.screen;
        if (c.kind == PrintKind::dot_matrix) {
            print_screen_epson(h.state);
        } else {
            h.state.output.big_print = c.kind == PrintKind::laser_big;
            print_screen_pcl(h.state);
        }
        EXPECT_TRUE(printout_shows(h.platform.printed, before, c.kind));
    }
}

// ---- the list of the network -------------------------------------------------------------

TEST(Hardcopy, NetworkListShowsEachElementWithItsPictures) {
    Harness h;
    testing::set_new_network(h.state.net, 50.0, 14.2, {0.0, 0.0});
    // make_line takes v before a, while the list prints a before v: 0.66 and 0.1 come out as
    // +1.000E-01 +6.600E-01. The five elements cover lines of four, two and one numbers, and the
    // transformer has a blank in the connection column.
    testing::set_elements(
        h.state.net,
        {testing::make_line('2', 1.5, 50.0, 0.66, 0.1), testing::make_lumped('Z', 'S', 10.0, -20.0),
         testing::make_lumped('L', 'P', 0.2802), testing::make_lumped('C', 'S', 47.0),
         testing::make_transformer(2.0)});
    print_network_table(h.state);
    EXPECT_EQ(as_text(h.platform.printed),
              "\r\nelem    conn.     val         Zt/x        a          v\r\n"
              "\r\n T       2     +1.500E+00 +5.000E+01 +1.000E-01 +6.600E-01 "
              "\r\n Z       S     +1.000E+01 -2.000E+01 "
              "\r\n L       P     +2.802E-01 "
              "\r\n C       S     +4.700E+01 "
              "\r\n M             +2.000E+00 "
              "\r\n\r\n fo= 14.2  MHz    Zo= 50  ohm\r\n");
}

// A value whose sixth character (sign position included) is a 9 is raised by 1.0002 before it
// is rounded to the picture; the stored value stays.
TEST(Hardcopy, NetworkListRaisesValuesWithANineInTheSixthPlace) {
    struct Case {
        double value;
        const char* shown;
    };
    // 1.23949 * 1.0002 = 1.23974, which rounds to 1.240, while the unraised value would round to
    // 1.239. 1239.49 has the same digits, but its decimal point takes the sixth place, so it stays
    // at 1.239.
    const Case cases[] = {
        {1.23949, "+1.240E+00"},   // " 1.23949": raised
        {-1.23949, "-1.240E+00"},  // "-1.23949": raised
        {1239.49, "+1.239E+03"},   // " 1239.49": the sixth is the point
        {12394.9, "+1.239E+04"},   // " 12394.9": the sixth is a 4
        {0.123949, "+1.240E-01"},  // " .123949": raised
        {1239.0, "+1.239E+03"},    // " 1239": no sixth character
        {47.0, "+4.700E+01"},
    };
    for (const Case& c : cases) {
        // The three types print one, two and four numbers, so the rule is checked in every column
        // of the list.
        for (const char type : {'L', 'Z', 'T'}) {
            SCOPED_TRACE(std::string(1, type) + " " + std::to_string(c.value));
            Harness h;
            // The value in every number the element prints.
            Element e = testing::make_line('0', c.value, c.value, c.value, c.value);
            e.type = static_cast<ElementType>(type);
            testing::set_elements(h.state.net, {e});
            print_network_table(h.state);
            const int numbers = type == 'T' ? 4 : type == 'Z' ? 2 : 1;
            std::string line = std::string("\r\n ") + type + "       0     ";
            for (int i = 0; i < numbers; ++i) line += std::string(c.shown) + " ";
            // The line end is part of the search text, so a number too many on the line fails too.
            EXPECT_NE(as_text(h.platform.printed).find(line + "\r\n"), std::string::npos)
                << as_text(h.platform.printed);
            EXPECT_EQ(h.state.net.element(1).value, c.value);
        }
    }
}

// ---- the menu ----------------------------------------------------------------------------

enum class Printed { nothing, dot_matrix, laser_small, laser_big };

// Tells the printouts apart by their graphics commands, since the network list is the same in all
// of them. The small pattern cannot match a big copy, where the 150 command stands between its two
// halves. Output with none of the three commands also counts as nothing.
Printed printed_kind(const Bytes& printed) {
    const std::string s = as_text(printed);
    if (s.empty()) return Printed::nothing;
    if (s.find("\x1b*t300R\x1b*t150R\x1b&a1C") != std::string::npos) return Printed::laser_big;
    if (s.find("\x1b*t300R\x1b&a1C") != std::string::npos) return Printed::laser_small;
    if (s.find("\x1bZ\x80\x07") != std::string::npos) return Printed::dot_matrix;
    return Printed::nothing;
}

TEST(Hardcopy, MenuAnswersChooseThePrintout) {
    struct Case {
        const char* keys;
        Printed printed;
        int big_print;
        std::uint64_t waited_seconds;
    };
    // Each answer is followed by a pause of one second, so a second question makes it two. Only
    // capital E and H are accepted at the first question. At the second only capital G selects the
    // big copy; every other key here, even Esc, prints the small one.
    const Case cases[] = {
        {"W E", Printed::dot_matrix, 0, 1},      {"W H P", Printed::laser_small, 0, 2},
        {"W H G", Printed::laser_big, 1, 2},     {"W H p", Printed::laser_small, 0, 2},
        {"W H g", Printed::laser_small, 0, 2},   {"W H <Esc>", Printed::laser_small, 0, 2},
        {"W h", Printed::nothing, 0, 1},         {"W e", Printed::nothing, 0, 1},
        {"W G", Printed::nothing, 0, 1},         {"W <Esc>", Printed::nothing, 0, 1},
        {"W H G W h", Printed::laser_big, 0, 3},  // every menu starts with the small copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        StartedProgram p;
        const Screen before = p.s.screen;
        // Only the difference is checked, so pauses made while the program started do not count.
        const std::uint64_t waited = p.h.platform.waited_seconds();
        p.type(c.keys);
        EXPECT_EQ(printed_kind(p.h.platform.printed), c.printed);
        EXPECT_EQ(p.s.output.big_print, c.big_print);
        EXPECT_EQ(p.h.platform.waited_seconds() - waited, c.waited_seconds);
        // The menu must leave this at 1 on every path, including the refused answers.
        EXPECT_EQ(p.s.entry.message_area_restore_enabled, 1);
        // The prompts are gone and the frame edge is whole again.
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
        if (c.printed != Printed::nothing) {
            // rfind with position 0 tests whether the output starts with the list.
            EXPECT_EQ(as_text(p.h.platform.printed).rfind("\r\nelem    conn.", 0), 0u);
        }
    }
}

// The chart screen as printed shows neither question: the message area is back first.
TEST(Hardcopy, MenuPrintsTheScreenWithoutItsQuestions) {
    for (const auto& [keys, kind] :
         {std::pair{"W E", PrintKind::dot_matrix}, std::pair{"W H P", PrintKind::laser_small},
          std::pair{"W H G", PrintKind::laser_big}}) {
        SCOPED_TRACE(keys);
        StartedProgram p;
        // Taken before any question appears, so a prompt left on the screen while printing would
        // show up as a difference.
        const Screen before = p.s.screen;
        p.type(keys);
        EXPECT_TRUE(printout_shows(p.h.platform.printed, before, kind));
    }
}

// A front end that keeps the screen as it is at each pause.
struct PausingPlatform : HeadlessPlatform {
    PausingPlatform() : HeadlessPlatform({}, 50) {}
    std::vector<Screen> at_pauses;

  protected:
    // Stores a copy and returns at once, so at_pauses[i] is the screen at pause i, while its
    // message is still up.
    void do_wait_seconds(int) override { at_pauses.push_back(screen()); }
};

// A program without the start-up sequence, for calling hardcopy_menu directly. The language letter
// and the text table are separate fields and have to be set together, or the questions would come
// out in the wrong language.
struct PausingProgram {
    explicit PausingProgram(char language) : s(platform) {
        s.language = language;
        s.text = &text_table(language);
    }
    void keys(std::string_view script) {
        // std::get throws if the script did not parse, so a mistyped script fails the test instead
        // of running with no keys.
        platform.append(std::get<std::vector<ScriptItem>>(testing::parse_key_script(script)));
    }
    // Must be declared before s: members are built in this order, and s takes the platform in its
    // constructor.
    PausingPlatform platform;
    State s;
};

TEST(Hardcopy, QuestionsShowTheirAnswerAfterTheArrow) {
    struct Case {
        char language;
        const char* printer_question;
        const char* size_question;
    };
    const Case cases[] = {{'E', "E)pson / H)p laser", "G) big or P) small"},
                          {'I', "E)pson o H)p laser", "G)rande o P)iccola"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        PausingProgram p(c.language);
        // No "W" here, because the menu is called directly and not through its key.
        p.keys("H G");
        hardcopy_menu(p.s);
        // One pause follows each answer. ASSERT is used because the lines below index both
        // screens.
        ASSERT_EQ(p.platform.at_pauses.size(), 2u);
        EXPECT_TRUE(shows_text(p.platform.at_pauses[0], 22, 60, c.printer_question, 15));
        EXPECT_TRUE(shows_text(p.platform.at_pauses[0], 23, 60, "     ->H", 15));
        EXPECT_TRUE(shows_text(p.platform.at_pauses[1], 22, 60, c.size_question, 15));
        EXPECT_TRUE(shows_text(p.platform.at_pauses[1], 23, 60, "     ->G", 15));
        // The first question is cleared away before the second.
        EXPECT_EQ(testing::row_text(p.platform.at_pauses[1], 23, 68, 80), std::string(13, ' '));
    }
}

// A job the printer did not take is said so once, in the message area, in the user's language.
TEST(Hardcopy, LostJobIsShownInTheMessageArea) {
    struct Case {
        char language;
        bool writable;
        const char* message;
    };
    // The third case is the control: with a writable file there is no message, no beep and only
    // the pause after the answer.
    const Case cases[] = {{'E', false, "  Printing failed  "},
                          {'I', false, "Stampa non riuscita"},
                          {'E', true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.language) + (c.writable ? " writable" : " unwritable"));
        testing::TempDir dir;
        PausingProgram p(c.language);
        p.platform.printer_sink =
            std::make_unique<PrinterFile>(dir.file(c.writable ? "out.prn" : "no/dir/out.prn"));
        const Screen before = p.s.screen;
        p.keys("E");
        hardcopy_menu(p.s);
        if (c.message) {
            // Pause 0 belongs to the answer and pause 1 to the failure message.
            ASSERT_EQ(p.platform.at_pauses.size(), 2u);
            EXPECT_TRUE(shows_text(p.platform.at_pauses[1], 23, 60, c.message, 12));
            EXPECT_EQ(p.platform.beep_count(), 1u);
            EXPECT_EQ(p.platform.lost_print_jobs, 1u);
        } else {
            EXPECT_EQ(p.platform.at_pauses.size(), 1u);
            EXPECT_EQ(p.platform.beep_count(), 0u);
            // The file must hold as many bytes as the platform recorded for the job.
            EXPECT_EQ(std::filesystem::file_size(dir.file("out.prn")), p.platform.printed.size());
        }
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
    }
}

// A printer that notes what row 23 of the screen says whenever it is given bytes or the end of
// a job: the times the program may be waiting for it.
struct WatchingSink : PrinterSink {
    // Keeps a reference and not a copy, since the row has to be read from the live screen at each
    // call.
    explicit WatchingSink(const Screen& screen) : screen(screen) {}
    void write(std::span<const std::uint8_t>) override { seen.push_back(row()); }
    // Returning true reports the job as taken, so the failure message does not come up in place of
    // the one being watched.
    bool end_job() override {
        seen.push_back(row());
        return true;
    }
    [[nodiscard]] const std::string& error() const override { return none; }
    // Columns 60 to 78 are 19 characters, the padded width of the messages compared with it.
    [[nodiscard]] std::string row() const { return testing::row_text(screen, 23, 60, 78); }
    const Screen& screen;
    std::vector<std::string> seen;
    std::string none;
};

// While the printer is waited for, the message area says so; afterwards it is as it was, and
// the screen as printed does not show the message (MenuPrintsTheScreenWithoutItsQuestions).
TEST(Hardcopy, TheMessageAreaSaysSoWhileThePrinterIsWaitedFor) {
    struct Case {
        char language;
        const char* keys;
        const char* message;
    };
    const Case cases[] = {{'E', "E", "    Printing ...   "},
                          {'E', "H P", "    Printing ...   "},
                          {'I', "H G", "  Stampa in corso  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.language) + " " + c.keys);
        PausingProgram p(c.language);
        auto sink = std::make_unique<WatchingSink>(p.s.screen);
        // The reference is taken before the pointer is moved; the sink itself stays where it is,
        // now owned by the platform.
        const WatchingSink& watching = *sink;
        p.platform.printer_sink = std::move(sink);
        const Screen before = p.s.screen;
        p.keys(c.keys);
        hardcopy_menu(p.s);
        ASSERT_GE(watching.seen.size(), 2u);  // bytes, then the end of the job
        for (const std::string& row : watching.seen) EXPECT_EQ(row, c.message);
        // Starts at column 472, just to the right of the frame edge in column 471, which the laser
        // copies repaint.
        EXPECT_TRUE(same_pixels(p.s.screen, before, 472, 0, 639, 349));  // the side panel
    }
}

// ---- other screens -----------------------------------------------------------------------

TEST(Hardcopy, SchematicViewPrintsItselfAndStaysUp) {
    for (const auto& [keys, kind] :
         {std::pair{"W E", PrintKind::dot_matrix}, std::pair{"W H P", PrintKind::laser_small}}) {
        SCOPED_TRACE(keys);
        StartedProgram p;
        testing::set_elements(p.s.net, {testing::make_lumped('C', 'S', 100.0),
                                        testing::make_line('3', 1.0, 50.0, 0.66)});
        const Screen chart = p.s.screen;
        std::vector<Screen> shots;
        // Runs at each <Shot> in the script and copies the screen at that moment, which gives one
        // picture from before the menu and one from after it.
        p.h.platform.on_output = [&](OutputKind, const std::string&) {
            shots.push_back(p.s.screen);
        };
        // Both the print keys and the closing <Space> are read by the schematic view, so the
        // second shot proves that printing did not end it.
        p.command(schematic_view, std::string("<Shot:a> ") + keys + " <Shot:b> <Space>");
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_EQ(shots[0].pixel(8, 118), 14);  // the schematic box
        EXPECT_TRUE(same_pixels(shots[1], shots[0], 0, 0, 639, 349));
        EXPECT_TRUE(printout_shows(p.h.platform.printed, shots[0], kind));
        EXPECT_TRUE(same_pixels(p.s.screen, chart, 0, 0, 639, 349));
    }
}

TEST(Hardcopy, CalculatorPrintsItselfAndGoesOn) {
    for (const auto& [keys, kind] :
         {std::pair{"W E", PrintKind::dot_matrix}, std::pair{"W H G", PrintKind::laser_big}}) {
        SCOPED_TRACE(keys);
        StartedProgram p;
        const Screen chart = p.s.screen;
        std::vector<Screen> shots;
        p.h.platform.on_output = [&](OutputKind, const std::string&) {
            shots.push_back(p.s.screen);
        };
        // The operation key after the print menu still reaches the calculator.
        p.command(complex_calculator, std::string("<Shot:a> ") + keys + " * <Shot:b> $");
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_TRUE(printout_shows(p.h.platform.printed, shots[0], kind));
        // '*' was typed after the printout and before the second shot, so finding it here shows
        // that the menu returned to the calculator without swallowing the key.
        EXPECT_EQ(p.s.calc.calc_operation, '*');
        EXPECT_TRUE(same_pixels(p.s.screen, chart, 0, 0, 639, 349));
    }
}

}  // namespace
}  // namespace kalvero
