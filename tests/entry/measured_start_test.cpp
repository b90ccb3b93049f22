// Ctrl-T: a Touchstone file as the start impedance, followed at every change of fo.
#include "entry/measured_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/state_dump.h"
#include "chart/chart.h"
#include "rf/rf.h"
#include "support/program.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::CurrentDirectory;
using testing::Program;
using testing::shows_text;
using testing::start_marker_at;
using testing::TempDir;

// 5 MHz: 0.2 + j0.1, 15 MHz: 0.4 - j0.3 at 50 ohm.
constexpr const char* kLoadFile = "! bench\n# MHz S RI R 50\n5 0.2 0.1\n15 0.4 -0.3\n";

// The stream is a temporary, so it is flushed and closed before the function returns and the
// program reads a complete file.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A program at Z0 = 50, fo = 10 MHz in a directory of its own that holds load.s1p.
struct MeasuredProgram {
    // Members are built in declaration order before this body runs: the directory, the change into
    // it, then the program. load.s1p is therefore written after the program exists, which is early
    // enough because the tests open it with Ctrl-T later. Keep dir above cwd, since cwd is
    // initialised from its path.
    MeasuredProgram() { write_file(dir.file("load.s1p"), kLoadFile); }
    TempDir dir;
    CurrentDirectory cwd{dir.path()};
    Program p;
};

void expect_node0(const State& s, Complex expected, const char* what) {
    EXPECT_NEAR(s.net.nodes[0].gamma_re, expected.re, 1e-12) << what;
    EXPECT_NEAR(s.net.nodes[0].gamma_im, expected.im, 1e-12) << what;
}

