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
    // 1 when no port line holds, whether it is missing or bad.
    int port;
    // The lines without a known keyword, in their order and unchanged. A bad keyword line is not
    // among them.
    std::vector<std::string> kept;
    // The first bad line only; later ones are dropped without being named. Empty when every line
    // could be read.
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
     {"trim 1 0.5", "touchstone a.s1p", "", "porter 2", "  port 2", "Port 2"},
     "a.s1p",
     1,
     {"trim 1 0.5", "", "porter 2", "  port 2", "Port 2"},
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
    // An empty section adds no text, so a network without extras is saved as its records alone.
    EXPECT_EQ(keyword_section_text(KeywordSection{}), "");
    // A port without a file means nothing and is not written.
    EXPECT_EQ(keyword_section_text(KeywordSection{std::nullopt, 2, {}, {}, std::nullopt}), "");

    // The fields are filled by position: file, port, lossy lines, kept lines, bad line.
    const KeywordSection full{"../data/two.s2p", 2, {}, {"trim 1 0.5", ""}, std::nullopt};
    const std::string text = keyword_section_text(full);
    // Keyword lines come first and kept lines last, each ended by \r\n. The kept blank line
    // therefore shows up as a lone \r\n at the end.
    EXPECT_EQ(text, "touchstone ../data/two.s2p\r\nport 2\r\ntrim 1 0.5\r\n\r\n");
    const std::vector<std::string> lines = {"touchstone ../data/two.s2p", "port 2", "trim 1 0.5",
                                            ""};
    // Compares the whole struct, so reading back must neither lose a kept line nor report a bad
    // one.
    EXPECT_EQ(parse_keyword_section(lines), full);
    // Port 1 is left out, since reading a file without a port line gives 1 anyway.
    EXPECT_EQ(keyword_section_text(KeywordSection{"a.s1p", 1, {}, {}, std::nullopt}),
              "touchstone a.s1p\r\n");
}

// The lossy lines: what each reads as, and which are bad (dropped, the first one named).
TEST(KeywordSection, LossyLinesReadAsTheirElementQ0F0AndLawOrAreBad) {
    // The lossy lines expected from a section, each with its line number, element, Q0, F0 and law,
    // in file order.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<LossyLine> lossy;
        std::optional<int> bad_line;
    };
    const Case cases[] = {
        {"every law",
         {"lossy 1 100 10 constant-q", "lossy 2 50 100 constant-r", "lossy 8 1.5E+03 .5 skin",
          "lossy 3 500 100 constant-esr"},
         {{128, 1, 100.0, 10.0, LossLaw::constant_q},
          {129, 2, 50.0, 100.0, LossLaw::constant_r},
          {130, 8, 1500.0, 0.5, LossLaw::skin},
          {131, 3, 500.0, 100.0, LossLaw::constant_esr}},
         std::nullopt},
        {"constant Q needs no reference frequency",
         {"lossy 4 80 0 constant-q"},
         {{128, 4, 80.0, 0.0, LossLaw::constant_q}},
         std::nullopt},
        {"element 0", {"lossy 0 100 10 constant-q"}, {}, 128},
        {"element 9", {"lossy 9 100 10 constant-q"}, {}, 128},
        {"an element number that is not whole", {"lossy 1.5 100 10 constant-q"}, {}, 128},
        {"an element number that is no number", {"lossy one 100 10 constant-q"}, {}, 128},
        {"Q0 of 0", {"lossy 1 0 10 constant-q"}, {}, 128},
        {"Q0 below 0", {"lossy 1 -5 10 constant-q"}, {}, 128},
        {"Q0 with text after it", {"lossy 1 100x 10 constant-q"}, {}, 128},
        {"F0 of 0 for a law that needs it", {"lossy 1 100 0 skin"}, {}, 128},
        {"F0 below 0", {"lossy 1 100 -10 constant-esr"}, {}, 128},
        {"a law no element has", {"lossy 1 100 10 constant-x"}, {}, 128},
        {"a law in capitals", {"lossy 1 100 10 Constant-Q"}, {}, 128},
        {"the law missing", {"lossy 1 100 10 "}, {}, 128},
        {"no values", {"lossy"}, {}, 128},
        {"only a blank", {"lossy "}, {}, 128},
        {"blanks as the records write them around numbers",
         {"lossy 1  100   10  constant-q"},
         {{128, 1, 100.0, 10.0, LossLaw::constant_q}},
         std::nullopt},
        {"a value too many", {"lossy 1 100 10 constant-q 7"}, {}, 128},
        {"a bad line, then a good one: the good one holds",
         {"port 2", "lossy 2 100", "lossy 2 100 10 constant-q"},
         {{130, 2, 100.0, 10.0, LossLaw::constant_q}},
         129},
        {"an element named twice: the first holds",
         {"lossy 2 100 10 constant-q", "lossy 2 30 10 skin"},
         {{128, 2, 100.0, 10.0, LossLaw::constant_q}},
         129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeywordSection s = parse_keyword_section(c.lines);
        EXPECT_EQ(s.lossy, c.lossy);
        EXPECT_EQ(s.bad_line, c.bad_line);
        // A bad lossy line must not end up among the kept lines, or the next save would write it
        // back into the file.
        EXPECT_TRUE(s.kept.empty());
    }
}

TEST(KeywordSection, LossyLinesAreWrittenAfterThePortInTheRecordsNumbersAndReadBack) {
    KeywordSection section;
    section.touchstone = "a.s2p";
    section.port = 2;
    // The leading 0 is the line number: a section built in memory has no place in a file yet. The
    // values are picked for their written form: 0.125 loses its leading zero, and 2.5e7 and 1e-3
    // come out in plain digits without an exponent.
    section.lossy = {{0, 1, 100.0, 10.0, LossLaw::constant_q},
                     {0, 6, 0.125, 1234567.5, LossLaw::skin},
                     {0, 8, 2.5e7, 1e-3, LossLaw::constant_esr}};
    section.kept = {"a note"};
    const std::string text = keyword_section_text(section);
    // The lossy lines stand between the port and the kept lines, in the order they have in the
    // section.
    EXPECT_EQ(text,
              "touchstone a.s2p\r\nport 2\r\nlossy 1 100 10 constant-q\r\n"
              "lossy 6 .125 1234567.5 skin\r\nlossy 8 25000000 .001 constant-esr\r\n"
              "a note\r\n");
    std::vector<std::string> lines;
    // Cuts the text at each \r\n, since the parser takes lines without their ends. The loop relies
    // on the last line being ended too: otherwise find returns npos, and npos + 2 wraps round to
    // 1, back near the front.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    KeywordSection read = parse_keyword_section(lines);
    for (std::size_t i = 0; i < read.lossy.size(); ++i) {
        EXPECT_EQ(read.lossy[i].line, 130 + static_cast<int>(i));
        // The line number takes part in the comparison below, so it is put back to the 0 the
        // section was built with.
        read.lossy[i].line = 0;
    }
    // Also covers the number of lossy lines, which the loop above would not notice if some were
    // missing.
    EXPECT_EQ(read, section);
}

}  // namespace
}  // namespace kalvero
