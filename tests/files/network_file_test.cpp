/*
 * Checks the text form in which a network state is kept: writing it out, splitting a file into
 * lines, reading single values and putting them back into a state. The writing tests compare exact
 * lines, using a strict CR LF splitter of their own so that the reader under test has no part in
 * the result. The reading tests pass text through split_network_file and then
 * take_network_file_values: first a full round trip, then a written file with one line replaced,
 * and last a file cut short. Fields are found by 1-based line number, so the line constants and
 * the two slot formulas must follow the writer's layout.
 */
#include "files/network_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "support/elements.h"
#include "support/harness.h"
#include "support/network_setup.h"

namespace kalvero {
namespace {

using testing::add_element;
using testing::Harness;
using testing::make_line;
using testing::make_lumped;
using testing::make_transformer;
using testing::set_new_network;

// The file's lines split at CR LF exactly; a lone CR or LF stays inside its line.
std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The piece is stored before start moves past the two end characters, so "a\r\nb" gives "a"
    // and then "b". Two line ends in a row give an empty piece.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Pushed even when empty, so a text with n line ends always gives n + 1 pieces.
    lines.push_back(text.substr(start));  // what follows the last line end
    return lines;
}

// File line numbers (1-based) of the fields the tests look at.
constexpr int kLineFo = 2, kLineElementCount = 4, kLineStartMode = 5, kLineFrom = 6, kLineTo = 7,
              kLineReadoutAtElement = 8, kLineStartUnit = 9, kLineStartKind = 14, kLineNode0Re = 17,
              kLineNode0Drawn = 19, kLineMarkerX = 20, kLineMarkerY = 21, kLineSecondPolar = 26,
              kLineFirstPolar = 27, kLineOperation = 28;
constexpr int aux_line(int slot, int field) { return 29 + 3 * slot + field; }
constexpr int record_line(int slot, int field) { return 62 + 6 * slot + field; }

TEST(NetworkFileFormat, OneLineElementWritesAllSlotsAsCrLfLinesWithItsCharacterCodes) {
    Harness h;
    State& s = h.state;
    set_new_network(s.net, 50.0, 1.0, {0.25, -0.125});
    add_element(s.net, make_line('0', 1.5, 75.0, 0.66, 0.02));

    const std::vector<std::string> lines = crlf_lines(network_file_text(s));
    // An ASSERT, since the lookups below index the vector without a bounds check and must not run
    // on a short one.
    ASSERT_EQ(lines.size(), 128u);  // 127 lines, each ended, and nothing after the last end
    EXPECT_EQ(lines.back(), "");
    // crlf_lines leaves a lone CR or LF inside its piece, so one found here means the writer ended
    // a line with something other than CR LF.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    // Turns a 1-based file line number into a vector index.
    auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };

    EXPECT_EQ(line(1), "P.LANVIRE");
    EXPECT_EQ(line(kLineFo), " 1 ");
    EXPECT_EQ(line(3), " 50 ");
    EXPECT_EQ(line(kLineElementCount), " 1 ");
    // A number ends in a blank and starts with one too, unless a minus sign takes that place. The
    // zero before a decimal point is dropped, so 0.25 is " .25 " and -0.125 is "-.125 ".
    EXPECT_EQ(line(kLineNode0Re), " .25 ");
    EXPECT_EQ(line(kLineNode0Re + 1), "-.125 ");
    EXPECT_EQ(line(kLineNode0Drawn), " 1 ");
    EXPECT_EQ(line(kLineStartUnit), "");  // the empty text
    EXPECT_EQ(line(kLineOperation), "+");
    EXPECT_EQ(line(aux_line(1, 0)), " 75 ");
    EXPECT_EQ(line(aux_line(1, 1)), " .66 ");
    EXPECT_EQ(line(aux_line(1, 2)), " .02 ");
    EXPECT_EQ(line(record_line(1, 0)), " 84 ");  // "T"
    EXPECT_EQ(line(record_line(1, 1)), " 1.5 ");
    EXPECT_EQ(line(record_line(1, 2)), " 48 ");  // "0"
    // Slot 0 and the slots above the count are written too, as they are: all zero here.
    for (int slot : {0, 2, 10}) {
        EXPECT_EQ(line(aux_line(slot, 0)), " 0 ");
        EXPECT_EQ(line(record_line(slot, 0)), " 0 ");
        EXPECT_EQ(line(record_line(slot, 5)), " 0 ");
    }
}

