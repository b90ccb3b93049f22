/*
 * Creates groups of empty files that share one three-digit number and checks that the number is
 * the lowest one free for the whole group. The tests work with relative names inside a temporary
 * directory, and look at the files on disk as well as at the returned names.
 */
#include "platform/files/numbered_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::CurrentDirectory;
using testing::file_contents;
using testing::TempDir;

TEST(NumberedFiles, TakeTheFirstNumberNoneOfTheNamesHas) {
    struct Case {
        std::vector<std::string> existing;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, {"kv-001.csv", "kv-001.s1p"}},
        {{"kv-001.csv"}, {"kv-002.csv", "kv-002.s1p"}},
        // One of the pair taken is enough to pass the number by.
        {{"kv-001.s1p", "kv-002.csv"}, {"kv-003.csv", "kv-003.s1p"}},
        // Other names, and a gap, change nothing.
        {{"kv-002.csv", "kv-001.png", "kv-1.csv"}, {"kv-001.csv", "kv-001.s1p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing.size());
        TempDir dir;
        // Declared after dir, so it is destroyed before the directory it was built on.
        CurrentDirectory cd(dir.path());
        // The text shows later whether an existing file was truncated. The temporary stream closes
        // at the semicolon, so the text is written before the numbers are searched.
        for (const std::string& name : c.existing) std::ofstream(name) << "kept " << name;
        // In the third row kv-001.s1p rules out 001 and kv-002.csv rules out 002, so both names
        // get 003.
        const NumberedFiles files = create_numbered_files("kv", {"csv", "s1p"});
        ASSERT_TRUE(files.ok()) << files.error;
        EXPECT_EQ(files.names, c.expected);
        for (const std::string& name : c.expected) {
            EXPECT_TRUE(std::filesystem::exists(name));
            EXPECT_EQ(file_contents(name), "");
        }
        for (const std::string& name : c.existing) EXPECT_EQ(file_contents(name), "kept " + name);
        // Exactly the files that were there and the new ones.
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ++count;
        // A kv-001.csv left behind after kv-001.s1p proved taken would make the third row count 5
        // instead of 2 + 2.
        EXPECT_EQ(count, c.existing.size() + c.expected.size());
    }
}

TEST(NumberedFiles, ANumberOnceTakenIsNotGivenAgain) {
    TempDir dir;
    CurrentDirectory cd(dir.path());
    for (const char* expected : {"kv-001.png", "kv-002.png", "kv-003.png"}) {
        // Nothing is written between the calls, so the empty file each one leaves must be enough
        // to hold its number.
        const NumberedFiles files = create_numbered_files("kv", {"png"});
        ASSERT_EQ(files.names, std::vector<std::string>{expected});
    }
}

TEST(NumberedFiles, AFailureSaysWhyAndLeavesNothing) {
    TempDir dir;
    CurrentDirectory cd(dir.path());
    const NumberedFiles files = create_numbered_files("missing/kv", {"csv", "s1p"});
    EXPECT_FALSE(files.ok());
    EXPECT_TRUE(files.names.empty());
    EXPECT_NE(files.error.find("missing/kv-001.csv"), std::string::npos) << files.error;
    EXPECT_NE(files.error.find("No such file"), std::string::npos) << files.error;
    // The missing directory must not have been created either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace kalvero
