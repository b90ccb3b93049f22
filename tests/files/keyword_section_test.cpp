// The lines after a network file's 127 records: what each section reads as, and the text a
// section is written back as.
#include "files/keyword_section.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kalvero {
namespace {

struct SectionCase {
    const char* name;
    std::vector<std::string> lines;
    std::optional<std::string> touchstone;
    int port;
    std::vector<std::string> kept;
    std::optional<int> bad_line;
};

const SectionCase kSections[] = {
    {"nothing", {}, std::nullopt, 1, {}, std::nullopt},
    {"a file, its name to the line end",
     {"touchstone ../data/my load, 2.s1p"},
     "../data/my load, 2.s1p",
     1,
     {},
     std::nullopt},
    {"a file and its port, in either order",
     {"port 2", "touchstone two.s2p"},
     "two.s2p",
     2,
     {},
     std::nullopt},
    {"port 1 is the port a file has anyway",
     {"touchstone two.s2p", "port 1"},
     "two.s2p",
     1,
     {},
     std::nullopt},
    {"lines without a known keyword are kept as read, blank ones too",
     {"lossy 1 0.5", "touchstone a.s1p", "", "porter 2", "  port 2", "Port 2"},
     "a.s1p",
     1,
     {"lossy 1 0.5", "", "porter 2", "  port 2", "Port 2"},
     std::nullopt},
    {"a port that cannot be", {"touchstone two.s2p", "port 3"}, "two.s2p", 1, {}, 129},
    {"a port without its value", {"port"}, std::nullopt, 1, {}, 128},
    {"a port given twice: the first holds", {"port 2", "port 1"}, std::nullopt, 2, {}, 129},
    {"a file without its name, then a good one",
     {"touchstone", "touchstone ", "touchstone b.s1p"},
     "b.s1p",
     1,
     {},
     128},
    {"a file named twice: the first holds",
     {"touchstone a.s1p", "touchstone b.s1p"},
     "a.s1p",
     1,
     {},
     129},
    // The bare name an older save wrote on the first line.
    {"a bare name", {"../data/load.s1p"}, "../data/load.s1p", 1, {}, std::nullopt},
    {"a bare name in capitals", {"ANT.S2P"}, "ANT.S2P", 1, {}, std::nullopt},
    {"a bare version 2 name", {"data/ant.ts"}, "data/ant.ts", 1, {}, std::nullopt},
    {"a note",
     {"measured at the bench, 3 dB pad"},
     std::nullopt,
     1,
     {"measured at the bench, 3 dB pad"},
     std::nullopt},
    {"a bare name after the first line is a note",
     {"note", "load.s1p"},
     std::nullopt,
     1,
     {"note", "load.s1p"},
     std::nullopt},
};

TEST(KeywordSection, EachSectionReadsAsItsKeywordsAndTheLinesItKeeps) {
    for (const SectionCase& c : kSections) {
        SCOPED_TRACE(c.name);
        const KeywordSection s = parse_keyword_section(c.lines);
        EXPECT_EQ(s.touchstone, c.touchstone);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.kept, c.kept);
        EXPECT_EQ(s.bad_line, c.bad_line);
    }
}

TEST(KeywordSection, ASectionIsWrittenOnlyWhenItHoldsSomethingAndReadsBackTheSame) {
    EXPECT_EQ(keyword_section_text(KeywordSection{}), "");
    // A port without a file means nothing and is not written.
    EXPECT_EQ(keyword_section_text(KeywordSection{std::nullopt, 2, {}, std::nullopt}), "");

    const KeywordSection full{"../data/two.s2p", 2, {"lossy 1 0.5", ""}, std::nullopt};
    const std::string text = keyword_section_text(full);
    EXPECT_EQ(text, "touchstone ../data/two.s2p\r\nport 2\r\nlossy 1 0.5\r\n\r\n");
    const std::vector<std::string> lines = {"touchstone ../data/two.s2p", "port 2", "lossy 1 0.5",
                                            ""};
    EXPECT_EQ(parse_keyword_section(lines), full);
    EXPECT_EQ(keyword_section_text(KeywordSection{"a.s1p", 1, {}, std::nullopt}),
              "touchstone a.s1p\r\n");
}

}  // namespace
}  // namespace kalvero
