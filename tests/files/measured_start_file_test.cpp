// A start that follows a Touchstone file, saved and loaded: the 127 records hold it as the
// fixed R + jX it has at fo, line 128 names the file, and a load follows the file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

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
constexpr Complex kAtTenMhz{0.3, -0.1};

// The program runs in `root`; network files go to root/nets, the load is root/data/load.s1p.
struct MeasuredFiles {
    MeasuredFiles() {
        fs::create_directories(root.path() / "nets");
        fs::create_directories(root.path() / "data");
        write_bytes(root.path() / "data" / "load.s1p", kLoadFile);
    }
    [[nodiscard]] std::string nets() const { return (root.path() / "nets").string() + "/"; }
    [[nodiscard]] fs::path saved(const char* name) const { return root.path() / "nets" / name; }
    TempDir root;
    CurrentDirectory cwd{root.path()};
};

TEST(MeasuredStartFile, SavedAsAFixedStartWithTheFileNamedAfterTheRecords) {
    MeasuredFiles f;
    FileProgram a(f.nets());
    a.type("<Ctrl-T> data/load.s1p <Enter> <F8> <Idle> C 300 <Enter> S <Ctrl-S> 7 <Enter>");
    ASSERT_EQ(a.s.net.start_mode, StartMode::measured);
    const NetworkFileLines lines = split_network_file(file_bytes(f.saved("7.kvz")));
    ASSERT_EQ(lines.size(), 128u);
    EXPECT_EQ(lines[127], "../data/load.s1p");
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
    EXPECT_EQ(split_network_file(file_bytes(f.saved("8.kvz"))).size(), 127u);
}

TEST(MeasuredStartFile, ALoadFollowsTheFileAgainOrKeepsTheFixedStartWhenItIsGone) {
    MeasuredFiles f;
    FileProgram a(f.nets());
    a.type("<Ctrl-T> data/load.s1p <Enter> <F8> <Idle> C 300 <Enter> S <Ctrl-S> 7 <Enter>");
    const Screen saved_screen = a.s.screen;

    FileProgram b(f.nets(), 75.0, 3.0);
    b.type("<Ctrl-R> 7 <Enter>");
    EXPECT_EQ(b.s.net.start_mode, StartMode::measured);
    EXPECT_EQ(fs::path(b.s.start.start_file), (f.root.path() / "data" / "load.s1p"));
    EXPECT_EQ(state_to_json(b.s)["start_file"], b.s.start.start_file);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_re, kAtTenMhz.re, 1e-15);
    EXPECT_NEAR(b.s.net.nodes[0].gamma_im, kAtTenMhz.im, 1e-15);
    EXPECT_TRUE(same_pixels(b.s.screen, saved_screen, kChartFrame)) << "the chart";
    EXPECT_EQ(row_text(b.s.screen, 23, 60, 80), "f 5-15 MHz           ");
    EXPECT_EQ(b.beeps(), 0u);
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
    c.type("<F5> <Idle> 12.5 <Enter>");
    EXPECT_NEAR(c.s.net.nodes[0].gamma_re, kAtTenMhz.re, 1e-15) << "the fixed start stays";

    // A file that is there but no longer a one-port of rising frequencies: refused alike.
    write_bytes(f.root.path() / "data" / "load.s1p", "# MHz S RI\n10 0 0\n5 0 0\n");
    FileProgram d(f.nets(), 50.0, 10.0, 'I');
    d.type("<Ctrl-R> 7 <Enter>");
    EXPECT_EQ(d.s.net.start_mode, StartMode::immittance);
    EXPECT_EQ(row_text(d.s.screen, 24, 60, 79), "Touchstone rifiutato");
}

TEST(MeasuredStartFile, Line128IsReadRelativeToTheNetworkFilesDirectory) {
    struct Case {
        const char* network_path;
        const char* line128;  // nullptr: the file ends after its 127 records
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"7.kvz", "load.s1p", "load.s1p"},
        {"nets/7.kvz", "../data/load.s1p", "data/load.s1p"},
        {"nets/7.kvz", "load.s1p", "nets/load.s1p"},
        {"/srv/nets/7.kvz", "../data/load.s1p", "/srv/data/load.s1p"},
        {"nets/7.kvz", "/srv/data/load.s1p", "/srv/data/load.s1p"},
        {"nets/7.kvz", "with, comma and \"quote\".s1p", "nets/with, comma and \"quote\".s1p"},
        {"nets/7.kvz", "", std::nullopt},
        {"nets/7.kvz", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        NetworkFileLines lines(127, " 0 ");
        if (c.line128) lines.emplace_back(c.line128);
        EXPECT_EQ(measured_start_path(lines, c.network_path), c.path)
            << c.network_path << " + " << (c.line128 ? c.line128 : "(none)");
    }
}

}  // namespace
}  // namespace kalvero
