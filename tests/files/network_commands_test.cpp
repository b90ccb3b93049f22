/*
 * Drives the save and load commands by typed keys and compares what they leave on disk, in the
 * working state and on the screen. In a round trip, keys build a network, Ctrl-S with a number
 * writes it to a temporary directory, and Ctrl-R reads it back into the same or another program.
 * network_file_text is the common measure: it gives the bytes a save should write and serves to
 * compare two states. Failures are judged by beeps, notices and an unchanged directory. Saves
 * under a size limit or as another user run in a child process, so that the test process keeps its
 * own limits and rights.
 */
#include "files/network_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "chart/chart_geometry.h"
#include "files/network_file.h"
#include "support/child_process.h"
#include "support/file_program.h"
#include "support/program.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::directory_listing;
using testing::file_bytes;
using testing::FileProgram;
using testing::marker_coloured_pixels;
using testing::row_text;
using testing::same_pixels;
using testing::shows_text;
using testing::TempDir;
using testing::UnprivilegedUser;
using testing::write_bytes;

// The program joins this text and the typed number without adding a separator, so the slash has to
// be here.
std::string directory_of(const TempDir& dir) { return dir.path().string() + "/"; }

// A copy, so that it keeps the old picture while the program goes on drawing, and can be compared
// whole.
std::vector<std::uint8_t> pixels_of(const Screen& screen) {
    return {screen.pixels().begin(), screen.pixels().end()};
}

// The chart frame and everything inside it.
bool same_chart(const Screen& a, const Screen& b) { return same_pixels(a, b, kChartFrame); }

// A network of every kind of value the file holds: a typed impedance start, a capacitor, an
// inductor, a line with its auxiliary values, and calculator operands in both forms.
void build_network(FileProgram& p) {
    // Leaves three elements: C in series, L in parallel and the line T. The keys must come before
    // the calculator values below, which are put straight into the state without opening the
    // calculator.
    p.type(
        "I I 10 <Enter> X 20 <Enter> <F8> <Idle> C 280.2 <Enter> S <F8> <Idle> L .2802 "
        "<Enter> P <F8> <Idle> T 1.5 <Enter> 75 <Enter> .66 <Enter> .1 <Enter> 4");
    // The last member chooses the form of the operand: the calculator shows an f for true and an i
    // for false.
    p.s.calc.first_term = {3.0, 4.0, true};
    p.s.calc.second_term = {-1.5, 0.25, false};
    p.s.calc.calc_operation = '/';
}