// Follows one measured start through loading, retuning, an added element and replacement by a
// typed start. Between the two file points gamma is interpolated linearly in frequency: 12.5 MHz
// lies 0.75 of the way, giving 0.2 + 0.75 * 0.2 = 0.35 and 0.1 - 0.75 * 0.4 = -0.2.
TEST(MeasuredStart, TheFileBecomesTheStartAndFollowsEveryChangeOfFo) {
    MeasuredProgram m;
    Program& p = m.p;
    p.type("<Ctrl-T> load.s1p <Enter>");
    const State& s = p.s;
    EXPECT_EQ(s.net.start_mode, StartMode::measured);
    EXPECT_TRUE(s.net.start_set());
    expect_node0(s, {0.3, -0.1}, "at 10 MHz, half way");
    const Complex at = gamma_to_viewport({0.3, -0.1});
    EXPECT_TRUE(start_marker_at(s, static_cast<int>(std::lround(at.re)),
                                static_cast<int>(std::lround(at.im))));
    // One marker accounts for 8 pixels, so a marker left behind at an old place would show as a
    // larger count.
    EXPECT_EQ(testing::marker_coloured_pixels(s), 8);
    EXPECT_TRUE(shows_text(s.screen, 22, 60, "load.s1p ", 15));
    EXPECT_TRUE(shows_text(s.screen, 23, 60, "f 5-15 MHz ", 15));
    EXPECT_EQ(state_to_json(s)["start_file"], "load.s1p");
    EXPECT_EQ(p.beeps(), 0u);

    struct Step {
        const char* keys;
        double fo_mhz;
        Complex node0;
        const char* notice;  // row 24 from column 60
    };
    // The order matters, because each step starts with the notice the previous one left. Outside 5
    // to 15 MHz the nearest end point is held, so 20 MHz gives the 15 MHz value. The last step
    // lands exactly on 5 MHz: the limit counts as inside, and the old notice has to be wiped.
    const Step steps[] = {
        {"<F5> <Idle> 12.5 <Enter>", 12.5, {0.35, -0.2}, "                    "},
        {"<F5> <Idle> 20 <Enter>", 20.0, {0.4, -0.3}, "fo above the file   "},
        {"<F5> <Idle> 1 <Enter>", 1.0, {0.2, 0.1}, "fo below the file   "},
        {"<F5> <Idle> 5 <Enter>", 5.0, {0.2, 0.1}, "                    "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        p.type(step.keys);
        EXPECT_DOUBLE_EQ(s.net.fo_mhz, step.fo_mhz);
        expect_node0(s, step.node0, "node 0");
        const Complex moved = gamma_to_viewport(step.node0);
        EXPECT_TRUE(start_marker_at(s, static_cast<int>(std::lround(moved.re)),
                                    static_cast<int>(std::lround(moved.im))));
        EXPECT_EQ(testing::marker_coloured_pixels(s), 8) << "one start marker only";
        EXPECT_EQ(testing::row_text(s.screen, 24, 60, 79), step.notice);
    }

    // The network drawn from it follows too: a series C of 300 pF, then the frequency keys.
    p.type("<F8> <Idle> C 300 <Enter> S <F5> <Idle> 12.5 <Enter>");
    // fo was still 5 MHz when the capacitor went in, so both nodes have to be recomputed by the F5
    // that follows.
    expect_node0(s, {0.35, -0.2}, "node 0 with an element");
    const Complex end = rf::ladder_end_gamma(s.net.elements, 1, {0.35, -0.2},
                                             {50.0, 12.5, s.net.light_speed_m_per_us});
    EXPECT_NEAR(s.net.nodes[1].gamma_re, end.re, 1e-12);
    EXPECT_NEAR(s.net.nodes[1].gamma_im, end.im, 1e-12);

    // Another start leaves the file.
    p.type("I I 50 <Enter> X 0 <Enter>");
    EXPECT_EQ(s.net.start_mode, StartMode::immittance);
    EXPECT_TRUE(state_to_json(s)["start_file"].is_null());
    p.type("<F5> <Idle> 12.5 <Enter>");
    // 50 + j0 ohm at Z0 = 50 is gamma 0. Still taking the start from the file would give 0.35 -
    // j0.2 here.
    expect_node0(s, {0.0, 0.0}, "the typed start stays");
}

// From 5 to 15 MHz in steps of 2.5 there are (15 - 5) / 2.5 + 1 = 5 marks. Each mark must use the
// load interpolated at its own fo; a load kept at its 10 MHz value would be the right one only for
// k = 2.
TEST(MeasuredStart, TheSweepTakesTheLoadAtEveryStep) {
    MeasuredProgram m;
    Program& p = m.p;
    p.type("<Ctrl-T> load.s1p <Enter> <F8> <Idle> L .5 <Enter> P");
    p.type("! 5 <Enter> 15 <Enter> 2.5 <Enter>");
    const State& s = p.s;
    const auto& sweep = s.analysis.sweep;
    ASSERT_EQ(sweep.mark_count, 5);
    for (int k = 0; k < 5; ++k) {
        const double fo = 5.0 + 2.5 * k;
        const rf::LoadAtFrequency load = rf::load_at_frequency(s.start.start_load, fo, 50.0);
        const Complex end = rf::ladder_end_gamma(s.net.elements, 1, load.gamma,
                                                 {50.0, fo, s.net.light_speed_m_per_us});
        const auto pixel = gamma_to_pixel(end);
        ASSERT_TRUE(pixel);
        EXPECT_EQ(sweep.mark_buffer[static_cast<std::size_t>(k)].x, pixel->x) << fo;
        EXPECT_EQ(sweep.mark_buffer[static_cast<std::size_t>(k)].y, pixel->y) << fo;
    }
    // fo comes back, and the start with it.
    EXPECT_DOUBLE_EQ(s.net.fo_mhz, 10.0);
    expect_node0(s, {0.3, -0.1}, "after the sweep");
}

// The typed name contains one correction, loz back to lo, and a Left key that must leave no trace.
// The final name has 25 characters while columns 60 to 80 hold 21, so the first four, meas, scroll
// out of view and the stored name stays whole.
TEST(MeasuredStart, TheFieldTakesPrintableKeysAndBackspaceAndScrollsALongName) {
    MeasuredProgram m;
    std::filesystem::create_directories(m.dir.path() / "measured" / "antenna");
    write_file(m.dir.file("measured/antenna/load.s1p"), kLoadFile);
    Program& p = m.p;
    p.type("<Ctrl-T> measured/antenna/loz<Backspace>ad.s1p<Left> <Enter>");
    // The name shows its end.
    EXPECT_EQ(p.s.start.start_file, "measured/antenna/load.s1p");
    EXPECT_TRUE(shows_text(p.s.screen, 22, 60, "ured/antenna/load.s1p", 15));
    expect_node0(p.s, {0.3, -0.1}, "taken");
}

// Files that are not taken: the start and the network stay as they were.
struct RefusedCase {
    const char* name;
    const char* file_text;  // written as bad.s1p; nullptr: no such file
    const char* keys;
    char language;
    // Both rows are given as all 21 cells of columns 60 to 80, blanks included, so text left over
    // from an earlier prompt fails the comparison.
    const char* line22;
    const char* line23;
    unsigned beeps;
};

const RefusedCase kRefusedCases[] = {
    {"falling frequencies", "# MHz S RI\n10 0 0\n20 0 0\n15 0 0\n", "<Ctrl-T> bad.s1p <Enter>", 'E',
     "Refused, line 4      ", "freq. not rising     ", 1},
    {"falling frequencies in Italian", "# MHz S RI\n10 0 0\n20 0 0\n15 0 0\n",
     "<Ctrl-T> bad.s1p <Enter>", 'I', "Rifiutato, riga 4    ", "f non crescente      ", 1},
    {"a version 2 file without [End]",
     "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n10 0 0\n",
     "<Ctrl-T> bad.s1p <Enter>", 'E', "Refused, line 5      ", "[End] missing        ", 1},
    {"a missing file", nullptr, "<Ctrl-T> bad.s1p <Enter>", 'E', "  File not found     ",
     "                     ", 1},
    {"a missing file in Italian", nullptr, "<Ctrl-T> bad.s1p <Enter>", 'I', " File non trovato    ",
     "                     ", 1},
    {"a directory", nullptr, "<Ctrl-T> . <Enter>", 'E', "  File not found     ",
     "                     ", 1},
    {"a complex reference", "# GHz S RI R (50+50j)\n1 1 2 3 4 5 6 7 8\n",
     "<Ctrl-T> bad.s1p <Enter>", 'E', "Refused, line 1      ", "complex reference    ", 1},
    {"a complex reference in Italian", "# GHz S RI R (50+50j)\n1 1 2 3 4 5 6 7 8\n",
     "<Ctrl-T> bad.s1p <Enter>", 'I', "Rifiutato, riga 1    ", "riferim. complesso   ", 1},
    {"more than two ports", "[Version] 2.0\n[Number of Ports] 4\n", "<Ctrl-T> bad.s1p <Enter>", 'E',
     "Refused, line 2      ", "not 1 or 2 ports     ", 1},
    // Esc and an empty name ask for nothing: the start's own values come back.
    {"Esc at a two-port's port", "# MHz S RI\n10 0 0 1 0 1 0 0 0\n",
     "<Ctrl-T> bad.s1p <Enter> 3 <Esc>", 'E', "  R= +2.5000E+01     ", "  X= +1.0000E+01     ", 0},
    {"Esc", nullptr, "<Ctrl-T> load <Esc>", 'E', "  R= +2.5000E+01     ", "  X= +1.0000E+01     ",
     0},
    {"an empty name", nullptr, "<Ctrl-T> x<Backspace> <Enter>", 'E', "  R= +2.5000E+01     ",
     "  X= +1.0000E+01     ", 0},
};

// Each case starts from 25 + j10 ohm with one capacitor, so there is both a start and a computed
// node to lose. A case without file text runs in an empty directory, which makes bad.s1p missing.
TEST(MeasuredStart, AFileThatIsNotTakenChangesNothingAndSaysWhy) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CurrentDirectory cwd(dir.path());
        if (c.file_text) write_file(dir.file("bad.s1p"), c.file_text);
        Program p;
        p.type("I I 25 <Enter> X 10 <Enter> <F8> <Idle> C 300 <Enter> S");
        p.s.language = c.language;
        const Complex node0 = p.s.net.node_gamma(0);
        const Complex node1 = p.s.net.node_gamma(1);
        const auto beeps = p.beeps();
        const Screen before = p.s.screen;
        p.type(c.keys);
        EXPECT_EQ(p.s.net.start_mode, StartMode::immittance);
        EXPECT_EQ(p.s.net.node_gamma(0), node0);
        EXPECT_EQ(p.s.net.node_gamma(1), node1);
        // x stops at 470 because column 60 begins at 59 * 8 = 472, where the messages are expected
        // to change.
        EXPECT_TRUE(testing::same_pixels(p.s.screen, before, 0, 0, 470, 349)) << "the chart";
        EXPECT_TRUE(state_to_json(p.s)["start_file"].is_null());
        EXPECT_EQ(testing::row_text(p.s.screen, 22, 60, 80), c.line22);
        EXPECT_EQ(testing::row_text(p.s.screen, 23, 60, 80), c.line23);
        EXPECT_EQ(testing::row_text(p.s.screen, 24, 60, 79), std::string(20, ' '));
        EXPECT_EQ(p.beeps() - beeps, c.beeps);
    }
}

