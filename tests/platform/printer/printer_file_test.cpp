#include "platform/printer/printer_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::CurrentDirectory;
using testing::file_contents;
using testing::TempDir;

bool print_job(PrinterFile& printer, std::string_view text) {
    // Two writes per job, as a print routine sends its bytes in pieces.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t half = text.size() / 2;
    printer.write({bytes, half});
    printer.write({bytes + half, text.size() - half});
    return printer.end_job();
}

TEST(PrinterFile, NumberedFilesNeverOverwriteAndSkipTakenNames) {
    TempDir dir;
    CurrentDirectory cd(dir.path());
    std::ofstream("kalvero-print-001.prn") << "older job";
    std::ofstream("kalvero-print-003.prn") << "another older job";
    {
        PrinterFile printer;
        print_job(printer, "first");
        EXPECT_EQ(printer.current_file(), "kalvero-print-002.prn");
        print_job(printer, "second\x1b@");
        print_job(printer, "third");
        EXPECT_TRUE(printer.error().empty()) << printer.error();
    }
    EXPECT_EQ(file_contents("kalvero-print-001.prn"), "older job");
    EXPECT_EQ(file_contents("kalvero-print-002.prn"), "first");
    EXPECT_EQ(file_contents("kalvero-print-003.prn"), "another older job");
    EXPECT_EQ(file_contents("kalvero-print-004.prn"), "second\x1b@");
    EXPECT_EQ(file_contents("kalvero-print-005.prn"), "third");
    EXPECT_FALSE(std::filesystem::exists("kalvero-print-006.prn"));

    // A second run goes on after the files that are there.
    PrinterFile later;
    print_job(later, "next run");
    EXPECT_EQ(file_contents("kalvero-print-006.prn"), "next run");
}

TEST(PrinterFile, NamedFileTakesEveryJobInOrder) {
    TempDir dir;
    const std::string path = dir.file("out.prn");
    std::ofstream(path) << "left from an earlier run";
    const std::string binary("\x00\xff\x1b*", 4);
    {
        PrinterFile printer(path);
        print_job(printer, "job one\r\n");
        print_job(printer, binary);
        print_job(printer, "job three");
        EXPECT_TRUE(printer.error().empty());
    }
    EXPECT_EQ(file_contents(path), "job one\r\n" + binary + "job three");
}

TEST(PrinterFile, BytesOfAnUnfinishedJobAreNotLost) {
    TempDir dir;
    const std::string path = dir.file("out.prn");
    {
        PrinterFile printer(path);
        const std::uint8_t bytes[] = {'a', 'b', 'c'};
        printer.write(bytes);
    }
    EXPECT_EQ(file_contents(path), "abc");
}

TEST(PrinterFile, UnwritableFileIsReportedAndTheJobDropped) {
    TempDir dir;
    PrinterFile printer(dir.file("no/such/dir/out.prn"));
    print_job(printer, "lost");
    EXPECT_NE(printer.error().find("out.prn"), std::string::npos);
}

// A job that is lost on the way leaves nothing of itself: no empty or cut numbered file, and
// in a named file nothing after the jobs delivered before it. The disk fills up after
// `room` bytes of any file.
struct LostJob {
    const char* what;
    const char* path;  // the --printer file, or "" for numbered files
    long room;
    std::size_t job_bytes;
    const char* left;  // the directory listing afterwards
};

const LostJob kLostJobs[] = {
    {"a numbered file on a full disk", "", 0, 100, ""},
    {"a numbered file that fills the disk halfway", "", 8192, 20000, ""},
    {"a named file, its second job lost halfway", "out.prn", 8192, 20000, "out.prn=first job;"},
};

TEST(PrinterFile, LostJobLeavesNothingOfItselfBehind) {
    for (const LostJob& c : kLostJobs) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        CurrentDirectory cd(dir.path());
        const testing::ChildOutcome outcome = testing::run_in_child([&] {
            PrinterFile printer(c.path);
            if (*c.path && !print_job(printer, "first job")) return 3;
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(c.room), static_cast<rlim_t>(c.room)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
            if (print_job(printer, std::string(c.job_bytes, 'x'))) return 1;  // not lost
            return printer.error().find("cannot write") != std::string::npos ? 0 : 2;
        });
        EXPECT_TRUE(outcome.passed()) << outcome.text();
        std::string left;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            left += e.path().filename().string() + "=" +
                    (e.file_size() <= 64 ? file_contents(e.path().string())
                                         : std::to_string(e.file_size()) + " bytes") +
                    ";";
        EXPECT_EQ(left, c.left);
    }
}

// A named pipe without a reader is never waited for: a run that prints nothing leaves it alone,
// and a job for it is lost at once, as for a printer that is off line.
TEST(PrinterFile, NamedPipeWithoutAReaderNeverHoldsTheProgram) {
    TempDir dir;
    const std::string pipe = dir.file("printer");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const testing::ChildOutcome nothing_printed = testing::run_in_child(
        [&] {
            PrinterFile printer(pipe);
            return printer.finish() ? 0 : 1;
        },
        5);
    EXPECT_TRUE(nothing_printed.passed()) << nothing_printed.text();
    const testing::ChildOutcome one_job = testing::run_in_child(
        [&] {
            PrinterFile printer(pipe);
            if (print_job(printer, "job")) return 1;
            return printer.error().find("printer") != std::string::npos ? 0 : 2;
        },
        5);
    EXPECT_TRUE(one_job.passed()) << one_job.text();
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

}  // namespace
}  // namespace kalvero