TEST(NetworkFiles, SaveThenLoadGivesBackTheStateAndTheScreen) {
    TempDir dir;
    FileProgram a(directory_of(dir), 50.0, 14.2);
    build_network(a);
    ASSERT_EQ(a.s.net.element_count, 3);
    a.type("<Ctrl-S> 7 <Enter>");
    ASSERT_TRUE(fs::exists(dir.path() / "7.kvz"));
    EXPECT_EQ(a.beeps(), 0u);
    // Taken before the load, which works on this same state.
    const std::string saved = network_file_text(a.s);
    const Screen before = a.s.screen;

    a.type("<Ctrl-R> 7 <Enter>");
    // Everything the file holds, to its sixteen digits, but for the first element to
    // recompute: the load has just recomputed them all. The loci, the marker, the element
    // lines and the start values in the message area as they were.
    EXPECT_EQ(a.s.net.recompute_from, 1);
    // The file's text includes recompute_from, which was 3 at the time of the save. It is put back
    // for this one comparison and then returned to 1, since b further down is compared with a as
    // each stands after its load.
    a.s.net.recompute_from = 3;
    EXPECT_EQ(network_file_text(a.s), saved);
    a.s.net.recompute_from = 1;
    EXPECT_TRUE(same_chart(a.s.screen, before));
    for (int row = 13; row <= 23; ++row)
        EXPECT_EQ(row_text(a.s.screen, row, 60), row_text(before, row, 60)) << "row " << row;
    EXPECT_TRUE(shows_text(a.s.screen, 22, 60, "  R= +1.0000E+01", 15));
    EXPECT_TRUE(shows_text(a.s.screen, 1, 60, "     50.0000 Ohm", 15));
    EXPECT_TRUE(shows_text(a.s.screen, 2, 60, "     14.2000 MHz", 15));
    // The end column of the entry field must be 79 again after the prompt. The load cases and the
    // failed saves below expect the same, so it holds however the command ends.
    EXPECT_EQ(a.s.entry.field_end_column, 79);

    // Another program, with another network, other diagrams on and the cursor elsewhere,
    // loads the same file into the very same state and screen.
    FileProgram b(directory_of(dir), 75.0, 3.0);
    b.type(
        "I C .5 <Enter> 45 <Enter> <F8> <Idle> Z 10 <Enter> 5 <Enter> P <F2> <F4> <Idle> "
        "<Right> <Right> <Up> <Idle> S S");
    b.s.calc.calc_operation = 'E';
    b.type("<Ctrl-R> 7 <Enter>");
    // The whole screen, not only the chart: whatever b's other diagrams, cursor or element lines
    // left behind would show as a difference.
    EXPECT_EQ(pixels_of(b.s.screen), pixels_of(a.s.screen));
    EXPECT_EQ(b.s.screen.palette(), a.s.screen.palette());
    EXPECT_EQ(network_file_text(b.s), network_file_text(a.s));
    // The dump is compared as well as the file's text, because it also covers state that the file
    // does not hold and that a load has to bring to the same values.
    nlohmann::json ja = state_to_json(a.s), jb = state_to_json(b.s);
    // Counted by the platform, the element the tuning keys last touched, and the start
    // values as typed, which the file does not keep: the rest is the same.
    for (const char* key :
         {"beeps", "waited_seconds", "tuned_element", "start_magnitude", "start_phase_deg"}) {
        ja.erase(key);
        jb.erase(key);
    }
    EXPECT_EQ(jb, ja);
}

// Loads the operands and the operation into a program whose calculator has not been opened yet;
// the $ opens it. Row 10 then shows the first term, row 11 the operation and row 12 the second
// term, each with the form it was saved in.
TEST(NetworkFiles, LoadedCalculatorValuesShowAtTheNextOpening) {
    TempDir dir;
    FileProgram a(directory_of(dir));
    a.s.calc.first_term = {3.0, 4.0, true};
    a.s.calc.second_term = {-1.5, 0.25, false};
    a.s.calc.calc_operation = '*';
    a.type("<Ctrl-S> 4 <Enter>");
    FileProgram b(directory_of(dir));
    b.type("<Ctrl-R> 4 <Enter> $");
    EXPECT_EQ(row_text(b.s.screen, 10, 3, 6), " 3  ");
    EXPECT_EQ(row_text(b.s.screen, 10, 33, 36), " 4  ");
    EXPECT_EQ(row_text(b.s.screen, 10, 57, 57), "f");
    EXPECT_EQ(row_text(b.s.screen, 11, 28, 30), " * ");
    EXPECT_EQ(row_text(b.s.screen, 12, 3, 7), "-1.5 ");
    EXPECT_EQ(row_text(b.s.screen, 12, 57, 57), "i");
}

TEST(NetworkFiles, ALoadedOperationThatIsNoneOfTheSixIsShownAndComputesNothing) {
    struct Case {
        const char* line28;
        const char* shown;   // row 11, columns 28 to 30
        const char* result;  // row 14 from column 3
    };
    const Case cases[] = {
        {"?", " ? ", " 0 "},   // the result of before: none yet
        {"**", "   ", " 0 "},  // not one character: a blank
        {"*", " * ", "-4 "},   // (3 + 4i)(0 + 1i)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line28);
        TempDir dir;
        FileProgram a(directory_of(dir));
        a.s.calc.first_term = {3.0, 4.0, false};
        a.s.calc.second_term = {0.0, 1.0, false};
        a.type("<Ctrl-S> 4 <Enter>");
        NetworkFileLines lines = *read_network_file(dir.file("4.kvz"));
        lines[27] = c.line28;
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        testing::write_bytes(dir.file("4.kvz"), bytes);
        FileProgram b(directory_of(dir));
        b.type("<Ctrl-R> 4 <Enter> $");
        EXPECT_EQ(row_text(b.s.screen, 11, 28, 30), c.shown);
        // Only the start of the result is read, its real part: for the product that is 3 * 0 - 4 *
        // 1 = -4.
        EXPECT_EQ(row_text(b.s.screen, 14, 3, 5), c.result);
    }
}

