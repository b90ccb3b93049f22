// A start that follows a Touchstone file, saved and loaded: the 127 records hold it as the
// fixed R + jX it has at fo, the keyword section after them names the file (and the port of a
// two-port), and a load follows the file again. The section keeps the lines it does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "chart/chart_geometry.h"
#include "files/network_commands.h"
#include "files/network_file.h"
#include "rf/rf.h"
#include "support/file_program.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectory;
using testing::file_bytes;
using testing::FileProgram;
using testing::row_text;
using testing::same_pixels;
using testing::TempDir;
using testing::write_bytes;

// 5 MHz: 0.2 + j0.1, 15 MHz: 0.4 - j0.3 at 50 ohm; at 10 MHz half way.
constexpr const char* kLoadFile = "# MHz S RI R 50\n5 0.2 0.1\n15 0.4 -0.3\n";
// Real and imaginary parts are interpolated separately: (0.2 + 0.4) / 2 = 0.3 and (0.1 - 0.3) / 2
// = -0.1.
constexpr Complex kAtTenMhz{0.3, -0.1};

// The program runs in `root`; network files go to root/nets, the load is root/data/load.s1p.
struct MeasuredFiles {
    MeasuredFiles() {
        fs::create_directories(root.path() / "nets");
        fs::create_directories(root.path() / "data");
        write_bytes(root.path() / "data" / "load.s1p", kLoadFile);
    }
    // The slash at the end is needed: the program puts the typed number straight after this text,
    // so without it 7 would become root/nets7.kvz.
    [[nodiscard]] std::string nets() const { return (root.path() / "nets").string() + "/"; }
    [[nodiscard]] fs::path saved(const char* name) const { return root.path() / "nets" / name; }
    // Declared before cwd, which is built from its path. Members are destroyed in reverse order,
    // so cwd goes first, while the directory is still there.
    TempDir root;
    CurrentDirectory cwd{root.path()};
};

// The program takes the load at its fo of 10 MHz, adds a capacitor and saves. With g = 0.3 - j0.1,
// (1 + g) / (1 - g) is 1.8 - j0.4, so at 50 ohm the records should hold R = 90 and X = -20.
TEST(MeasuredStartFile, SavedAsAFixedStartWithTheFileNamedAfterTheRecords) {
    MeasuredFiles f;
    FileProgram a(f.nets());
    a.type("<Ctrl-T> data/load.s1p <Enter> <F8> <Idle> C 300 <Enter> S <Ctrl-S> 7 <Enter>");
    ASSERT_EQ(a.s.net.start_mode, StartMode::measured);
    const NetworkFileLines lines = split_network_file(file_bytes(f.saved("7.kvz")));
    ASSERT_EQ(lines.size(), 128u);
    EXPECT_EQ(lines[127], "touchstone ../data/load.s1p");
    EXPECT_EQ(lines[4], " 1 ") << "start_mode: R + jX typed";
    EXPECT_EQ(lines[8], "X");
    EXPECT_EQ(lines[13], "I");
    const rf::SeriesParallel v = rf::series_parallel(kAtTenMhz, 50.0);
    EXPECT_NEAR(number_line_value(lines[10]), v.r, 1e-12) << "R";
    EXPECT_NEAR(number_line_value(lines[9]), v.x, 1e-12) << "X";
    EXPECT_NEAR(number_line_value(lines[16]), kAtTenMhz.re, 1e-15);
    EXPECT_NEAR(number_line_value(lines[17]), kAtTenMhz.im, 1e-15);
    EXPECT_EQ(lines[18], " 1 ") << "a start is set";

    // The working state itself still follows the file.
    EXPECT_EQ(a.s.net.start_mode, StartMode::measured);
    // A start of another kind writes the 127 lines alone, as always.
    a.type("I I 50 <Enter> X 0 <Enter> <Ctrl-S> 8 <Enter>");
    // The typed 50 ohm replaces the measured start, so no file is left to name and the whole
    // section must be absent.
    EXPECT_EQ(split_network_file(file_bytes(f.saved("8.kvz"))).size(), 127u);
}

