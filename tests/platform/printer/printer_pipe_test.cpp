#include "platform/printer/printer_pipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kalvero {
namespace {

using namespace std::chrono_literals;
using testing::file_contents;
using testing::TempDir;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PrinterPipe, CommandIsSplitAtBlanksWithoutQuoting) {
    struct Case {
        std::string_view command;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"lp -o raw", {"lp", "-o", "raw"}},
        {"  lpr\t-P  office ", {"lpr", "-P", "office"}},
        {"sh -c 'cat >x'", {"sh", "-c", "'cat", ">x'"}},
        {"a\"b c\"", {"a\"b", "c\""}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_command(c.command), c.words) << c.command;
}

// sort writes only when its input ends, so each job's file shows that its run ended, and the
// second job sorted apart shows that it had a run of its own.
TEST(PrinterPipe, EachJobGoesToANewRunOfTheCommand) {
    TempDir dir;
    const std::string out = dir.file("sorted.txt");
    PrinterPipe printer("sort -o " + out);
    printer.write(bytes_of("b\n"));
    printer.write(bytes_of("a\n"));
    ASSERT_TRUE(printer.end_job()) << printer.error();
    EXPECT_EQ(file_contents(out), "a\nb\n");
    printer.write(bytes_of("d\nc\n"));
    ASSERT_TRUE(printer.end_job()) << printer.error();
    EXPECT_EQ(file_contents(out), "c\nd\n");
    EXPECT_TRUE(printer.error().empty());
}

TEST(PrinterPipe, EveryByteValueArrivesUnchangedBeyondThePipesBuffer) {
    TempDir dir;
    const std::string out = dir.file("raw.prn");
    std::string job;
    for (int i = 0; i < 1 << 20; ++i) job.push_back(static_cast<char>((i * 7 + i / 256) & 255));
    PrinterPipe printer("dd status=none of=" + out);
    printer.write(bytes_of(job.substr(0, 1000)));
    printer.write(bytes_of(job.substr(1000)));
    ASSERT_TRUE(printer.end_job()) << printer.error();
    EXPECT_TRUE(file_contents(out) == job);
}

// Jobs that do not reach the command are lost, each says why, and the sink goes on.
TEST(PrinterPipe, FailingCommandsLoseTheJobAndSayWhy) {
    struct Case {
        const char* command;
        std::size_t bytes;
        const char* why;
    };
    const Case cases[] = {
        {"kalvero-no-such-command -x", 10,
         "cannot start printer command \"kalvero-no-such-command\""},
        // Ends without reading: the writes find the pipe broken (and the program lives on).
        {"true", 1 << 20, "printer command \"true\" stopped taking bytes"},
        // Reads the whole job, then fails.
        {"grep -q kalvero", 10, "printer command \"grep\" ended with status 1"},
        // Never reads: the writes give up when the job's time is used up.
        {"sleep 1", 1 << 20, "printer command \"sleep\" did not take the job in 100 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PrinterPipe printer(c.command, 100ms, 200ms);
        const std::string job(c.bytes, 'x');
        printer.write(bytes_of(job));
        EXPECT_FALSE(printer.end_job());
        EXPECT_NE(printer.error().find(c.why), std::string::npos) << printer.error();
        // The next job is tried afresh.
        printer.write(bytes_of(job));
        EXPECT_FALSE(printer.end_job());
    }
}

// A job is waited for its time at most in all, writing and waiting for the command's end
// together, with the window kept alive meanwhile; at the program's end nothing is waited for.
TEST(PrinterPipe, AJobIsWaitedForItsTimeInAllAndNotAgainAtTheEnd) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* name;
        std::size_t bytes;
        bool delivered;
    };
    const Case cases[] = {
        // Never reads: the writes use up the job's time, and the end is not waited for then.
        {"a job larger than the pipe", 1 << 20, false},
        // Fits into the pipe: the command is waited for up to the exit wait, then left.
        {"a job the pipe holds", 10, true},
    };
    constexpr auto kJobWait = 500ms, kExitWait = 400ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterPipe printer("sleep 3", kJobWait, kExitWait);
        int hook_calls = 0;
        printer.set_waiting_hook([&] { ++hook_calls; });
        const auto start = Clock::now();
        printer.write(bytes_of(std::string(c.bytes, 'x')));
        EXPECT_EQ(printer.end_job(), c.delivered) << printer.error();
        const auto job = Clock::now() - start;
        EXPECT_GE(job, c.delivered ? kExitWait : kJobWait);
        EXPECT_LT(job, kJobWait + 200ms);  // the exit wait does not come on top of the writes
        EXPECT_GT(hook_calls, 5);
        const auto end = Clock::now();
        EXPECT_TRUE(printer.finish());
        EXPECT_LT(Clock::now() - end, 100ms);  // "sleep" still runs, and is left to itself
    }
}

TEST(PrinterPipe, NothingWrittenRunsNothing) {
    TempDir dir;
    const std::string out = dir.file("never.prn");
    PrinterPipe printer("dd status=none of=" + out);
    EXPECT_TRUE(printer.end_job());
    EXPECT_TRUE(printer.finish());
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace kalvero