// An empty network has to be loaded like any other: it must clear what the program holds, not
// merely add nothing to it.
TEST(NetworkFiles, FreshEmptyNetworkSurvivesTheRoundTrip) {
    TempDir dir;
    FileProgram fresh(directory_of(dir));
    fresh.type("<Ctrl-S> 3 <Enter>");
    const NetworkFileLines lines = *read_network_file(dir.file("3.kvz"));
    ASSERT_EQ(lines.size(), 127u);
    EXPECT_EQ(lines[3], " 0 ");   // no element
    EXPECT_EQ(lines[18], " 0 ");  // no start

    FileProgram other(directory_of(dir), 75.0, 3.0);
    // Gives the second program a start and an element, so that the load has something to remove
    // from the state and from the chart.
    other.type("I I 25 <Enter> X 10 <Enter> <F8> <Idle> L 1 <Enter> S");
    other.type("<Ctrl-R> 3 <Enter>");
    EXPECT_EQ(other.s.net.element_count, 0);
    EXPECT_FALSE(other.s.net.start_set());
    // Without a start there is no marker, so the old one must be gone from the picture too.
    EXPECT_EQ(marker_coloured_pixels(other.s), 0);
    EXPECT_TRUE(same_chart(other.s.screen, fresh.s.screen));
    // The second program began at 75 ohm and 3 MHz, so equal texts show that these were replaced
    // along with the network.
    EXPECT_EQ(network_file_text(other.s), network_file_text(fresh.s));
}