TEST(NetworkFileFormat, TransformerBlankConnectionAndNumbersBeyondSixteenDigits) {
    Harness h;
    State& s = h.state;
    set_new_network(s.net, 1.5e20, 14.2, {});
    add_element(s.net, make_transformer(2.0));
    // The three values cover three forms: one too small for plain digits, which gets a three-digit
    // exponent, one short decimal, and one endless fraction cut to sixteen digits.
    s.net.element(1).reserved = {-2.5e-17, 145.5, 1.0 / 3.0};
    const std::vector<std::string> lines = crlf_lines(network_file_text(s));
    auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
    EXPECT_EQ(line(3), " 1.5E+020 ");
    EXPECT_EQ(line(record_line(1, 0)), " 77 ");  // "M"
    EXPECT_EQ(line(record_line(1, 2)), " 32 ");  // its blank connection
    EXPECT_EQ(line(record_line(1, 3)), "-2.5E-017 ");
    EXPECT_EQ(line(record_line(1, 4)), " 145.5 ");
    EXPECT_EQ(line(record_line(1, 5)), " .3333333333333333 ");
}

struct NumberLineCase {
    const char* line;
    double value;
};

// A comma, a blank or any other character that cannot continue the number ends it, and a line that
// starts with no number gives 0. An exponent without digits is left off, so " 2E " is 2. A number
// too large for a double becomes the largest finite one, while NAN and INF count as no number.
const NumberLineCase kNumberLines[] = {
    {" 145.5 ", 145.5},   {"-.125 ", -0.125}, {" 1.5E+020 ", 1.5e20},
    {"   12.5", 12.5},    {"12,5", 12.0},     {"7 8", 7.0},
    {"2.5e-2xyz", 0.025}, {"12-3", 12.0},     {"", 0.0},
    {"   ", 0.0},         {"abc", 0.0},       {"-", 0.0},
    {",5", 0.0},          {"\"5\"", 0.0},     {" 1e999 ", std::numeric_limits<double>::max()},
    {" NAN ", 0.0},       {" INF ", 0.0},     {" 2E ", 2.0},
};

TEST(NetworkFileReading, NumberLineIsItsLongestLeadingNumberAfterBlanks) {
    for (const NumberLineCase& c : kNumberLines)
        EXPECT_EQ(number_line_value(c.line), c.value) << '"' << c.line << '"';
}

struct TextLineCase {
    const char* line;
    const char* text;
};

// Leading blanks are skipped. A comma ends plain text but belongs to quoted text, and a quote that
// is never closed takes the rest of the line.
const TextLineCase kTextLines[] = {
    {"P.LANVIRE", "P.LANVIRE"},
    {"   X", "X"},
    {"P.LANVIRE,more text", "P.LANVIRE"},
    {"\"a,b\" and the rest", "a,b"},
    {"  \"open to the end", "open to the end"},
    {"", ""},
    {"  ", ""},
    {"X ", "X "},  // trailing blanks belong to the text
    {",X", ""},
};

TEST(NetworkFileReading, TextLineEndsAtACommaOrBetweenQuotes) {
    for (const TextLineCase& c : kTextLines)
        EXPECT_EQ(text_line_value(c.line), c.text) << '"' << c.line << '"';
}

TEST(NetworkFileReading, LinesEndAtCrLfLfOrCrAndTheFileIsReadToItsSizeLimit) {
    // CR LF counts as one end, not two; otherwise an empty line would appear between "a" and "b".
    EXPECT_EQ(split_network_file("a\r\nb\nc\rd"), (NetworkFileLines{"a", "b", "c", "d"}));
    // The end after "b" adds no empty line behind it, unlike in crlf_lines. An empty text
    // therefore gives no lines at all.
    EXPECT_EQ(split_network_file("a\r\n\r\n\nb\r\n"), (NetworkFileLines{"a", "", "", "b"}));
    EXPECT_EQ(split_network_file(""), NetworkFileLines{});
    std::string many;
    for (int i = 1; i <= 200; ++i) many += std::to_string(i) + "\r\n";
    // The records and the keyword section after them.
    const NetworkFileLines lines = split_network_file(many);
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.back(), "200");
    // Past 64 KiB nothing is read.
    const NetworkFileLines huge = split_network_file(std::string(100000, '\n'));
    EXPECT_EQ(huge.size(), 64u * 1024u);
    // An endless line keeps only its beginning, and the next line is still found.
    const NetworkFileLines long_line = split_network_file(std::string(10000, '7') + "\r\n8");
    ASSERT_EQ(long_line.size(), 2u);
    EXPECT_LT(long_line[0].size(), 1000u);
    EXPECT_EQ(long_line[1], "8");
}

