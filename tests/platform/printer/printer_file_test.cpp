#include "platform/printer/printer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::CurrentDirectory;
using testing::file_contents;
using testing::TempDir;

void print_job(PrinterFile& printer, std::string_view text) {
    // Two writes per job, as a print routine sends its bytes in pieces.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t half = text.size() / 2;
    printer.write({bytes, half});
    printer.write({bytes + half, text.size() - half});
    printer.end_job();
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

}  // namespace
}  // namespace kalvero