// The file 7.kvz as saved from a two-element network at fo 7.5 MHz, line `number` replaced.
std::string saved_with_line(const std::string& saved, int number, const std::string& text) {
    NetworkFileLines lines = split_network_file(saved);
    if (number > 0) lines[static_cast<std::size_t>(number - 1)] = text;
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// One load into a program that already holds a network of one element at 10 MHz. Where loads is
// false, fo_mhz and element_count are therefore those old values, 10 and 1; a load of the
// untouched file gives 7.5 and 2.
struct LoadCase {
    const char* what;
    const char* keys;  // after ctrl-R
    int line;          // the line of the saved file to replace (0: none; -2: cut the file)
    const char* text;  // its new text; for a cut file, how many lines are kept
    bool loads;
    double fo_mhz;  // after the command
    int element_count;
    // Null when the command must end without a notice, and then without a beep as well.
    const char* notice;
};

// A number out of range keeps the prompt open, so the 7 typed next belongs to the same command.
// Lines that are missing take default values: after the signature alone, fo is 1 MHz and there is
// no element. The element count is brought into 0 to 8: 99 and 1E+308 give 8, -1 and NaN give 0,
// 2.5 gives 2. Of the refused loads only the missing file brings a notice; a wrong first line or
// an abandoned prompt ends silently.
const LoadCase kLoadCases[] = {
    {"a file number of 0", "0 <Enter>", 0, "", false, 10.0, 1, nullptr},
    {"Enter on the empty field", "<Enter>", 0, "", false, 10.0, 1, nullptr},
    {"a negative number, asked again", "-3 <Enter> 7 <Enter>", 0, "", true, 7.5, 2, nullptr},
    {"a number above 999999, asked again", "1E7 <Enter> 7 <Enter>", 0, "", true, 7.5, 2, nullptr},
    {"a missing file", "8 <Enter>", 0, "", false, 10.0, 1, "  File not found   |3"},
    {"a file of another kind", "7 <Enter>", 1, "P.LANVIRA", false, 10.0, 1, nullptr},
    {"an empty first line", "7 <Enter>", 1, "", false, 10.0, 1, nullptr},
    {"the signature followed by a comma", "7 <Enter>", 1, "P.LANVIRE,1999", true, 7.5, 2, nullptr},
    {"a file ending after line 30", "7 <Enter>", -2, "30", true, 7.5, 2, nullptr},
    {"a file ending after the signature", "7 <Enter>", -2, "1", true, 1.0, 0, nullptr},
    {"element count 99", "7 <Enter>", 4, " 99 ", true, 7.5, 8, nullptr},
    {"element count -1", "7 <Enter>", 4, "-1 ", true, 7.5, 0, nullptr},
    {"element count 2.5", "7 <Enter>", 4, " 2.5 ", true, 7.5, 2, nullptr},
    {"element count 1e308", "7 <Enter>", 4, " 1E+308 ", true, 7.5, 8, nullptr},
    {"element count NaN", "7 <Enter>", 4, " NAN ", true, 7.5, 0, nullptr},
    {"start mode 99", "7 <Enter>", 5, " 99 ", true, 7.5, 2, nullptr},
    {"a start marker far outside the chart", "7 <Enter>", 17, " 1E+300 ", true, 7.5, 2, nullptr},
};

TEST(NetworkFiles, LoadCasesEndAsTheUserExpects) {
    TempDir source_dir;
    // Saved at 7.5 MHz, while each program that loads it runs at 10, so fo alone tells whether the
    // load took place.
    FileProgram source(directory_of(source_dir), 50.0, 7.5);
    source.type(
        "I I 30 <Enter> X -10 <Enter> <F8> <Idle> C 100 <Enter> S <F8> <Idle> L 1 "
        "<Enter> P <Ctrl-S> 7 <Enter>");
    const std::string saved = file_bytes(source_dir.path() / "7.kvz");
    ASSERT_EQ(split_network_file(saved).size(), 127u);

    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.line == -2) {
            const NetworkFileLines lines = split_network_file(saved);
            std::string head;
            for (int i = 0; i < std::stoi(c.text); ++i) head += lines[i] + "\r\n";
            write_bytes(dir.path() / "7.kvz", head);
        } else {
            write_bytes(dir.path() / "7.kvz", saved_with_line(saved, c.line, c.text));
        }
        FileProgram p(directory_of(dir), 50.0, 10.0);
        // One element against the two of the file, so that a refused load and a completed one
        // differ in the count as well.
        p.type("I I 50 <Enter> X 50 <Enter> <F8> <Idle> Z 20 <Enter> 0 <Enter> S");
        const std::string state_before = network_file_text(p.s);
        const std::vector<std::uint8_t> screen_before = pixels_of(p.s.screen);
        const std::uint64_t beeps_before = p.beeps();
        // Beeps and notices are counted from here, so that whatever the keys above caused does not
        // enter the comparison. The signed type is the one that iterator arithmetic below takes.
        const auto notices_before = static_cast<std::ptrdiff_t>(p.platform.notices.size());

        p.type(std::string("<Ctrl-R> ") + c.keys);
        EXPECT_EQ(p.s.net.element_count, c.element_count);
        // Compared exactly: 7.5, 10 and 1 have exact binary forms, and the file must give them
        // back unchanged.
        EXPECT_EQ(p.s.net.fo_mhz, c.fo_mhz);
        EXPECT_EQ(p.s.entry.field_end_column, 79);
        EXPECT_EQ(p.beeps() - beeps_before, c.notice ? 1u : 0u);
        const std::vector<std::string> notices(p.platform.notices.begin() + notices_before,
                                               p.platform.notices.end());
        EXPECT_EQ(notices,
                  c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        if (c.loads) {
            EXPECT_FALSE(p.s.entry.message_area_restore_enabled);
            EXPECT_TRUE(shows_text(p.s.screen, 2, 60,
                                   c.fo_mhz == 1.0 ? "      1.0000 MHz" : "      7.5000 MHz", 15));
        } else {
            // Nothing changed: the working state, and the screen with the message box put back.
            EXPECT_EQ(network_file_text(p.s), state_before);
            EXPECT_EQ(pixels_of(p.s.screen), screen_before);
        }
    }
}