// The signature follows the rules of a text line: leading blanks, quotes and anything after a
// comma do not matter, but case and a trailing blank do. A file without lines has no signature.
TEST(NetworkFileReading, SignatureIsTheFirstTextExactly) {
    EXPECT_TRUE(has_file_signature({"P.LANVIRE"}));
    EXPECT_TRUE(has_file_signature({"  P.LANVIRE,1"}));
    EXPECT_TRUE(has_file_signature({"\"P.LANVIRE\""}));
    EXPECT_FALSE(has_file_signature({"P.LANVIR"}));
    EXPECT_FALSE(has_file_signature({"p.lanvire"}));
    EXPECT_FALSE(has_file_signature({"P.LANVIRE "}));
    EXPECT_FALSE(has_file_signature({}));
}

// A state in which every field of the file holds a value of its own.
void fill_every_field(State& s) {
    NetworkState& n = s.net;
    n.fo_mhz = 14.2;
    n.z0_ohm = 75.25;
    // Fewer than the slots filled below, so the round trip also shows that slots above the count
    // are written and read.
    n.element_count = 3;
    n.start_mode = StartMode::parallel_capacitance;
    n.recompute_from = 2;
    n.recompute_to = 3;
    n.readout_at_element = true;
    s.start = {'A', 'C', 0.02, 150.0, 0.0201, 150.5, 0.0, 0.0, 0.123456789012345, -33.25, {}, {}};
    // Neither fraction ends within sixteen digits, so the double read back may differ slightly
    // from this one. That is why the round trip compares texts.
    n.nodes[0] = {0.1 / 3.0, -2.0 / 7.0, true};
    n.start_marker_x = 241.73;
    n.start_marker_y = 222.1;
    s.calc.first_term = {3.0, 4.0, true};
    s.calc.second_term = {-1e-300, 1e300, false};
    s.calc.calc_operation = 'L';
    // This string and the next are indexed by slot and need one character for each of the
    // kElementSlots slots, now eleven. Give both another character when a slot is added.
    const char types[] = "0ZLCTMZLCTM";
    const char conns[] = "0SP0 1234S0";
    for (int slot = 0; slot < kElementSlots; ++slot) {
        Element& e = n.element(slot);
        e.type = static_cast<ElementType>(types[slot]);
        e.conn = static_cast<Connection>(conns[slot]);
        e.value = 1.0 + slot / 7.0;
        e.reserved = {slot * 1.5, -slot * 1e10, slot / 9.0};
        e.x_or_zline = 50.0 + slot;
        e.velocity_factor = 0.5 + slot / 100.0;
        e.loss_db_per_m = slot * 1e-3;
    }
}

// The fields of the file, each as the text the file keeps of it.
std::vector<std::string> file_fields(const State& s) {
    const NetworkState& n = s.net;
    const StartState& st = s.start;
    std::vector<std::string> f;
    auto numbers = [&](std::initializer_list<double> values) {
        for (double v : values) f.push_back(plain_number_text(v));
    };
    // The order here need not be the file's, since both states are listed by this same function. A
    // field added to the file must be added here, or the field comparison won't cover it.
    numbers({n.fo_mhz, n.z0_ohm, double(n.element_count), double(static_cast<int>(n.start_mode)),
             double(n.recompute_from), double(n.recompute_to), double(n.readout_at_element),
             st.start_entry_1, st.start_entry_2, st.start_shown_1, st.start_shown_2,
             st.start_shown_mag, st.start_shown_phase, n.nodes[0].gamma_re, n.nodes[0].gamma_im,
             double(n.nodes[0].locus_drawn), n.start_marker_x, n.start_marker_y});
    // Built from a character list, so a code of zero stays in the string as a character and is
    // compared like the others.
    f.push_back(std::string{st.start_kind, st.start_unit, s.calc.calc_operation});
    for (const ComplexTerm& t : {s.calc.first_term, s.calc.second_term})
        numbers({t.part_a, t.part_b, double(t.polar)});
    for (const Element& e : n.elements) {
        f.push_back(std::string{code(e.type), code(e.conn)});
        numbers({e.value, e.x_or_zline, e.velocity_factor, e.loss_db_per_m});
        numbers({e.reserved[0], e.reserved[1], e.reserved[2]});
    }
    return f;
}