// Three programs load one saved network: with the Touchstone file as it was, with it gone, and
// with it no longer acceptable. The first must follow the file; the other two fall back on the R +
// jX of the records and still complete the load.
TEST(MeasuredStartFile, ALoadFollowsTheFileAgainOrKeepsTheFixedStartWhenItIsGone) {
    MeasuredFiles f;
    FileProgram a(f.nets());
    a.type("<Ctrl-T> data/load.s1p <Enter> <F8> <Idle> C 300 <Enter> S <Ctrl-S> 7 <Enter>");
    const Screen saved_screen = a.s.screen;

    // Starts at 75 ohm and 3 MHz, so the reflection at 10 MHz checked below depends on fo having
    // been loaded too.
    FileProgram b(f.nets(), 75.0, 3.0);
    b.type("<Ctrl-R> 7 <Enter>");
    EXPECT_EQ(b.s.net.start_mode, StartMode::measured);
    // The saved name is ../data/load.s1p; joined to the network directory, with the ".." resolved,
    // it becomes root/data/load.s1p.
    EXPECT_EQ(fs::path(b.s.start.start_file), (f.root.path() / "data" / "load.s1p"));
    EXPECT_EQ(state_to_json(b.s)["start_file"], b.s.start.start_file);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_re, kAtTenMhz.re, 1e-15);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_im, kAtTenMhz.im, 1e-15);
    EXPECT_TRUE(same_pixels(b.s.screen, saved_screen, kChartFrame)) << "the chart";
    EXPECT_EQ(row_text(b.s.screen, 23, 60, 80), "f 5-15 MHz           ");
    EXPECT_EQ(b.beeps(), 0u);
    // A new fo moves the start along the file: 12.5 MHz is three quarters of the way from 5 to 15,
    // so 0.2 + 0.75 * 0.2 = 0.35 and 0.1 - 0.75 * 0.4 = -0.2.
    b.type("<F5> <Idle> 12.5 <Enter>");
    EXPECT_NEAR(b.s.net.nodes[0].gamma_re, 0.35, 1e-12);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_im, -0.2, 1e-12);

    fs::remove(f.root.path() / "data" / "load.s1p");
    FileProgram c(f.nets());
    c.type("<Ctrl-R> 7 <Enter>");
    EXPECT_EQ(c.s.net.start_mode, StartMode::immittance);
    EXPECT_TRUE(state_to_json(c.s)["start_file"].is_null());
    EXPECT_NEAR(c.s.net.nodes[0].gamma_re, kAtTenMhz.re, 1e-15);
    EXPECT_NEAR(c.s.net.nodes[0].gamma_im, kAtTenMhz.im, 1e-15);
    EXPECT_EQ(row_text(c.s.screen, 22, 60, 64), "  R= ");
    EXPECT_EQ(row_text(c.s.screen, 24, 60, 79), "Touchstone not found");
    EXPECT_EQ(c.beeps(), 1u);
    // The same keys moved b's start. A fixed R + jX has the same reflection at 12.5 MHz as at 10,
    // so a change here would mean that something else than the records was in use.
    c.type("<F5> <Idle> 12.5 <Enter>");
    EXPECT_NEAR(c.s.net.nodes[0].gamma_re, kAtTenMhz.re, 1e-15) << "the fixed start stays";

    // A file that is there but no longer a one-port of rising frequencies: refused alike.
    write_bytes(f.root.path() / "data" / "load.s1p", "# MHz S RI\n10 0 0\n5 0 0\n");
    // The frequencies go from 10 down to 5, so the file is found but refused, with another message
    // than for a missing one.
    FileProgram d(f.nets(), 50.0, 10.0, 'I');
    d.type("<Ctrl-R> 7 <Enter>");
    EXPECT_EQ(d.s.net.start_mode, StartMode::immittance);
    EXPECT_EQ(row_text(d.s.screen, 24, 60, 79), "Touchstone rifiutato");
}