TEST(NetworkFiles, FileNotFoundInItalian) {
    TempDir dir;
    FileProgram p(directory_of(dir), 50.0, 10.0, 'I');
    p.type("<Ctrl-R> 5 <Enter>");
    ASSERT_FALSE(p.platform.notices.empty());
    EXPECT_EQ(p.platform.notices.back(), " File non trovato  |3");
}

struct PromptCase {
    const char* keys;
    char language;
    const char* caption;
};

// Nothing confirms the number, so the prompt is still on the screen when the keys end. Row 23
// holds N=, the six characters and one blank where the seventh would have stood.
TEST(NetworkFiles, PromptShowsItsCaptionAndHoldsSixCharacters) {
    const PromptCase cases[] = {
        {"<Ctrl-S> 1234567", 'E', "Save net on def-disk"},
        {"<Ctrl-S> 1234567", 'I', "Salva rete su disco"},
        {"<Ctrl-R> 1234567", 'E', "Load net from disk "},
        {"<Ctrl-R> 1234567", 'I', "Leggi rete da disco"},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.caption);
        TempDir dir;
        FileProgram p(directory_of(dir), 50.0, 10.0, c.language);
        p.type(c.keys);  // the script runs out while the field waits
        EXPECT_TRUE(shows_text(p.s.screen, 22, 60, c.caption, 15));
        EXPECT_EQ(row_text(p.s.screen, 23, 60, 68), "N=123456 ");  // the seventh is dropped
    }
}

// The typed text is not turned into a number and back: 7 and 007, or 1E3 and 1000, are equal as
// numbers but name different files. The prefix /net- shows that the directory is plain text put
// before the name, so 5 becomes net-5.kvz.
TEST(NetworkFiles, FileNameIsTheDirectoryAndTheTextAsTyped) {
    const struct {
        const char* typed;
        const char* prefix;  // put after the temporary directory
        const char* file;
    } cases[] = {
        {"7", "/", "7.kvz"},         {"007", "/", "007.kvz"},   {"1E3", "/", "1E3.kvz"},
        {"1000", "/", "1000.kvz"},   {"12.5", "/", "12.5.kvz"}, {"999999", "/", "999999.kvz"},
        {"5", "/net-", "net-5.kvz"}, {"1e2", "/", "1e2.kvz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir dir;
        FileProgram p(dir.path().string() + c.prefix);
        p.type(std::string("<Ctrl-S> ") + c.typed + " <Enter>");
        // The listing has one "name = bytes" entry for each file, so a single comparison checks
        // the name, the contents and that no helper file was left behind.
        EXPECT_EQ(directory_listing(dir.path()),
                  std::set<std::string>{std::string(c.file) + " = " + network_file_text(p.s)});
        EXPECT_EQ(p.beeps(), 0u);
        // And the load of the same text finds it.
        p.type(std::string("<Ctrl-R> ") + c.typed + " <Enter>");
        EXPECT_EQ(p.beeps(), 0u);
    }
}

TEST(NetworkFiles, SaveReplacesTheOldFileWholeAndKeepsItsPermissions) {
    TempDir dir;
    const fs::path file = dir.path() / "7.kvz";
    // Far longer than the network that replaces it, so a save that only wrote over the beginning
    // would leave a tail of x.
    write_bytes(file, std::string(20000, 'x'));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    FileProgram p(directory_of(dir));
    p.type("I I 50 <Enter> X 0 <Enter> <Ctrl-S> 7 <Enter>");
    EXPECT_EQ(file_bytes(file), network_file_text(p.s));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A temporary file used for the replacement must not remain.
    EXPECT_EQ(directory_listing(dir.path()).size(), 1u);
}

// One save that has to fail. prepare sets up the obstacle inside the fresh temporary directory,
// before the program is made.
struct SaveFailure {
    const char* what;
    std::string directory;  // after the temporary directory
    void (*prepare)(const fs::path& dir);
    char language;
    const char* notice;
};

const SaveFailure kSaveFailures[] = {
    {"a directory that does not exist", "/missing/", [](const fs::path&) {}, 'E',
     "  Cannot save net  |3"},
    {"a file where the directory should be", "/plain/",
     [](const fs::path& d) { write_bytes(d / "plain", "not a directory"); }, 'I',
     "Salvataggio fallito|3"},
    {"a directory where the file should be", "/",
     [](const fs::path& d) {
         // The file inside gives the directory contents to lose: a save that cleared the name for
         // itself would change the listing.
         fs::create_directory(d / "7.kvz");
         write_bytes(d / "7.kvz" / "inside", "kept");
     },
     'E', "  Cannot save net  |3"},
    {"a name longer than the system allows", "/" + std::string(300, 'a'),
     [](const fs::path& d) { write_bytes(d / "7.kvz", "an old file"); }, 'E',
     "  Cannot save net  |3"},
};

TEST(NetworkFiles, SaveThatCannotBeCompletedIsReportedAndLosesNothing) {
    for (const SaveFailure& c : kSaveFailures) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.prepare(dir.path());
        // Names and contents are recorded after the obstacle is set up and compared after the
        // failure, so a partly written or temporary file would show as well.
        const std::set<std::string> before = directory_listing(dir.path());
        FileProgram p(dir.path().string() + c.directory, 50.0, 10.0, c.language);
        const std::vector<std::uint8_t> screen_before = pixels_of(p.s.screen);
        p.type("<Ctrl-S> 7 <Enter>");
        EXPECT_EQ(p.beeps(), 1u);
        EXPECT_EQ(p.platform.notices, std::vector<std::string>{c.notice});
        EXPECT_EQ(directory_listing(dir.path()), before);
        EXPECT_EQ(pixels_of(p.s.screen), screen_before);  // the message box put back
        EXPECT_EQ(p.s.entry.field_end_column, 79);
    }
}

