#include "app/program_outputs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "support/child_process.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::file_contents;
using testing::TempDir;

void write_file(const fs::path& path, const std::string& bytes, fs::perms perms) {
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, perms);
}

// Bytes as a short text: themselves when short, else their size and a hash.
std::string summary(const std::string& bytes) {
    if (bytes.size() <= 32) return bytes;
    return std::to_string(bytes.size()) + " bytes #" +
           std::to_string(std::hash<std::string>{}(bytes));
}

// What a directory holds: each name with its kind, a link's target and a file's bytes.
std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string entry = e.path().lexically_relative(dir).string();
        if (e.is_symlink())
            entry += " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            entry += " = " + summary(file_contents(e.path().string()));
        else if (e.is_fifo())
            entry += " (fifo)";
        else if (e.is_character_file())
            entry += " (device)";
        entries.insert(entry);
    }
    return entries;
}

// Where an output goes, and what the directory then holds.
struct OutputTarget {
    const char* what;
    // Makes what the output is written to in `dir`; returns the path given to the program,
    // or "" when this system cannot make it.
    std::string (*prepare)(const fs::path& dir);
    bool disk_full;      // the write may put no more than 16 bytes into any file
    bool written;        // the write succeeds
    const char* result;  // under dir, the regular file then holding the output (or nothing)
};

const OutputTarget kTargets[] = {
    {"a regular file, its permissions kept",
     [](const fs::path& d) {
         write_file(d / "out", "old bytes",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         return (d / "out").string();
     },
     false, true, "out"},
    {"a regular file on a disk that fills up",
     [](const fs::path& d) {
         write_file(d / "out", "old bytes", fs::perms::owner_read | fs::perms::owner_write);
         return (d / "out").string();
     },
     true, false, nullptr},
    {"a symbolic link to a regular file, on a disk that fills up",
     [](const fs::path& d) {
         fs::create_directory(d / "real");
         write_file(d / "real" / "out", "old bytes", fs::perms::owner_all);
         fs::create_symlink("real/out", d / "link");
         return (d / "link").string();
     },
     true, false, nullptr},
    {"a symbolic link to a regular file in another directory",
     [](const fs::path& d) {
         fs::create_directory(d / "real");
         write_file(d / "real" / "out", "old bytes", fs::perms::owner_all);
         fs::create_symlink("real/out", d / "link");
         return (d / "link").string();
     },
     false, true, "real/out"},
    {"a symbolic link to the full device",
     [](const fs::path& d) {
         fs::create_symlink("/dev/full", d / "link");
         return (d / "link").string();
     },
     false, false, nullptr},
    {"a device node of the full device",
     [](const fs::path& d) {
         const fs::path node = d / "full";
         if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) return std::string();
         return node.string();
     },
     false, false, nullptr},
    {"a named pipe that nobody reads",
     [](const fs::path& d) {
         ::mkfifo((d / "pipe").c_str(), 0644);
         return (d / "pipe").string();
     },
     false, false, nullptr},
};

constexpr OutputKind kKinds[] = {OutputKind::screenshot, OutputKind::text, OutputKind::state};

const char* kind_name(OutputKind kind) {
    return kind == OutputKind::screenshot ? "screenshot"
           : kind == OutputKind::text     ? "text"
                                          : "state";
}

// A failed write leaves the path as it was: nothing the user named is removed or cut short,
// and nothing is left beside it; a write that succeeds changes only the file it names.
TEST(ProgramOutputs, WriteLeavesThePathAsItWasUnlessItSucceeds) {
    testing::Harness h;
    for (const OutputKind kind : kKinds) {
        TempDir reference_dir;
        const std::string reference = reference_dir.file("reference");
        ASSERT_TRUE(write_program_output(h.state, kind, reference));
        const std::string expected = file_contents(reference);
        for (const OutputTarget& c : kTargets) {
            SCOPED_TRACE(std::string(kind_name(kind)) + " at " + c.what);
            TempDir dir;
            const std::string path = c.prepare(dir.path());
            if (path.empty()) {
                std::printf("[ note ] not tried (cannot be made here): %s\n", c.what);
                continue;
            }
            std::set<std::string> before = listing(dir.path());
            const fs::perms perms_before =
                c.result ? fs::status(dir.path() / c.result).permissions() : fs::perms::none;
            const testing::ChildOutcome outcome = testing::run_in_child([&] {
                if (c.disk_full) {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit{16, 16};
                    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
                }
                return write_program_output(h.state, kind, path).ok == c.written ? 0 : 1;
            });
            EXPECT_TRUE(outcome.passed())
                << outcome.text() << (c.written ? " (not written)" : " (not reported)");
            std::set<std::string> after = listing(dir.path());
            if (c.result) {
                const fs::path result = dir.path() / c.result;
                EXPECT_TRUE(file_contents(result.string()) == expected) << "not the output";
                after.erase(std::string(c.result) + " = " + summary(expected));
                before.erase(std::string(c.result) + " = old bytes");
                EXPECT_EQ(fs::status(result).permissions(), perms_before);
            }
            EXPECT_EQ(after, before);
        }
    }
}

// A named pipe with a reader is written in place: the reader gets the bytes and the pipe stays
// a pipe.
TEST(ProgramOutputs, NamedPipeWithAReaderGetsTheOutputInPlace) {
    testing::Harness h;
    for (const OutputKind kind : kKinds) {
        SCOPED_TRACE(kind_name(kind));
        TempDir dir;
        const std::string reference = dir.file("reference");
        ASSERT_TRUE(write_program_output(h.state, kind, reference));
        const std::string pipe = dir.file("pipe");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        (void)::fcntl(reader, F_SETPIPE_SZ, 1 << 20);
        const testing::ChildOutcome outcome = testing::run_in_child(
            [&] { return write_program_output(h.state, kind, pipe) ? 0 : 1; });
        EXPECT_TRUE(outcome.passed()) << outcome.text();
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        ::close(reader);
        EXPECT_TRUE(got == file_contents(reference)) << got.size() << " bytes came through";
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
}

}  // namespace
}  // namespace kalvero