TEST(NetworkFileReading, EveryFieldComesBackToTheSixteenDigitsTheFileKeeps) {
    Harness a;
    fill_every_field(a.state);
    Harness b;  // a different state before the read: nothing of it may stay
    // Slot 4 lies above the count of 3 that the file brings, so 99 would stay if only the counted
    // slots were read. The file's value there is 1 + 4/7.
    b.state.net.element(4).value = 99.0;
    b.state.start.start_kind = 'C';
    b.state.calc.first_term.polar = false;
    take_network_file_values(b.state, split_network_file(network_file_text(a.state)));
    EXPECT_EQ(file_fields(b.state), file_fields(a.state));
    // A second round gives the very same bytes.
    EXPECT_EQ(network_file_text(b.state), network_file_text(a.state));
}

// The text of a file written from `s` with line `number` replaced by `text`.
std::string with_line(const State& s, int number, const std::string& text) {
    // The text must not contain a line end of its own, or the lines after it would move down and
    // be read into the wrong fields. The number must lie between 1 and the number of lines
    // written.
    NetworkFileLines lines = split_network_file(network_file_text(s));
    lines[static_cast<std::size_t>(number - 1)] = text;
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

struct CorruptCase {
    int line;
    const char* text;
    const char* field;
    double expected;  // the field as read, a character field by its code
};

double field_value(const State& s, const std::string& field) {
    const NetworkState& n = s.net;
    if (field == "element_count") return n.element_count;
    if (field == "start_mode") return static_cast<int>(n.start_mode);
    if (field == "recompute_from") return n.recompute_from;
    if (field == "recompute_to") return n.recompute_to;
    if (field == "readout_at_element") return n.readout_at_element;
    // Going through unsigned char keeps codes above 127 positive where char is signed: the
    // operation 0x8a comes out as 138, as the table expects, and not as -118.
    if (field == "start_unit") return static_cast<unsigned char>(s.start.start_unit);
    if (field == "start_kind") return static_cast<unsigned char>(s.start.start_kind);
    if (field == "locus_drawn") return n.nodes[0].locus_drawn;
    if (field == "first_polar") return s.calc.first_term.polar;
    if (field == "second_polar") return s.calc.second_term.polar;
    if (field == "operation") return static_cast<unsigned char>(s.calc.calc_operation);
    if (field == "type1") return static_cast<unsigned char>(code(n.element(1).type));
    if (field == "conn1") return static_cast<unsigned char>(code(n.element(1).conn));
    if (field == "marker_x") return n.start_marker_x;
    if (field == "marker_y") return n.start_marker_y;
    // A misspelled name must fail here, because the 0 returned next would satisfy the many cases
    // that expect 0.
    ADD_FAILURE() << "no field " << field;
    return 0.0;
}

// Values no program would write. Counts go into their range, codes and letters outside
// their range to the empty code, flags are set only by 1, and a
// marker position that is no pixel becomes the pixel of node 0 (0.25 - 0.5j: 292, 259).
const CorruptCase kCorrupt[] = {
    {kLineElementCount, " 99 ", "element_count", 8},
    {kLineElementCount, "-1 ", "element_count", 0},
    {kLineElementCount, " 2.5 ", "element_count", 2},
    {kLineElementCount, " 3.5 ", "element_count", 4},
    {kLineElementCount, " 1e308 ", "element_count", 8},
    {kLineElementCount, " 1e999 ", "element_count", 8},
    {kLineElementCount, " NaN ", "element_count", 0},
    {kLineStartMode, " 7 ", "start_mode", 0},
    {kLineStartMode, " 2.6 ", "start_mode", 3},
    {kLineStartMode, " 5.5 ", "start_mode", 0},
    {kLineStartMode, "-1e300 ", "start_mode", 0},
    {kLineFrom, " 1e9 ", "recompute_from", 8},
    {kLineTo, "-40000 ", "recompute_to", 0},
    {kLineReadoutAtElement, " .5 ", "readout_at_element", 0},
    {kLineReadoutAtElement, " 2 ", "readout_at_element", 0},
    {kLineReadoutAtElement, " 1 ", "readout_at_element", 1},
    {kLineStartUnit, "Q", "start_unit", 0},
    {kLineStartUnit, "XX", "start_unit", 0},
    {kLineStartUnit, "\"L\"", "start_unit", 'L'},
    {kLineStartKind, "c", "start_kind", 0},
    {kLineNode0Drawn, " .999 ", "locus_drawn", 0},
    {kLineNode0Drawn, " 1,0 ", "locus_drawn", 1},
    {kLineFirstPolar, " 2 ", "first_polar", 0},
    {kLineSecondPolar, " 1 ", "second_polar", 1},
    // An operation that is none of the six is kept as read, to be shown, not computed; a
    // text that is not one character is a blank.
    {kLineOperation, "x", "operation", 'x'},
    {kLineOperation, "?", "operation", '?'},
    {kLineOperation, "\x8a", "operation", 0x8a},
    {kLineOperation, "", "operation", ' '},
    {kLineOperation, "**", "operation", ' '},
    {kLineOperation, "/", "operation", '/'},
    {record_line(1, 0), " 81 ", "type1", 'Q'},  // unknown but a character: kept
    {record_line(1, 0), " 200 ", "type1", 200},
    {record_line(1, 0), " 256 ", "type1", 0},
    {record_line(1, 0), "-5 ", "type1", 0},
    {record_line(1, 0), " 83.6 ", "type1", 'T'},
    {record_line(1, 2), " 1e308 ", "conn1", 0},
    {record_line(1, 2), " 57 ", "conn1", '9'},
    {kLineMarkerX, " 1e300 ", "marker_x", 292},
    {kLineMarkerY, "-40000 ", "marker_y", 259},
    {kLineMarkerX, " 30000 ", "marker_x", 30000},  // a pixel, if far off the screen: kept
};

TEST(NetworkFileReading, ValuesOutOfTheirRangeAreBroughtIntoIt) {
    Harness written;
    State& w = written.state;
    // The reflection given here is the node 0 value from which the fallback pixel 292, 259 is
    // worked out. Changing it means changing the marker cases too.
    set_new_network(w.net, 50.0, 10.0, {0.25, -0.5});
    add_element(w.net, make_lumped('L', 'S', 1.0));
    // The file holds valid, nonzero codes before a line is replaced, so an expected 0 comes from
    // the replacement and not from the text that stood there.
    w.start.start_unit = 'X';
    w.start.start_kind = 'I';
    for (const CorruptCase& c : kCorrupt) {
        SCOPED_TRACE(std::string("line ") + std::to_string(c.line) + " \"" + c.text + "\"");
        // A fresh state for each case, so that a value read in one cannot make the next one pass.
        Harness h;
        take_network_file_values(h.state, split_network_file(with_line(w, c.line, c.text)));
        EXPECT_EQ(field_value(h.state, c.field), c.expected);
    }
}

TEST(NetworkFileReading, FileEndingEarlyLeavesTheUnreadValuesAsTheyWere) {
    Harness written;
    fill_every_field(written.state);
    const NetworkFileLines all = split_network_file(network_file_text(written.state));
    // Up to and including the start marker, and up to element slot 1's aux values.
    for (const int kept : {21, aux_line(1, 2)}) {
        SCOPED_TRACE(kept);
        Harness h;
        State& s = h.state;
        // These three presets differ from what the written file holds, which shows whether each
        // value was read or left alone.
        s.calc.first_term = {7.0, 8.0, false};
        s.net.element(2).value = 42.0;
        s.net.element(1).x_or_zline = -1.0;
        take_network_file_values(s, NetworkFileLines(all.begin(), all.begin() + kept));
        EXPECT_EQ(s.net.fo_mhz, 14.2);
        EXPECT_EQ(s.net.element_count, 3);
        EXPECT_EQ(s.net.start_marker_y, 222.1);
        const bool has_calculator = kept >= 27;
        EXPECT_EQ(s.calc.first_term.part_a, has_calculator ? 3.0 : 7.0);
        EXPECT_EQ(s.calc.first_term.polar, has_calculator);
        EXPECT_EQ(s.net.element(2).value, 42.0);
        EXPECT_EQ(s.net.element(1).x_or_zline, kept >= aux_line(1, 0) ? 51.0 : -1.0);
    }
}

}  // namespace
}  // namespace kalvero