// The disk fills up in the middle of the write: a child process may write files of no more
// than 200 bytes, and is not killed for trying.
TEST(NetworkFiles, DiskFullInTheMiddleLeavesTheOldFileAsItWas) {
    TempDir dir;
    const std::string old_file = "an old network file\r\n";
    write_bytes(dir.path() / "7.kvz", old_file);
    const std::set<std::string> before = directory_listing(dir.path());
    FileProgram p(directory_of(dir));
    p.type("I I 50 <Enter> X 0 <Enter> <F8> <Idle> L 1 <Enter> S");
    // The limit below is 200 bytes, so a text of over 400 is sure to be stopped part of the way.
    ASSERT_GT(network_file_text(p.s).size(), 400u);

    // The child gets a copy of the program and of its network. The size limit is set there only,
    // so the test itself can go on writing files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal's default action kills the process. Once ignored, the write that passes the
        // limit returns an error instead, which the save can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        const std::uint64_t beeps = p.beeps();
        p.type("<Ctrl-S> 7 <Enter>");
        const bool reported = p.beeps() == beeps + 1 && !p.platform.notices.empty() &&
                              p.platform.notices.back() == "  Cannot save net  |3";
        // _exit ends the child at once, so it neither goes on with the remaining tests nor flushes
        // output buffers copied from the parent. Code 1 means that the failure was not reported
        // properly, 2 that the limit could not be set.
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to look at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported";
    EXPECT_EQ(directory_listing(dir.path()), before);
    EXPECT_EQ(file_bytes(dir.path() / "7.kvz"), old_file);
}

// The owner, group and permission bits of what `path` names, its links followed.
std::string ownership(const fs::path& path) {
    // stat follows links, so a link gives the rights of its target, and a link to nothing gives
    // "missing". The mode is printed in decimal, 0640 as 416, which is enough for comparing; 07777
    // keeps the sticky and set-id bits too.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "missing";
    return std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " " +
           std::to_string(info.st_mode & 07777);
}

