/*
 * Drives the sweep-saving key through the headless program and checks the files, the screen and
 * the beeps that result. Each test enters a temporary directory before it presses Ctrl-W, since
 * the files go to the current directory under numbered names. The files are compared with the text
 * of the two export functions for the same points, so their format is not checked here.
 */
#include "files/sweep_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/sweep.h"
#include "files/sweep_export.h"
#include "support/drawn_network.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::AnalysisProgram;
using testing::CurrentDirectory;
using testing::file_contents;
using testing::make_lumped;
using testing::shows_text;
using testing::TempDir;

// The matching L-network swept downwards through 10 MHz at Z0 = 50 ohm.
struct SweptNetwork : AnalysisProgram {
    SweptNetwork()
        : AnalysisProgram({make_lumped('L', 'S', 0.2387), make_lumped('C', 'P', 318.3)}) {
        // From 24 down to 0.5 in steps of 0.5 makes (24 - 0.5) / 0.5 + 1 = 48 points.
        EXPECT_TRUE(command(frequency_sweep, "24 <Enter> 0.5 <Enter> -.5 <Enter> <Idle:60>"));
    }
};

TEST(SweepFiles, CtrlWWritesThePointsAsCsvAndTouchstoneUnderANewNumber) {
    TempDir dir;
    CurrentDirectory cd(dir.path());
    // Only the .s1p of number 001 exists, yet the number counts as taken for both files, so the
    // pair starts at 002.
    std::ofstream("kalvero-001.s1p") << "someone else's";
    SweptNetwork p;
    const std::span<const rf::SweepPoint> points = swept_points_with_power(p.s.analysis.sweep);
    ASSERT_EQ(points.size(), 48u);
    const auto beeps = p.beeps();
    // The second press finds the 002 pair on disk and moves on to 003.
    for (const char* number : {"002", "003"}) {
        SCOPED_TRACE(number);
        p.type("<Ctrl-W>");
        const std::string csv = std::string("kalvero-") + number + ".csv";
        const std::string s1p = std::string("kalvero-") + number + ".s1p";
        EXPECT_EQ(file_contents(csv), sweep_csv(points));
        EXPECT_EQ(file_contents(s1p), sweep_touchstone(points, 50.0));
        EXPECT_TRUE(shows_text(p.s.screen, 22, 60, "Sweep written to:  ", kWhite));
        // The four blanks fill the 15-character name to 19 columns, the width of the line above.
        EXPECT_TRUE(shows_text(p.s.screen, 23, 60, csv + "    ", kWhite));
        EXPECT_TRUE(shows_text(p.s.screen, 24, 60, s1p + "    ", kWhite));
    }
    EXPECT_EQ(p.beeps(), beeps);
    EXPECT_EQ(file_contents("kalvero-001.s1p"), "someone else's");
    EXPECT_FALSE(std::filesystem::exists("kalvero-001.csv"));
}

TEST(SweepFiles, WithoutASweptPointCtrlWOnlyBeeps) {
    TempDir dir;
    CurrentDirectory cd(dir.path());
    AnalysisProgram p({make_lumped('L', 'S', 0.2387)});
    const auto beeps = p.beeps();
    p.type("<Ctrl-W>");
    EXPECT_EQ(p.beeps() - beeps, 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SweepFiles, AFileThatCannotBeWrittenIsSaidSoAndLeavesNothing) {
    SweptNetwork p;
    p.s.language = 'I';
    TempDir dir;
    const std::filesystem::path gone = dir.path() / "gone";
    std::filesystem::create_directory(gone);
    CurrentDirectory cd(gone);
    std::filesystem::remove(gone);  // the current directory no longer takes files
    const auto beeps = p.beeps();
    p.type("<Ctrl-W>");
    EXPECT_EQ(p.beeps() - beeps, 1u);
    EXPECT_TRUE(shows_text(p.s.screen, 22, 60, "Sweep non scritto: ", kLightRed));
    // The system's message stays in English and is cut to 19 columns.
    EXPECT_TRUE(shows_text(p.s.screen, 23, 60, "No such file or dir", kWhite));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace kalvero
