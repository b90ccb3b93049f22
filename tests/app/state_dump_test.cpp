/*
 * Fills a State by hand, turns it into JSON with state_to_json and compares the keys of that JSON
 * with the values put in. Some tests carry the result on through json_text and parse it again, to
 * show that numbers, characters and nulls survive as text; two others let write_state_json put it
 * in a temporary file and read that back. The State comes from a testing::Harness made afresh for
 * a test, or for a table row where rows must not affect each other. Two small helpers count
 * decimal digits, so that the text of a double can be held to its shortest form.
 */
#include "app/state_dump.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include "support/harness.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using nlohmann::json;

TEST(StateDump, CarriesTheCalculator) {
    testing::Harness h;
    CalculatorState& c = h.state.calc;
    c.first_term = {3.0, -4.5, true};
    c.second_term = {0.25, 1e-300, false};
    c.calc_operation = 'L';
    // JSON has no number for infinity, so the second part of this result must come out as null
    // while its finite partner stays: [-1.5, null].
    c.calc_result = {-1.5, std::numeric_limits<double>::infinity()};
    c.selected_field = 2;
    const json calc = state_to_json(h.state)["calculator"];
    EXPECT_EQ(calc["first_term"], (json{{"part_a", 3.0}, {"part_b", -4.5}, {"polar", true}}));
    EXPECT_EQ(calc["second_term"], (json{{"part_a", 0.25}, {"part_b", 1e-300}, {"polar", false}}));
    EXPECT_EQ(calc["calc_operation"], "L");
    EXPECT_EQ(calc["calc_result"], json::array({-1.5, nullptr}));
    EXPECT_EQ(calc["selected_field"], 2);
}