void make_owned_file(const fs::path& path, std::string_view bytes, uid_t uid, gid_t gid,
                     mode_t mode) {
    // The bytes go in first, because a mode such as 0444 would keep an ordinary owner from writing
    // them. The mode is set last and exactly, free of the umask and of what a change of owner does
    // to the set-id bits.
    write_bytes(path, bytes);
    (void)::chown(path.c_str(), uid, gid);
    ::chmod(path.c_str(), mode);
}

void make_owned_directory(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    // The mode passed is applied after creation, so the umask does not narrow it; 01777 would
    // otherwise lose its write bits.
    fs::create_directory(path);
    (void)::chown(path.c_str(), uid, gid);
    ::chmod(path.c_str(), mode);
}

// A save by a user without privileges. The directory "net" is the network directory; what the
// test process makes belongs to it (root, or the user itself), what `user` makes to the user.
struct SaveAsUser {
    // One save by the unprivileged user and what it should leave. Null in written means that no
    // file may change, null in link that the case has no link to check.
    const char* what;
    void (*prepare)(const fs::path& dir, const UnprivilegedUser& user);
    const char* name;     // typed at the prompt
    bool saved;           // the save succeeds, else "Cannot save net"
    const char* written;  // the file, under dir, that then holds the network
    const char* link;     // under dir: a link that must still name `link_target` after
    const char* link_target;
};

const SaveAsUser kSavesAsUser[] = {
    {"a file the user may not write, in a directory the user may write",
     [](const fs::path& d, const UnprivilegedUser& u) {
         make_owned_directory(d / "net", u.uid, u.gid, 0755);
         // The user could replace this file by renaming another over it, since the directory is
         // the user's own. The save must still be refused, because the file itself is read-only
         // for the user.
         make_owned_file(d / "net" / "92.kvz", "old 92", ::geteuid(), ::getegid(), 0444);
     },
     "92", false, nullptr, nullptr, nullptr},
    {"a symbolic link to a file in another directory",
     [](const fs::path& d, const UnprivilegedUser& u) {
         make_owned_directory(d / "net", u.uid, u.gid, 0755);
         make_owned_directory(d / "net" / "real", u.uid, u.gid, 0755);
         make_owned_file(d / "net" / "real" / "90.kvz", "old 90", u.uid, u.gid, 0640);
         // The target is relative to net, the link's directory. The save must write real/90.kvz
         // and leave the link a link, not put a plain file in its place.
         fs::create_symlink("real/90.kvz", d / "net" / "90.kvz");
     },
     "90", true, "net/real/90.kvz", "net/90.kvz", "real/90.kvz"},
    {"a symbolic link to a file the user may not write",
     [](const fs::path& d, const UnprivilegedUser& u) {
         make_owned_directory(d / "net", u.uid, u.gid, 0755);
         make_owned_directory(d / "net" / "real", u.uid, u.gid, 0755);
         make_owned_file(d / "net" / "real" / "93.kvz", "old 93", ::geteuid(), ::getegid(), 0444);
         // Here the link and both directories belong to the user, but the file at the end of the
         // link decides, and it may not be written.
         fs::create_symlink("real/93.kvz", d / "net" / "93.kvz");
     },
     "93", false, nullptr, "net/93.kvz", "real/93.kvz"},
    {"a file the user may write, in a directory the user may not",
     [](const fs::path& d, const UnprivilegedUser& u) {
         // No new file can be made in a 0555 directory, so the save cannot go through a temporary
         // file beside the old one and has to write into the old one. Its 3000 bytes make a
         // forgotten truncation visible.
         make_owned_directory(d / "net", ::geteuid(), ::getegid(), 0555);
         make_owned_file(d / "net" / "94.kvz", std::string(3000, 'x'), u.uid, u.gid, 0620);
     },
     "94", true, "net/94.kvz", nullptr, nullptr},
    {"another user's file the user may write, in a shared directory with the sticky bit",
     [](const fs::path& d, const UnprivilegedUser&) {
         // With the sticky bit, a user who owns neither the file nor the directory may not rename
         // over the file or remove it. Mode 0666 still lets the user write into it, which also
         // keeps its owner.
         make_owned_directory(d / "net", ::geteuid(), ::getegid(), 01777);
         make_owned_file(d / "net" / "96.kvz", "old 96", ::geteuid(), ::getegid(), 0666);
     },
     "96", true, "net/96.kvz", nullptr, nullptr},
    {"a new file in a directory the user may not write",
     [](const fs::path& d, const UnprivilegedUser&) {
         make_owned_directory(d / "net", ::geteuid(), ::getegid(), 0555);
     },
     "95", false, nullptr, nullptr, nullptr},
};