// Relative names count from the current directory, and the result is the way from the network
// file's directory to the load. From nets/7.kvz to data/load.s1p that is one step up and one down:
// ../data/load.s1p.
TEST(MeasuredStartFile, TheFileIsSavedRelativeToTheNetworkFilesDirectory) {
    TempDir root;
    CurrentDirectory cwd(root.path());
    const std::string abs = (root.path() / "data" / "load.s1p").string();
    struct Case {
        std::string start_file, network_path, saved;
    };
    const Case cases[] = {
        // An empty network directory: the network file is in the current directory.
        {"data/load.s1p", "7.kvz", "data/load.s1p"},
        {"load.s1p", "7.kvz", "load.s1p"},
        {abs, "7.kvz", "data/load.s1p"},
        {"./data/../load.s1p", "./7.kvz", "load.s1p"},
        {"data/load.s1p", "nets/7.kvz", "../data/load.s1p"},
        {abs, (root.path() / "nets" / "7.kvz").string(), "../data/load.s1p"},
        {"nets/load.s1p", "nets/7.kvz", "load.s1p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(touchstone_name(c.start_file, c.network_path), c.saved)
            << c.start_file << " in " << c.network_path;
}

TEST(MeasuredStartFile, AFolderOfANetworkAndItsLoadMovedElsewhereFollowsItsOwnLoad) {
    TempDir first;
    {
        // Ends with this block, so that the second program can run from the copy. The relative
        // create_directories below depends on it.
        CurrentDirectory cwd(first.path());
        fs::create_directories("data");
        write_bytes(first.path() / "data" / "load.s1p", kLoadFile);
        FileProgram a("");  // the default network directory: none
        a.type("<Ctrl-T> data/load.s1p <Enter> <Ctrl-S> 7 <Enter>");
        EXPECT_EQ(split_network_file(file_bytes(first.path() / "7.kvz"))[127],
                  "touchstone data/load.s1p");
    }
    TempDir moved;
    fs::copy(first.path(), moved.path(), fs::copy_options::recursive);
    // The old folder's load is another one now.
    write_bytes(first.path() / "data" / "load.s1p", "# MHz S RI R 50\n5 0 0\n15 0 0\n");
    CurrentDirectory cwd(moved.path());
    FileProgram b("");
    b.type("<Ctrl-R> 7 <Enter>");
    EXPECT_EQ(b.s.net.start_mode, StartMode::measured);
    EXPECT_EQ(b.s.start.start_file, "data/load.s1p");
    // The old folder's load is now 0 at both frequencies, so 0.3 - j0.1 proves that the copy was
    // read. An absolute name in 7.kvz would have led back to the old folder.
    EXPECT_NEAR(b.s.net.nodes[0].gamma_re, kAtTenMhz.re, 1e-15);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_im, kAtTenMhz.im, 1e-15);
}

// The way back from touchstone_name: the section and the network file's path give the path to
// open, or none. An absolute name is kept as it is, and everything after the keyword belongs to
// the name, spaces, commas and quotes included.
TEST(MeasuredStartFile, TheSectionNamesTheFileRelativeToTheNetworkFilesDirectory) {
    struct Case {
        const char* network_path;
        std::vector<std::string> section;  // the lines after the 127 records
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"7.kvz", {"touchstone load.s1p"}, "load.s1p"},
        {"nets/7.kvz", {"touchstone ../data/load.s1p"}, "data/load.s1p"},
        {"nets/7.kvz", {"touchstone load.s1p"}, "nets/load.s1p"},
        {"/srv/nets/7.kvz", {"touchstone ../data/load.s1p"}, "/srv/data/load.s1p"},
        {"nets/7.kvz", {"touchstone /srv/data/load.s1p"}, "/srv/data/load.s1p"},
        {"nets/7.kvz",
         {"touchstone with, comma and \"quote\".s1p"},
         "nets/with, comma and \"quote\".s1p"},
        {"nets/7.kvz", {"note", "port 2", "touchstone two.s2p"}, "nets/two.s2p"},
        // The bare name that line 128 held before the keywords.
        {"nets/7.kvz", {"../data/load.s1p"}, "data/load.s1p"},
        {"nets/7.kvz", {"ANT.S2P"}, "nets/ANT.S2P"},
        // A note is no file name, nor a bare name after the first line.
        {"nets/7.kvz", {"measured at the bench"}, std::nullopt},
        {"nets/7.kvz", {"note", "load.s1p"}, std::nullopt},
        {"nets/7.kvz", {""}, std::nullopt},
        {"nets/7.kvz", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Only the number of records matters here: 127 fillers put the section's first line at
        // index 127.
        NetworkFileLines lines(127, " 0 ");
        lines.insert(lines.end(), c.section.begin(), c.section.end());
        EXPECT_EQ(measured_start_path(keyword_section(lines), c.network_path), c.path)
            << c.network_path << " + " << (c.section.empty() ? "(none)" : c.section.front());
    }
}

// A network with a fixed start, saved by the program, then given a section by hand, loaded,
// and saved again.
TEST(MeasuredStartFile, ALoadFollowsTheSectionAndASaveWritesBackWhatItDoesNotKnow) {
    struct Case {
        const char* name;
        std::vector<std::string> section;
        char language;
        StartMode start_mode;
        unsigned beeps;
        const char* row24;               // columns 60 to 79
        std::vector<std::string> saved;  // the section a save after the load writes
    };
    const Case cases[] = {
        {"a note",
         {"measured at the bench, 3 dB pad"},
         'E',
         StartMode::immittance,
         0,
         "                    ",
         {"measured at the bench, 3 dB pad"}},
        {"the bare name of an older save",
         {"../data/load.s1p"},
         'E',
         StartMode::measured,
         0,
         "                    ",
         {"touchstone ../data/load.s1p"}},
        {"a keyword and a line of a later program",
         {"trim 1 0.5", "touchstone ../data/load.s1p", ""},
         'E',
         StartMode::measured,
         0,
         "                    ",
         {"touchstone ../data/load.s1p", "trim 1 0.5", ""}},
        {"a port that cannot be",
         {"port 7", "touchstone ../data/load.s1p"},
         'E',
         StartMode::measured,
         1,
         "Line 128 ignored    ",
         {"touchstone ../data/load.s1p"}},
        {"a file named twice, in Italian",
         {"touchstone ../data/load.s1p", "touchstone ../data/other.s1p"},
         'I',
         StartMode::measured,
         1,
         "Riga 129 ignorata   ",
         {"touchstone ../data/load.s1p"}},
        {"a file that is gone",
         {"touchstone ../data/gone.s1p"},
         'E',
         StartMode::immittance,
         1,
         "Touchstone not found",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasuredFiles f;
        FileProgram a(f.nets());
        a.type("I I 25 <Enter> X 10 <Enter> <Ctrl-S> 7 <Enter>");
        std::string bytes = file_bytes(f.saved("7.kvz"));
        // The saved bytes must already end in a line break, or the first added line would join the
        // last record.
        for (const std::string& line : c.section) bytes += line + "\r\n";
        write_bytes(f.saved("7.kvz"), bytes);

        FileProgram b(f.nets(), 50.0, 10.0, c.language);
        b.type("<Ctrl-R> 7 <Enter>");
        EXPECT_EQ(b.s.net.start_mode, c.start_mode);
        EXPECT_EQ(b.beeps(), c.beeps);
        EXPECT_EQ(row_text(b.s.screen, 24, 60, 79), c.row24);
        EXPECT_EQ(b.s.net.element_count, 0) << "the load goes on";
        b.type("<Ctrl-S> 8 <Enter>");
        const NetworkFileLines saved = split_network_file(file_bytes(f.saved("8.kvz")));
        // Guards begin() + 127 below, which would pass the end of a shorter file.
        ASSERT_GE(saved.size(), 127u);
        EXPECT_EQ(std::vector<std::string>(saved.begin() + 127, saved.end()), c.saved);
    }
}

// After the frequency a two-port's row holds S11, S21, S12 and S22, so port 2 is the last pair.
// Port 1 is 1 at both frequencies: a load that lost the port would give 1 instead of 0.3 - j0.1.
TEST(MeasuredStartFile, PortTwoOfATwoPortIsSavedAndFollowedAgain) {
    MeasuredFiles f;
    // Port 1 reflects fully; port 2 is the load of the other tests.
    write_bytes(f.root.path() / "data" / "two.s2p",
                "# MHz S RI R 50\n5 1 0 0 0 0 0 0.2 0.1\n15 1 0 0 0 0 0 0.4 -0.3\n");
    FileProgram a(f.nets());
    a.type("<Ctrl-T> data/two.s2p <Enter> 2 <Ctrl-S> 7 <Enter>");
    const NetworkFileLines lines = split_network_file(file_bytes(f.saved("7.kvz")));
    // 127 records, the file and its port. A one-port start writes no port line, hence the 128
    // lines of the first test.
    ASSERT_EQ(lines.size(), 129u);
    EXPECT_EQ(lines[127], "touchstone ../data/two.s2p");
    EXPECT_EQ(lines[128], "port 2");

    FileProgram b(f.nets());
    b.type("<Ctrl-R> 7 <Enter>");
    EXPECT_EQ(b.s.net.start_mode, StartMode::measured);
    EXPECT_EQ(b.s.start.start_port, 2);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_re, kAtTenMhz.re, 1e-15);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_im, kAtTenMhz.im, 1e-15);
    EXPECT_EQ(row_text(b.s.screen, 23, 60, 80), "f 5-15 MHz port 2    ");
    EXPECT_EQ(b.beeps(), 0u);
}

}  // namespace
}  // namespace kalvero