// A two-port row holds the frequency and then S11, S21, S12 and S22 as pairs, so the reflection at
// port 2 is the last pair: 0.2 - j0.1 and 0.4 + j0.3, half way 0.3 + j0.1.
TEST(MeasuredStart, ATwoPortGivesThePortAskedForAfterItsName) {
    // Port 1 is the load of the other tests, port 2 its mirror image in the real axis.
    constexpr const char* kTwoPort =
        "# MHz S RI R 50\n5 0.2 0.1 0.9 0 0.9 0 0.2 -0.1\n15 0.4 -0.3 0.9 0 0.9 0 0.4 0.3\n";
    struct Case {
        const char* keys;
        char language;
        Complex node0;         // at 10 MHz
        const char* question;  // row 22 while the port is asked for
        const char* caption;   // row 23 after
    };
    // In the third case x, 0 and Enter are no answer to the question: they are passed over without
    // a beep until the 2 arrives.
    const Case cases[] = {
        {"1", 'E', {0.3, -0.1}, "Two-port: port 1/2?  ", "f 5-15 MHz port 1    "},
        {"2", 'E', {0.3, 0.1}, "Two-port: port 1/2?  ", "f 5-15 MHz port 2    "},
        {"x 0 <Enter> 2", 'I', {0.3, 0.1}, "Doppio bipolo: 1/2?  ", "f 5-15 MHz porta 2   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MeasuredProgram m;
        write_file(m.dir.file("two.s2p"), kTwoPort);
        {
            // The script ends while the port is asked for.
            Program asked;
            // This second program finds two.s2p because m, still alive, has made its own directory
            // current.
            asked.s.language = c.language;
            asked.type("<Ctrl-T> two.s2p <Enter>");
            EXPECT_EQ(testing::row_text(asked.s.screen, 22, 60, 80), c.question);
            EXPECT_NE(asked.s.net.start_mode, StartMode::measured) << "nothing taken yet";
        }
        Program& p = m.p;
        p.s.language = c.language;
        p.type(std::string("<Ctrl-T> two.s2p <Enter> ") + c.keys);
        EXPECT_EQ(p.s.net.start_mode, StartMode::measured);
        expect_node0(p.s, c.node0, "the port's reflection");
        EXPECT_EQ(testing::row_text(p.s.screen, 23, 60, 80), c.caption);
        EXPECT_EQ(p.beeps(), 0u);
        // And it follows fo like a one-port.
        p.type("<F5> <Idle> 12.5 <Enter>");
        // The ports differ only in the sign of the imaginary part, so the sign at 10 MHz picks the
        // expected one.
        expect_node0(p.s, {0.35, c.node0.im > 0 ? 0.2 : -0.2}, "at 12.5 MHz");
    }
}

// The file begins with valid data and is then stretched to 65 << 20 = 68157440 bytes, 65 MiB. The
// kind of fault is checked as well, since a refusal for bad contents would mean that the file had
// been read.
TEST(MeasuredStart, AFileAboveTheSizeLimitIsNotRead) {
    TempDir dir;
    write_file(dir.file("huge.s1p"), kLoadFile);
    std::filesystem::resize_file(dir.file("huge.s1p"), std::uintmax_t{65} << 20);  // sparse
    const auto read = read_measured_file(dir.file("huge.s1p"));
    const auto* fault = std::get_if<MeasuredFileFault>(&read);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->kind, MeasuredFileFault::Kind::too_large);
}

}  // namespace
}  // namespace kalvero