TEST(NetworkFiles, SaveAsAUserWritesOnlyWhatTheUserMayWriteAndKeepsLinksAndModes) {
    const UnprivilegedUser user = testing::unprivileged_user();
    if (!user.skip.empty()) GTEST_SKIP() << user.skip;
    // Changing to another user takes rights that the test may not have; the cases are then
    // skipped, not failed.
    if (!testing::can_become(user))
        GTEST_SKIP() << "this system does not let a child drop to uid " << user.uid;
    for (const SaveAsUser& c : kSavesAsUser) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        c.prepare(dir.path(), user);
        // Everything but the file the save writes stays as it was, permissions included.
        auto snapshot = [&] {
            std::set<std::string> entries;
            for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
                const std::string name = e.path().lexically_relative(dir.path()).string();
                // The written file is left out because its bytes are meant to change; its
                // contents, owner and mode are checked separately below.
                if (c.written && name == c.written) continue;
                entries.insert(name + " " + ownership(e.path()) +
                               (e.is_symlink() ? " -> " + fs::read_symlink(e.path()).string()
                                               : " = " + file_bytes(e.path())));
            }
            return entries;
        };
        const std::set<std::string> before = snapshot();
        const std::string mode_before = c.written ? ownership(dir.path() / c.written) : "";
        // Made before the child starts, so parent and child hold the same network. What the child
        // does to its copy does not come back, yet p.s here still gives the text that the child
        // should have saved.
        FileProgram p(dir.path().string() + "/net/");
        const testing::ChildOutcome outcome = testing::run_in_child([&] {
            // The rights are dropped in the child only, so the test can still read and remove
            // everything afterwards. The codes tell the failures apart: 1 for a save that did not
            // succeed quietly, 2 for a refusal not reported as expected, 3 for a user that could
            // not be taken on.
            if (!testing::become(user)) return 3;
            p.type("<Ctrl-S> " + std::string(c.name) + " <Enter>");
            const std::vector<std::string> refused{"  Cannot save net  |3"};
            if (c.saved) return p.platform.notices.empty() && p.beeps() == 0 ? 0 : 1;
            return p.platform.notices == refused && p.beeps() == 1 ? 0 : 2;
        });
        EXPECT_TRUE(outcome.passed())
            << outcome.text() << (c.saved ? " (not saved)" : " (not refused)");
        EXPECT_EQ(snapshot(), before);
        if (c.written) {
            EXPECT_EQ(file_bytes(dir.path() / c.written), network_file_text(p.s));
            // The network is new but the owner, group and mode must be the old ones, as with 0620
            // in the directory that is closed to the user.
            EXPECT_EQ(ownership(dir.path() / c.written), mode_before);
        }
        if (c.link) {
            // With an error code read_symlink does not throw if the link has become a plain file;
            // it returns an empty path, and the comparison fails with its message.
            std::error_code ec;
            EXPECT_EQ(fs::read_symlink(dir.path() / c.link, ec), c.link_target) << "link lost";
        }
        ::chmod((dir.path() / "net").c_str(), 0755);  // so that the directory can be removed
    }
}

}  // namespace
}  // namespace kalvero