TEST(StateDump, CarriesTheNetworkAndTheCursor) {
    testing::Harness h;
    State& s = h.state;
    s.net.z0_ohm = 50.0;
    s.net.fo_mhz = 14.2;
    s.net.element_count = 2;
    // element() counts from 1 and the dumped array from 0, so this element is checked as
    // elements[0] and the next one as elements[1]. The array has 8 entries although element_count
    // is 2: unused slots are listed too, with an empty type.
    s.net.element(1) =
        Element{ElementType::l, 2.2,  Connection::series, {1.0, 2.0, 3.0}, 0.0, 0.0, 0.0,
                80.0,           14.0, LossLaw::skin};
    s.net.element(2) = Element{
        ElementType::line, 1.5, Connection::shorted_series_stub, {}, 75.0, 0.66, 0.01, 0.0, 0.0,
        LossLaw::lossless};
    // Node 0 comes before the first element, so a network of 2 elements dumps 3 nodes, indices 0
    // to 2. Node 1 is left unset to show that it still takes its place in the list, with
    // locus_drawn false.
    s.net.nodes[0] = {0.2, -0.1, true};
    s.net.nodes[2] = {0.5, 0.25, true};
    s.net.nodes[3] = {9.0, 9.0, true};  // beyond element_count: not dumped
    s.chart.cursor_x = 300;
    s.chart.mark_y = 12.5;
    s.start.start_kind = 'I';
    s.readouts.swr = 2.5;
    // Index 8 is the last of the 8 dumped flags, so the dumped array begins with excluded[1], not
    // excluded[0]. The flags are expected as the numbers 0 and 1; JSON true and false would not
    // compare equal to them.
    s.analysis.autotune.excluded[8] = true;
    s.language = 'E';
    // These two calls leave their traces in the dump as beeps 1 and waited_seconds 2.
    s.platform.beep();
    s.platform.wait_seconds(2);

    // On a const json, operator[] requires the key to exist. The keys whose values are not
    // compared are therefore tested with contains, which reports a missing one by name.
    const json j = state_to_json(s);
    EXPECT_EQ(j["z0"], 50.0);
    EXPECT_EQ(j["element_count"], 2);
    ASSERT_EQ(j["elements"].size(), 8u);
    EXPECT_EQ(j["elements"][0]["type"], "L");
    EXPECT_EQ(j["elements"][0]["conn"], "S");
    EXPECT_EQ(j["elements"][0]["reserved"], json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(j["elements"][0]["q0"], 80.0);
    EXPECT_EQ(j["elements"][0]["q0_f0_mhz"], 14.0);
    EXPECT_EQ(j["elements"][0]["loss_law"], "skin");
    EXPECT_EQ(j["elements"][1]["loss_law"], "lossless");
    EXPECT_EQ(j["elements"][1]["conn"], "2");
    EXPECT_EQ(j["elements"][1]["x_or_zline"], 75.0);
    EXPECT_EQ(j["elements"][1]["velocity_factor"], 0.66);
    EXPECT_EQ(j["elements"][2]["type"], "");  // empty slot
    ASSERT_EQ(j["nodes"].size(), 3u);
    EXPECT_EQ(j["nodes"][0]["gamma_re"], 0.2);
    EXPECT_EQ(j["nodes"][2]["gamma_im"], 0.25);
    EXPECT_EQ(j["nodes"][1]["locus_drawn"], false);
    EXPECT_EQ(j["cursor_x"], 300);
    EXPECT_EQ(j["mark_y"], 12.5);
    EXPECT_EQ(j["start_kind"], "I");
    EXPECT_EQ(j["start_unit"], "");
    EXPECT_EQ(j["readouts"]["SWR"], 2.5);
    EXPECT_EQ(j["autotune_excluded"], json::array({0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(j["language"], "E");
    // Nothing above sets the colours, so these are the values the harness starts with; a change to
    // that starting configuration has to be matched here.
    EXPECT_EQ(j["config"]["layer_colours"], json::array({1, 2, 4, 56}));
    EXPECT_EQ(j["beeps"], 1);
    EXPECT_EQ(j["waited_seconds"], 2);
    for (const char* key : {"fo_mhz",
                            "readout_gamma",
                            "end_gamma",
                            "end_pixel",
                            "cursor_y",
                            "mark_x",
                            "points_per_arc",
                            "drawn_points_per_arc",
                            "default_points_per_arc",
                            "tuning_step",
                            "readout_row",
                            "readout_at_element",
                            "start_mode",
                            "q_penalty",
                            "upper_readout_mode",
                            "lower_readout_mode",
                            "start_entry_1",
                            "start_entry_2",
                            "start_shown_1",
                            "start_shown_2",
                            "start_magnitude",
                            "start_phase_deg",
                            "start_shown_mag",
                            "start_shown_phase",
                            "excluded_count",
                            "tuned_element",
                            "network_changed",
                            "cursor_moved"})
        EXPECT_TRUE(j.contains(key)) << key;
    // These readouts are checked for presence only, apart from SWR, whose value is compared above.
    // They sit in their own object, so a name such as "Q" is looked up under "readouts" and not at
    // the top level.
    for (const char* key :
         {"R", "X", "G", "B", "Q", "r_mag", "SWR", "phi", "Rp", "Xp", "Z_mag", "omega", "Lp", "Ls",
          "Cp", "Cs", "G_shown", "B_shown", "return_loss_db"})
        EXPECT_TRUE(j["readouts"].contains(key)) << key;
}

TEST(StateDump, CarriesTheMarksAndTheSweepAndToleranceValues) {
    testing::Harness h;
    State& s = h.state;
    SweepState& sweep = s.analysis.sweep;
    sweep.sweep_start_mhz = 10.0;
    sweep.sweep_stop_mhz = 20.0;
    // A negative step with a stop above the start is dumped as it is held: neither the sign nor
    // the order of the limits is adjusted.
    sweep.sweep_step_mhz = -0.5;
    sweep.mark_count = 2;
    sweep.mark_buffer[0] = {12, 34};
    sweep.mark_buffer[1] = {-5, 345};
    sweep.mark_buffer[2] = {99, 99};  // beyond mark_count: left over from an earlier run
    ToleranceState& tol = s.analysis.tolerance;
    tol.tol_z = 0.05;
    tol.tol_c = 1.5;
    tol.tol_l = 0.1;
    tol.tol_t_length = 0.2;
    tol.tol_t_impedance = 0.25;
    tol.tol_n = 0.01;
    tol.trial_count = 99999.0;

    const json j = state_to_json(s);
    EXPECT_EQ(j["mark_count"], 2);
    // Only the first mark_count pairs appear, so the stale {99, 99} must be absent. Comparing the
    // whole array checks its length along with its contents.
    EXPECT_EQ(j["mark_buffer"], json::parse("[[12, 34], [-5, 345]]"));
    EXPECT_EQ(j["sweep_start_mhz"], 10.0);
    EXPECT_EQ(j["sweep_stop_mhz"], 20.0);
    EXPECT_EQ(j["sweep_step_mhz"], -0.5);
    EXPECT_EQ(j["tol_z"], 0.05);
    EXPECT_EQ(j["tol_c"], 1.5);
    EXPECT_EQ(j["tol_l"], 0.1);
    EXPECT_EQ(j["tol_t_length"], 0.2);
    EXPECT_EQ(j["tol_t_impedance"], 0.25);
    EXPECT_EQ(j["tol_n"], 0.01);
    EXPECT_EQ(j["trial_count"], 99999.0);
    EXPECT_EQ(json::parse(json_text(j))["mark_buffer"], j["mark_buffer"]);
}

TEST(StateDump, CarriesTheSweptPointsAndTheBandEdges) {
    // Either edge of the band may be missing on its own, and a missing edge must be null rather
    // than 0 or an absent key. The four rows cover both present, each one missing, and both
    // missing.
    struct Case {
        rf::BandEdges band;
        json low, high;
    };
    const Case cases[] = {
        {{1.25, 15.5}, 1.25, 15.5},
        {{std::nullopt, 15.5}, nullptr, 15.5},
        {{1.25, std::nullopt}, 1.25, nullptr},
        {{}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        testing::Harness h;
        SweepState& sweep = h.state.analysis.sweep;
        sweep.sweep_point_count = 2;
        // A point is dumped as three numbers: frequency, then the real and imaginary parts. The
        // third member, empty here, has no place in the triple. -1/3 has no finite binary or
        // decimal form, so it shows whether digits are lost on the way through text.
        sweep.sweep_points[0] = {14.2, {0.125, -1.0 / 3.0}, std::nullopt};
        sweep.sweep_points[1] = {14.1, {-0.5, 0.25}, std::nullopt};
        sweep.sweep_points[2] = {
            99.0, {0.9, 0.9}, std::nullopt};  // beyond the count: an earlier sweep's
        sweep.band = c.band;
        const json j = json::parse(json_text(state_to_json(h.state)));
        EXPECT_EQ(j["sweep_points"], json::parse("[[14.2, 0.125, -0.33333333333333331], "
                                                 "[14.1, -0.5, 0.25]]"));
        EXPECT_EQ(j["sweep_points"][0][2].get<double>(), -1.0 / 3.0);
        EXPECT_EQ(j["band_low_mhz"], c.low);
        EXPECT_EQ(j["band_high_mhz"], c.high);
    }
}

TEST(StateDump, ElementCodesThatNoLetterNamesAreDumpedAsHeld) {
    testing::Harness h;
    h.state.net.element_count = 1;
    // The cast puts a code into the enum that has no enumerator of its own. The dump must pass the
    // character through, so that a state holding such a code can still be seen for what it is.
    h.state.net.element(1).type = static_cast<ElementType>('q');
    h.state.net.element(1).conn = static_cast<Connection>('7');
    const json j = state_to_json(h.state);
    EXPECT_EQ(j["elements"][0]["type"], "q");
    EXPECT_EQ(j["elements"][0]["conn"], "7");

    // A code above 127 is dumped as the character it shows as, and the dump stays UTF-8.
    h.state.net.element(1).type = static_cast<ElementType>('\x8E');
    const json high = state_to_json(h.state);
    EXPECT_EQ(high["elements"][0]["type"], "\u00C4");
    EXPECT_NE(json_text(high).find("\"type\": \"\u00C4\""), std::string::npos);
}

// Every one-character field holds a code page 437 code (a network file may bring any byte):
// one above 127 is dumped as the character it shows as, and the dump stays UTF-8.
TEST(StateDump, EveryCharacterFieldAbove127IsItsCodePage437Character) {
    // The pointer is a JSON pointer, so one table can reach top-level, nested and array members
    // alike. The setters capture nothing, which lets the lambdas convert to plain function
    // pointers.
    struct Field {
        const char* pointer;
        void (*set)(State&);
    };
    // 0xE9 is Theta in code page 437 but an e with acute accent in Latin-1, so this byte tells the
    // two conversions apart. File and directory names, tested further down, take the Latin-1 one.
    const Field fields[] = {
        {"/elements/0/type", [](State& s) { s.net.element(1).type = ElementType{'\xE9'}; }},
        {"/elements/0/conn", [](State& s) { s.net.element(1).conn = Connection{'\xE9'}; }},
        {"/start_kind", [](State& s) { s.start.start_kind = '\xE9'; }},
        {"/start_unit", [](State& s) { s.start.start_unit = '\xE9'; }},
        {"/calculator/calc_operation", [](State& s) { s.calc.calc_operation = '\xE9'; }},
        {"/language", [](State& s) { s.language = '\xE9'; }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.pointer);
        testing::Harness h;
        f.set(h.state);
        const json::json_pointer at(f.pointer);
        EXPECT_EQ(state_to_json(h.state)[at].get<std::string>(), "\u0398");  // Theta
        std::string text;
        // The JSON library throws when it has to write a string that is not UTF-8. In that case
        // text stays empty and the parse below is skipped, so the failure is reported once and the
        // remaining rows still run.
        EXPECT_NO_THROW(text = json_text(state_to_json(h.state)));
        if (!text.empty()) {
            EXPECT_EQ(json::parse(text)[at].get<std::string>(), "\u0398");
        }
    }
}

TEST(StateDump, CarriesTheAutoTunerAndTheLastCircle) {
    testing::Harness h;
    State& s = h.state;
    s.analysis.autotune.autotune_target = {0.25, -0.5};
    s.analysis.autotune.autotune_cost = 0.125;
    // 1/7 needs all the bits of a double, so a value rounded on its way into the dump would not
    // compare equal. The complex values in this test are expected as arrays of real part, then
    // imaginary part.
    s.net.q_weight = 1.0 / 7.0;
    s.analysis.circle.circle_pending = true;
    s.analysis.circle.circle_centre = {-0.5, 0.75};
    s.analysis.circle.circle_radius = 1.5;
    s.analysis.circle.circle_point_count = 1350;

    const json j = state_to_json(s);
    EXPECT_EQ(j["autotune_target"], json::array({0.25, -0.5}));
    EXPECT_EQ(j["autotune_cost"], 0.125);
    EXPECT_EQ(j["q_weight"], 1.0 / 7.0);
    EXPECT_EQ(j["circle_pending"], true);
    EXPECT_EQ(j["circle_centre"], json::array({-0.5, 0.75}));
    EXPECT_EQ(j["circle_radius"], 1.5);
    EXPECT_EQ(j["circle_point_count"], 1350);
}

TEST(StateDump, NodeListStaysInsideTheTableForAnyCount) {
    testing::Harness h;
    // The node list acts as if the count were held to 0..20 and then has one node more than that:
    // 500 gives 20 + 1 = 21 nodes, and -3 gives 0 + 1 = 1. Without such a limit the dump would
    // read outside the node table.
    h.state.net.element_count = 500;
    EXPECT_EQ(state_to_json(h.state)["nodes"].size(), 21u);
    h.state.net.element_count = -3;
    EXPECT_EQ(state_to_json(h.state)["nodes"].size(), 1u);
}

TEST(StateDump, NonFiniteNumbersAreNull) {
    testing::Harness h;
    h.state.net.fo_mhz = std::numeric_limits<double>::quiet_NaN();
    // Only the part that is not finite turns to null; its partner keeps its value, so the pair
    // still has two entries.
    h.state.net.readout_gamma = {std::numeric_limits<double>::infinity(), 0.5};
    h.state.readouts.q = -std::numeric_limits<double>::infinity();
    const json j = state_to_json(h.state);
    EXPECT_TRUE(j["fo_mhz"].is_null());
    EXPECT_TRUE(j["readout_gamma"][0].is_null());
    EXPECT_EQ(j["readout_gamma"][1], 0.5);
    EXPECT_TRUE(j["readouts"]["Q"].is_null());
    const std::string text = json_text(j);
    EXPECT_NE(text.find("\"fo_mhz\": null"), std::string::npos);
    // The search covers the whole text, names included, so a new key or string containing "nan" or
    // "inf" would fail here even with all numbers finite.
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
}

// Significant digits of a number's text: "0.0025" has 2, "50.0" 1, "1.25e+300" 3.
int significant_digits(std::string_view text) {
    std::string digits;
    // The exponent is cut off first, as its digits say nothing about precision. Without an
    // exponent find_first_of gives npos and substr keeps the whole text.
    for (char c : text.substr(0, text.find_first_of("eE")))
        if (c >= '0' && c <= '9') digits += c;
    // Zeros at both ends are dropped: "0.0025" leaves "00025", with its first nonzero digit at 3
    // and its last at 4, so 4 - 3 + 1 = 2.
    const std::size_t first = digits.find_first_not_of('0');
    // Zero has no nonzero digit and counts as 1, which agrees with fewest_digits, where "%.1g"
    // already gives "0".
    if (first == std::string::npos) return 1;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// The fewest significant digits with which `v` reads back as itself.
int fewest_digits(double v) {
    // The loop has no limit of its own. It ends for a finite value because 17 significant digits
    // suffice for a double: 0.1 stops at 1, while 0.1 + 0.2 goes on to 17. NaN must not be passed,
    // since it never compares equal to itself.
    for (int digits = 1;; ++digits) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) return digits;
    }
}

TEST(StateDump, EachDoubleIsTheShortestTextThatReadsBackAsIt) {
    // Among the cases are a subnormal (1e-320), the largest double, both zeros, and values such as
    // 50.0 that could lose their decimal point.
    const double cases[] = {
        0.1,
        299.792,
        1.0 / 3.0,
        50.0,
        -2.5e-12,
        1e300,
        0.0,
        -0.0,
        0.1 + 0.2,
        1e-320,
        1.0 / 7.0,
        14.2e6,
        std::numeric_limits<double>::max(),
    };
    for (double v : cases) {
        const std::string text = json_text(json{{"v", v}});
        const std::string head = "{\n  \"v\": ";
        ASSERT_EQ(text.substr(0, head.size()), head) << text;
        // The object has a single member, so no comma follows the number and it runs up to the end
        // of its line. The assertion above makes sure that the offset is right before it is used.
        const std::string number =
            text.substr(head.size(), text.find('\n', head.size()) - head.size());
        SCOPED_TRACE(number);
        const double back = std::strtod(number.c_str(), nullptr);
        // Bits are compared because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v));
        // The library's shortest form: these values get the fewest digits (a rare value gets
        // a digit or two more, but never reads back as another double).
        EXPECT_EQ(significant_digits(number), fewest_digits(v));
        // A whole number still reads back as a floating-point one.
        EXPECT_NE(number.find_first_of(".e"), std::string::npos);
        const json parsed = json::parse(text)["v"];
        EXPECT_TRUE(parsed.is_number_float());
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed.get<double>()),
                  std::bit_cast<std::uint64_t>(v));
    }
    // Integers, strings, booleans and nesting stay as they are.
    const json mixed = {{"n", 7},
                        {"s", "a\"b"},
                        {"b", true},
                        {"a", json::array({1.5, nullptr})},
                        {"o", json::array({json{{"x", 1}}})}};
    // The quote inside "a\"b" has to be escaped in the text, or this parse would throw.
    const json back = json::parse(json_text(mixed));
    EXPECT_EQ(back, mixed);
}

TEST(StateDump, WriterProducesTheSameJson) {
    testing::TempDir dir;
    testing::Harness h;
    h.state.net.z0_ohm = 1.0 / 7.0;
    ASSERT_TRUE(write_state_json(h.state, dir.file("state.json")).ok);
    std::ifstream f(dir.file("state.json"));
    const json back = json::parse(f);
    // The state is dumped a second time for the comparison, so the dump must depend on the state
    // alone; a time stamp in it, for example, would break this.
    EXPECT_EQ(back, state_to_json(h.state));
    EXPECT_EQ(back["z0"].get<double>(), 1.0 / 7.0);
    // The directory "none" was never created, so the file cannot be opened. The failure must come
    // back in the result and not as an exception.
    EXPECT_FALSE(write_state_json(h.state, dir.file("none/state.json")).ok);
}

// kvz.cfg and network files are 8-bit text: a name in them need not be UTF-8. Such a name is
// dumped with each byte outside a UTF-8 sequence as the Latin-1 character of that byte, and
// the dump is written.
TEST(StateDump, NamesThatAreNotUtf8GiveEachStrayByteAsItsLatin1Character) {
    const auto directory = [](State& s, const std::string& v) { s.config.network_directory = v; };
    const auto language = [](State& s, const std::string& v) { s.config.language = v; };
    // The name is set together with the measured start mode, the mode in which this test expects
    // to find it under "/start_file".
    const auto start_file = [](State& s, const std::string& v) {
        s.net.start_mode = StartMode::measured;
        s.start.start_file = v;
    };
    struct Field {
        const char* what;
        void (*set)(State&, const std::string&);
        json::json_pointer at;
    };
    const Field fields[] = {
        {"network directory", directory, json::json_pointer("/config/network_directory")},
        {"language", language, json::json_pointer("/config/language")},
        {"measured start file", start_file, json::json_pointer("/start_file")},
    };
    struct Name {
        std::string bytes, dumped;
    };
    // In a broken sequence every byte becomes a character of its own: the four bytes beyond
    // U+10FFFF give four characters, not one replacement mark. When adding a row, note that a \x
    // escape takes in all hex digits after it, so the next character must not be one.
    const Name names[] = {
        {"reti\xE0/", "reti\u00E0/"},
        {"caf\xE9.s1p", "caf\u00E9.s1p"},
        {"\xFF\x80", "\u00FF\u0080"},
        {"caf\u00E9.s1p", "caf\u00E9.s1p"},                // UTF-8 already: as it is
        {"\u00E9\xE9", "\u00E9\u00E9"},                    // a UTF-8 character, then a stray byte
        {"a\xC3", "a\u00C3"},                              // a sequence cut short by the end
        {"\xC3(", "\u00C3("},                              // ... or by a byte that continues none
        {"\xC0\xAF", "\u00C0\u00AF"},                      // an overlong form of "/"
        {"\xED\xA0\x80", "\u00ED\u00A0\u0080"},            // a surrogate
        {"\xF4\x90\x80\x80", "\u00F4\u0090\u0080\u0080"},  // beyond U+10FFFF
        {"\xF0\x9F\x93\x81", "\U0001F4C1"},                // four bytes, valid
    };
    for (const Field& f : fields) {
        for (const Name& n : names) {
            // The label is made from the expected name because dump() would throw on the raw
            // bytes.
            SCOPED_TRACE(std::string(f.what) + " " + json(n.dumped).dump());
            testing::Harness h;
            f.set(h.state, n.bytes);
            const json j = state_to_json(h.state);
            EXPECT_EQ(j[f.at].get<std::string>(), n.dumped);
            std::string text;
            EXPECT_NO_THROW(text = json_text(j));
            if (!text.empty()) {
                EXPECT_EQ(json::parse(text)[f.at].get<std::string>(), n.dumped);
            }
        }
    }
    // The file is written too, and reads back with the converted names.
    testing::TempDir dir;
    testing::Harness h;
    // Two stray names in one state show that converting one does not depend on the other being
    // valid.
    directory(h.state, "reti\xE0/");
    start_file(h.state, "caf\xE9.s1p");
    ASSERT_TRUE(write_state_json(h.state, dir.file("state.json")).ok);
    std::ifstream in(dir.file("state.json"));
    const json back = json::parse(in);
    EXPECT_EQ(back["config"]["network_directory"].get<std::string>(), "reti\u00E0/");
    EXPECT_EQ(back["start_file"].get<std::string>(), "caf\u00E9.s1p");
}

}  // namespace
}  // namespace kalvero
