/*
 * Drives the calculator screen with scripted keys and checks what it leaves behind: printed text
 * and pixels, the stored terms and result, beeps and seconds waited. The keys go into a harness,
 * and a `<Shot:name>` key in the script makes the platform's output callback copy the screen under
 * that name, so a test can look at the screen while the calculator is still open. Terms or an
 * operation that a test wants in place must be stored in the state before the run starts. The
 * screen begins as a pattern instead of blank, so that anything erased or not put back shows up as
 * a difference. The last test goes through the whole program instead and opens the calculator from
 * the chart with "$".
 */
#include "calculator/calculator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "common/numbers.h"
#include "support/harness.h"
#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::blank_cell;
using testing::fill_with_pattern;
using testing::Harness;
using testing::row_text;
using testing::same_pixels;
using testing::shows_text;

constexpr std::string_view kBanner = "        *******        E R R O R       *******        ";
constexpr std::string_view kBannerItalian =
    "        *******       E R R O R E       *******        ";

// Columns 3 to 57 of a row, blank but for the texts given at their columns.
std::string laid_out(std::initializer_list<std::pair<int, std::string_view>> texts) {
    // 57 - 3 + 1 = 55 columns, so column 33 lands at index 30. An empty text replaces nothing and
    // leaves its place blank, which is how a missing phase is expressed. A text running past
    // column 57 makes the string longer than 55 and the comparison fails.
    std::string line(55, ' ');
    for (const auto& [column, text] : texts)
        line.replace(static_cast<std::size_t>(column - 3), text.size(), text);
    return line;
}

std::string row_3_to_57(const Screen& screen, int row) { return row_text(screen, row, 3, 57); }

// Value of the number printed from (row, column) on, read back from the screen.
double shown_number(const Screen& screen, int row, int column) {
    // Reading starts one column after the sign position, so a minus sign printed there is dropped:
    // use this for numbers known to be positive. From column 3 the range ends at 27, short of the
    // "m" at 29; from column 33 it ends at 57 and takes in the unit letter, which must not disturb
    // the parsing.
    return read_number(row_text(screen, row, column + 1, column + 24));
}

// The calculator opened on a patterned screen with the chart viewport active, as the main
// loop leaves it. `open` types the keys, takes a picture of the screen and leaves with "$".
struct Calculator {
    // The pattern has to be drawn before `before` is copied, as that copy is the reference for all
    // "untouched" checks. The callback holds `this`, so a Calculator must stay where it was built
    // and not be copied or moved.
    explicit Calculator(char language = 'E') {
        h.state.language = language;
        fill_with_pattern(h.state.screen);
        h.state.painter.use_chart_viewport();
        before = h.state.screen;
        h.platform.on_output = [this](OutputKind, const std::string& path) {
            // Shots are kept by name, so using a name twice in one script keeps the later picture.
            shots[path] = h.state.screen;
        };
    }

    // Keys queued earlier through h.keys come first, and this adds its script, the shot and the
    // closing "$" behind them. The result is false when the run fails or when the script never got
    // as far as the shot.
    bool open(std::string_view script = "") {
        h.keys(std::string(script) + " <Shot:open> $");
        return h.run(complex_calculator) && shots.contains("open");
    }
    // Throws when the "open" shot is missing, so assert that open() succeeded before calling it.
    [[nodiscard]] const Screen& shown() const { return shots.at("open"); }
    [[nodiscard]] CalculatorState& calc() { return h.state.calc; }
    [[nodiscard]] std::uint64_t beeps() const { return h.platform.beep_count(); }

    Harness h;
    // The screen as it was under the calculator, for comparing what was kept or restored.
    Screen before;
    std::map<std::string, Screen> shots;
};

TEST(Calculator, FirstOpeningShowsTheBoxZerosAndTheSelectedFirstField) {
    Calculator c;
    ASSERT_TRUE(c.open());
    const Screen& s = c.shown();
    EXPECT_EQ(row_3_to_57(s, 10), laid_out({{3, " 0 "}, {33, " 0 "}, {57, "i"}}));
    EXPECT_EQ(row_text(s, 11, 28, 30), " + ");
    EXPECT_EQ(row_3_to_57(s, 12), laid_out({{3, " 0 "}, {33, " 0 "}, {57, "i"}}));
    EXPECT_TRUE(shows_text(s, 13, 29, "=", 15));
    EXPECT_TRUE(shows_text(s, 15, 29, "=", 15));
    EXPECT_EQ(row_3_to_57(s, 14), laid_out({{3, " 0 "}, {33, " 0 "}, {57, "i"}}));
    // A zero result has a magnitude of 0 but no phase: the space between "m" and "f" stays blank.
    EXPECT_EQ(row_3_to_57(s, 16), laid_out({{3, " 0 "}, {29, "m"}, {57, "f"}}));
    EXPECT_TRUE(shows_text(s, 16, 29, "m", 15));
    EXPECT_TRUE(shows_text(s, 3, 18, "COMPLEX NUMBERS CALCULATOR", 15));
    EXPECT_TRUE(shows_text(s, 24, 10, "space  -> select the field sequentially", 15));

    // The box and its separators in yellow, cleared inside, the chart around it untouched.
    for (const auto& [x, y] : {std::pair{8, 118},
                               {462, 118},
                               {8, 231},
                               {462, 231},
                               {235, 118},
                               {8, 170},
                               {9, 175},
                               {461, 175},
                               {9, 202},
                               {461, 202},
                               {100, 202}})
        EXPECT_EQ(s.pixel(x, y), 14) << x << "," << y;
    // The frame runs from (8, 118) to (462, 231). The first three points lie diagonally one pixel
    // outside its corners and are black too, so the cleared area is 7 to 463 by 117 to 232. The
    // comparisons below start right outside it, at 6 and 464, and together they fix the edge to
    // the pixel.
    for (const auto& [x, y] : {std::pair{7, 117}, {463, 232}, {463, 117}, {10, 130}, {300, 190}})
        EXPECT_EQ(s.pixel(x, y), 0) << x << "," << y;
    EXPECT_TRUE(same_pixels(s, c.before, 0, 0, 470, 13));
    EXPECT_TRUE(same_pixels(s, c.before, 0, 117, 6, 232));
    EXPECT_TRUE(same_pixels(s, c.before, 464, 117, 639, 232));
    EXPECT_TRUE(same_pixels(s, c.before, 471, 0, 639, 349));  // the side panel stays
    EXPECT_EQ(c.beeps(), 0u);
    // Nothing was typed, so this is the operation a new state starts with.
    EXPECT_EQ(c.calc().calc_operation, '+');
}

TEST(Calculator, LegendAndBannerFollowTheLanguage) {
    struct LanguageCase {
        char language;
        int title_column;
        std::string_view title;
        std::string_view banner;
    };
    const LanguageCase cases[] = {
        {'E', 18, "COMPLEX NUMBERS CALCULATOR", kBanner},
        {'I', 16, "CALCOLATRICE A NUMERI COMPLESSI", kBannerItalian},
    };
    for (const LanguageCase& lc : cases) {
        SCOPED_TRACE(lc.language);
        // The language is stored before the calculator opens, so each case needs its own instance.
        Calculator c(lc.language);
        ASSERT_TRUE(c.open("/"));  // a zero second term
        EXPECT_TRUE(shows_text(c.shown(), 3, lc.title_column, lc.title, 15));
        EXPECT_TRUE(shows_text(c.shown(), 14, 3, lc.banner, 15));
        EXPECT_TRUE(shows_text(c.shown(), 16, 3, lc.banner, 15));
    }
}

// One way of typing into the calculator and the result it shows.
struct ResultCase {
    const char* name;
    const char* keys;
    std::string_view re, im, magnitude, phase;  // as printed; phase "" when none is shown
    // Also compared when the banner is shown; it is then the last result that could be computed,
    // not a zero.
    Complex calc_result;
    // In the table a refused operation (ln of 0, division by zero) costs one beep and no wait,
    // while an overflow costs two beeps and one second.
    std::uint64_t beeps;
    std::uint64_t waited_seconds;
    // When set, the four texts above are left empty and are not compared.
    bool banner = false;
};

// Each finished entry recomputes with the current operation, which explains the results kept under
// the banner: typing 3 gives 3 + 0 = 3 before "/" is refused, and typing 1000 gives 1000 before
// "E" overflows. In the sum, 1.5 - 2i plus 0.25 + 2i is 1.75, with "2E" read as 2. For the
// quotient, 2i / (1 + i) = 2i (1 - i) / 2 = 1 + i, with magnitude 1.414 and phase 45. The
// logarithm of -1 is pi times i, which lies on the positive imaginary axis and so has phase 90.
const ResultCase kResults[] = {
    {"first opening", "", " 0 ", " 0 ", " 0 ", "", {0, 0}, 0, 0},
    {"exp of 0", "E", " 1 ", " 0 ", " 1 ", " 0 ", {1, 0}, 0, 0},
    {"ln of -1",
     "<Enter> -1 <Enter> L",
     " 0 ",
     " 3.141592653589793 ",
     " 3.141592653589793 ",
     " 90 ",
     {0, 3.141592653589793},
     0,
     0},
    {"typed terms added",
     "<Enter> 1.5 <Enter> <Space> <Enter> -2 <Enter> <Space> <Enter> .25 "
     "<Enter> <Space> <Enter> 2E <Enter>",
     " 1.75 ",
     " 0 ",
     " 1.75 ",
     " 0 ",
     {1.75, 0},
     0,
     0},
    {"2i divided by 1+i",
     "<Tab> <Enter> 2 <Enter> \\ <Enter> 1 <Enter> <Tab> <Enter> 1 <Enter> /",
     " 1 ",
     " 1 ",
     " 1.414213562373095 ",
     " 45 ",
     {1, 1},
     0,
     0},
    {"fourth quadrant",
     "<Enter> 1 <Enter> <Tab> <Enter> -1 <Enter>",
     " 1 ",
     "-1 ",
     " 1.414213562373095 ",
     " 315 ",
     {1, -1},
     0,
     0},
    {"ln of 0", "L", "", "", "", "", {0, 0}, 1, 0, true},
    {"division by zero keeps the last result",
     "<Enter> 3 <Enter> /",
     "",
     "",
     "",
     "",
     {3, 0},
     1,
     0,
     true},
    {"exp of 1000", "<Enter> 1000 <Enter> E", "", "", "", "", {1000, 0}, 2, 1, true},
    // The product itself fits, its squares do not: the result is kept, the banner shown.
    {"magnitude overflows",
     "<Enter> 1E60 <Enter> \\ <Enter> 1E100 <Enter> *",
     "",
     "",
     "",
     "",
     {1e160, 0},
     2,
     1,
     true},
};

TEST(Calculator, ShowsEachResultInBothFormsOrTheBanner) {
    for (const ResultCase& r : kResults) {
        SCOPED_TRACE(r.name);
        Calculator c;
        ASSERT_TRUE(c.open(r.keys));
        const Screen& s = c.shown();
        // The banner takes the place of both rows, even when the rectangular result exists and
        // just its magnitude is out of range.
        if (r.banner) {
            EXPECT_TRUE(shows_text(s, 14, 3, kBanner, 15));
            EXPECT_TRUE(shows_text(s, 16, 3, kBanner, 15));
        } else {
            EXPECT_EQ(row_3_to_57(s, 14), laid_out({{3, r.re}, {33, r.im}, {57, "i"}}));
            EXPECT_EQ(row_3_to_57(s, 16),
                      laid_out({{3, r.magnitude}, {29, "m"}, {33, r.phase}, {57, "f"}}));
        }
        // An exact comparison, without tolerance, made for the banner cases as well: it shows that
        // a failing operation does not overwrite the stored result.
        EXPECT_EQ(c.calc().calc_result, r.calc_result);
        EXPECT_EQ(c.beeps(), r.beeps);
        EXPECT_EQ(c.h.platform.waited_seconds(), r.waited_seconds);
    }
}

TEST(Calculator, ThreePlusFourITimesI) {
    Calculator c;
    // The keys fill fields 0, 1 and 3. Field 2, the second real part, is skipped by the double
    // space and stays 0, so the second term is i.
    ASSERT_TRUE(
        c.open("<Enter> 3 <Enter> <Space> <Enter> 4 <Enter> <Space> <Space> <Enter> 1 "
               "<Enter> *"));
    const Screen& s = c.shown();
    EXPECT_EQ(row_3_to_57(s, 10), laid_out({{3, " 3"}, {33, " 4"}, {57, "i"}}));
    EXPECT_EQ(row_text(s, 11, 28, 30), " * ");
    EXPECT_EQ(row_3_to_57(s, 12), laid_out({{3, " 0 "}, {33, " 1"}, {57, "i"}}));
    EXPECT_EQ(row_3_to_57(s, 14), laid_out({{3, "-4 "}, {33, " 3 "}, {57, "i"}}));
    EXPECT_EQ(row_text(s, 16, 3, 5), " 5 ");
    // The product is -4 + 3i, in the second quadrant: 180 - 36.87 = 143.13 degrees. The arctangent
    // of 3 / -4 alone would give -36.87.
    EXPECT_NEAR(shown_number(s, 16, 33), 143.13010235415598, 1e-12);
    EXPECT_EQ(c.calc().first_term.part_a, 3.0);
    EXPECT_EQ(c.calc().first_term.part_b, 4.0);
    EXPECT_EQ(c.calc().second_term.part_b, 1.0);
}

TEST(Calculator, ChangingTheFormRereadsTheNumbersWithoutChangingThem) {
    Calculator c;
    // Stored before opening: the calculator takes up the terms it finds in the state instead of
    // clearing them.
    c.calc().first_term = {3, 4, false};
    // ">" switches the form of the first term and "<Lt>" that of the second. Each is pressed twice
    // in total, so both terms end in the form they began with.
    c.h.keys("> <Shot:polar> <Lt> <Shot:both> > <Lt>");
    ASSERT_TRUE(c.open());

    const Screen& polar = c.shots.at("polar");
    EXPECT_EQ(row_3_to_57(polar, 10), laid_out({{3, " 3 "}, {33, " 4 "}, {57, "f"}}));
    // The pair 3, 4 is now read as magnitude 3 at 4 degrees: 3 cos 4 = 2.9927 and 3 sin 4 =
    // 0.2093. The second term is zero, so the sum is the first term itself and row 16 comes back
    // to 3 and 4, within rounding.
    EXPECT_NEAR(shown_number(polar, 14, 3), 2.9926921507794724, 1e-12);
    EXPECT_NEAR(shown_number(polar, 14, 33), 0.2092694212323759, 1e-12);
    EXPECT_NEAR(shown_number(polar, 16, 3), 3, 1e-12);
    EXPECT_NEAR(shown_number(polar, 16, 33), 4, 1e-12);
    EXPECT_EQ(row_3_to_57(c.shots.at("both"), 12), laid_out({{3, " 0 "}, {33, " 0 "}, {57, "f"}}));

    // Both back to rectangular: 3 + 4i again, exactly.
    EXPECT_EQ(row_3_to_57(c.shown(), 10), laid_out({{3, " 3 "}, {33, " 4 "}, {57, "i"}}));
    EXPECT_EQ(row_3_to_57(c.shown(), 14), laid_out({{3, " 3 "}, {33, " 4 "}, {57, "i"}}));
    EXPECT_FALSE(c.calc().first_term.polar);
    EXPECT_FALSE(c.calc().second_term.polar);
}

TEST(Calculator, DivisionByZeroThenNCopiesThePreviousResult) {
    Calculator c;
    c.calc().first_term = {1, 0, true};  // magnitude 1 at 0 degrees
    // "E" gives e and "/" is refused, which leaves e as the stored result. "N" then copies that
    // result into the first term and runs the selected operation again, still the division.
    c.h.keys("E / <Shot:banner> N");
    ASSERT_TRUE(c.open());
    EXPECT_TRUE(shows_text(c.shots.at("banner"), 14, 3, kBanner, 15));
    // The exponential's e went into the first term, in rectangular form; the division by the
    // zero second term refuses again.
    EXPECT_EQ(row_3_to_57(c.shown(), 10),
              laid_out({{3, " 2.718281828459045 "}, {33, " 0 "}, {57, "i"}}));
    EXPECT_TRUE(shows_text(c.shown(), 16, 3, kBanner, 15));
    EXPECT_EQ(c.calc().first_term.part_a, std::exp(1.0));
    EXPECT_EQ(c.calc().first_term.part_b, 0.0);
    EXPECT_FALSE(c.calc().first_term.polar);
    EXPECT_EQ(c.calc().calc_result, (Complex{std::exp(1.0), 0}));
    // One beep for each refusal: the "/" itself and the recomputation after "N".
    EXPECT_EQ(c.beeps(), 2u);
}

TEST(Calculator, DCopiesTheResultIntoTheSecondTerm) {
    Calculator c;
    c.calc().first_term = {3, 4, false};
    c.calc().second_term = {2, 30, true};
    ASSERT_TRUE(c.open("D"));
    // 3 + 4i plus the polar 2 at 30 degrees, copied; then the sum is taken again.
    const double re = 3 + std::sqrt(3.0), im = 5;
    // The sum is 3 + 2 cos 30 = 4.732 and 4 + 2 sin 30 = 5. Once it has replaced the second term,
    // the new sum is 7.732 + 9i.
    EXPECT_NEAR(c.calc().second_term.part_a, re, 1e-12);
    EXPECT_NEAR(c.calc().second_term.part_b, im, 1e-12);
    EXPECT_FALSE(c.calc().second_term.polar);
    EXPECT_EQ(row_text(c.shown(), 12, 57, 57), "i");
    EXPECT_NEAR(shown_number(c.shown(), 12, 3), re, 1e-12);
    EXPECT_NEAR(shown_number(c.shown(), 14, 3), 3 + re, 1e-12);
    EXPECT_NEAR(shown_number(c.shown(), 14, 33), 4 + im, 1e-12);
}

TEST(Calculator, FieldKeysMoveTheMarker) {
    struct FieldCase {
        const char* keys;
        int field;
    };
    // Space steps through all four fields and wraps from 3 to 0. Tab swaps the real and imaginary
    // part within a term, 0 with 1 and 2 with 3. The backslash goes from the first term to the
    // same part of the second, 0 to 2 or 1 to 3.
    const FieldCase cases[] = {
        {"", 0},
        {"<Space>", 1},
        {"<Space> <Space>", 2},
        {"<Space> <Space> <Space>", 3},
        {"<Space> <Space> <Space> <Space>", 0},
        {"<Tab>", 1},
        {"<Tab> <Tab>", 0},
        {"\\", 2},
        {"\\ <Tab>", 3},
        {"<Space> \\", 3},
        {"<Space> <Space> <Space> <Tab>", 2},
    };
    // A horizontal line below a field, with both ends x0 and x1 included.
    struct Marker {
        int x0, x1, y;
    };
    // In the order of selected_field, so the index is the field number.
    const Marker markers[] = {{18, 202, 142}, {258, 442, 142}, {18, 202, 170}, {258, 442, 170}};
    for (const FieldCase& fc : cases) {
        SCOPED_TRACE(fc.keys);
        Calculator c;
        ASSERT_TRUE(c.open(fc.keys));
        EXPECT_EQ(c.calc().selected_field, fc.field);
        // All four markers are looked at, since moving on must also erase the marker of the field
        // that was left.
        for (int f = 0; f < 4; ++f) {
            const Marker& m = markers[f];
            const std::uint8_t want = f == fc.field ? 12 : 0;
            // One pixel beyond each end is checked as well, so a line drawn too long fails too.
            for (int x = m.x0 - 1; x <= m.x1 + 1; ++x) {
                const bool on_line = x >= m.x0 && x <= m.x1;
                if (!on_line && (x == 17 || x == 203 || x == 257 || x == 443)) {
                    EXPECT_EQ(c.shown().pixel(x, m.y), 0) << "field " << f << " x " << x;
                } else if (on_line && c.shown().pixel(x, m.y) != want) {
                    ADD_FAILURE() << "field " << f << " x " << x;
                    // One report per marker is enough; without this a missing line would add a
                    // failure for each of its pixels.
                    break;
                }
            }
        }
    }
}

TEST(Calculator, EnterEditsTheSelectedFieldInPlace) {
    struct EditCase {
        const char* name;
        const char* keys;
        int field;
        std::string_view typed;  // what stays on the screen
        double value;
    };
    // The text stays as typed while the value is the number it begins with: "2E" counts as 2 and
    // "12-3" as 12. Keys that cannot be part of a number are dropped, Space included, which does
    // not change the field during an entry. Of twenty digits typed, eighteen are kept. Such a
    // value is beyond 2^53, so it is compared as the nearest double.
    const EditCase cases[] = {
        {"first real part", "<Enter> 1.5 <Enter>", 0, "1.5", 1.5},
        {"first imaginary part", "<Tab> <Enter> -2 <Enter>", 1, "-2", -2},
        {"second real part", "\\ <Enter> 2E <Enter>", 2, "2E", 2},
        {"second imaginary part", "\\ <Tab> <Enter> 12-3 <Enter>", 3, "12-3", 12},
        {"Enter on an empty field", "<Tab> <Enter> <Enter>", 1, "", 0},
        {"ignored keys", "<Enter> 7 x + <Space> <Enter>", 0, "7", 7},
        {"eighteen characters fit", "<Enter> 11111111111111111111 <Enter>", 0, "111111111111111111",
         111111111111111111.0},
        {"eighteen in the second column", "<Tab> <Enter> 22222222222222222222 <Enter>", 1,
         "222222222222222222", 222222222222222222.0},
    };
    for (const EditCase& e : cases) {
        SCOPED_TRACE(e.name);
        Calculator c;
        // A number with a sign, many digits and a long exponent is printed in the first field, so
        // that any part of it surviving the clearing would show. The four parts all differ, and
        // the second term is polar, so a value or form stored in the wrong place is noticed.
        c.calc().first_term = {-1.234567890123456e-200, 4, false};
        c.calc().second_term = {-5, -6, true};
        // Different from the 79 expected at the end, so that check cannot pass by itself.
        c.h.state.entry.field_end_column = 68;
        ASSERT_TRUE(c.open(e.keys));
        // Fields 0 and 1 are in row 10, 2 and 3 in row 12. Even fields start at column 4 and odd
        // ones at 34, each one column after the sign position.
        const int row = e.field < 2 ? 10 : 12;
        const int column = e.field % 2 == 0 ? 4 : 34;
        // Cleared from the sign position to three columns past the field's end, then typed.
        std::string expected(23, ' ');
        // Index 0 is the sign position, which stays blank during typing: the minus of "-2" is an
        // ordinary typed character in the column after it.
        expected.replace(1, e.typed.size(), e.typed);
        EXPECT_EQ(row_text(c.shown(), row, column - 1, column + 21), expected);

        // The edited part has the typed value; the other three parts are untouched.
        std::array<double, 4> parts{-1.234567890123456e-200, 4, -5, -6};
        // The array follows the field numbers, so just the edited entry changes.
        parts[static_cast<std::size_t>(e.field)] = e.value;
        EXPECT_EQ(c.calc().first_term.part_a, parts[0]);
        EXPECT_EQ(c.calc().first_term.part_b, parts[1]);
        EXPECT_EQ(c.calc().second_term.part_a, parts[2]);
        EXPECT_EQ(c.calc().second_term.part_b, parts[3]);
        EXPECT_EQ(c.h.state.entry.field_text, e.typed);
        // Editing replaces a number and leaves the form of its term alone.
        EXPECT_FALSE(c.calc().first_term.polar);
        EXPECT_TRUE(c.calc().second_term.polar);
        EXPECT_EQ(c.h.state.entry.field_end_column, 79);
    }
}

TEST(Calculator, EnterOnAnEmptyImaginaryFieldRecomputesWithZero) {
    Calculator c;
    c.calc().first_term = {3, 4, false};
    // The first Enter begins the entry and the second accepts it empty. That stores 0 in place of
    // the old 4, so an entry once begun does not keep the former value by being left blank.
    ASSERT_TRUE(c.open("<Tab> <Enter> <Enter>"));
    EXPECT_EQ(c.calc().first_term.part_b, 0.0);
    EXPECT_EQ(row_3_to_57(c.shown(), 14), laid_out({{3, " 3 "}, {33, " 0 "}, {57, "i"}}));
    EXPECT_EQ(row_3_to_57(c.shown(), 16),
              laid_out({{3, " 3 "}, {29, "m"}, {33, " 0 "}, {57, "f"}}));
}

TEST(Calculator, LowerCaseAndUnlistedKeysDoNothing) {
    Calculator c;
    c.calc().first_term = {3, 4, false};
    c.calc().second_term = {1, 2, true};
    // Not the starting "+", so a key that reset the operation would be noticed.
    c.calc().calc_operation = '*';
    // The first four are the lower-case forms of command keys. Esc is among the ignored keys too:
    // it does not close the calculator.
    c.h.keys("<Shot:before> e l n d w x <Esc> <Up> <F1> <Backspace> <Ctrl-A> = <Shot:after>");
    ASSERT_TRUE(c.open());
    const CalculatorState& calc = c.calc();
    EXPECT_TRUE(same_pixels(c.shots.at("before"), c.shots.at("after"), 0, 0, 639, 349));
    EXPECT_EQ(calc.calc_operation, '*');
    EXPECT_EQ(calc.selected_field, 0);
    EXPECT_EQ(calc.first_term.part_a, 3.0);
    EXPECT_EQ(calc.second_term.part_b, 2.0);
    EXPECT_TRUE(calc.second_term.polar);
    EXPECT_EQ(c.beeps(), 0u);
}

TEST(Calculator, OperationKeysShowTheirSign) {
    struct OperationCase {
        const char* key;
        std::string_view shown;
    };
    const OperationCase cases[] = {{"+", " + "}, {"-", " - "}, {"*", " * "},
                                   {"/", " / "}, {"E", "EXP"}, {"L", "LN "}};
    for (const OperationCase& oc : cases) {
        SCOPED_TRACE(oc.key);
        Calculator c;
        // Opens on "LN ", and the "-" typed first changes the sign once more, so the three columns
        // have to be overwritten completely. The "-" case presses the same key twice and must
        // still show it.
        c.calc().calc_operation = 'L';
        // Both terms are non-zero, so neither the division nor the logarithm is refused.
        c.calc().first_term = {2, 0, false};
        c.calc().second_term = {1, 0, false};
        ASSERT_TRUE(c.open(std::string("- ") + oc.key));
        EXPECT_EQ(row_text(c.shown(), 11, 28, 30), oc.shown);
        // The state holds the key's character, even where the screen shows a word: 'E' for "EXP".
        EXPECT_EQ(c.calc().calc_operation, oc.key[0]);
    }
}

TEST(Calculator, AnUnknownOperationShowsThePreviousResult) {
    Calculator c;
    c.calc().calc_operation = '?';
    c.calc().first_term = {1, 2, false};
    // Unrelated to the first term, so the 7 - i on the screen can come from nowhere but the stored
    // result.
    c.calc().calc_result = {7, -1};
    ASSERT_TRUE(c.open());
    EXPECT_EQ(row_text(c.shown(), 11, 28, 30), " ? ");
    EXPECT_EQ(row_3_to_57(c.shown(), 14), laid_out({{3, " 7 "}, {33, "-1 "}, {57, "i"}}));
    EXPECT_EQ(c.calc().calc_result, (Complex{7, -1}));
    EXPECT_EQ(c.beeps(), 0u);
}

TEST(Calculator, LeavingRestoresEveryPixelAndTheFieldEndColumn) {
    Calculator c;
    c.h.state.entry.field_end_column = 68;
    c.calc().second_term = {2, 90, true};
    // The script passes through overflow and refusal banners, entries, copies, form changes,
    // marker moves and the print menu, so that everything these draw has to be undone on leaving.
    ASSERT_TRUE(
        c.open("<Enter> 1000 <Enter> E / L <Space> <Enter> 3.5 <Enter> N D > <Lt> \\ "
               "<Tab> W x * -"));  // "x" answers the print menu: nothing is printed
    // Makes sure something was drawn; otherwise the restoring check below would hold for a
    // calculator that did nothing.
    EXPECT_FALSE(same_pixels(c.shown(), c.before, 0, 0, 470, 348));
    EXPECT_TRUE(same_pixels(c.h.state.screen, c.before, 0, 0, 639, 349));
    // Leaving sets 79 and does not bring back the 68 stored above.
    EXPECT_EQ(c.h.state.entry.field_end_column, 79);
    EXPECT_TRUE(c.h.state.painter.chart_viewport_active());
    EXPECT_TRUE(c.h.platform.script_used_up());
}

TEST(Calculator, KeepsItsTermsFromOneOpeningToTheNextAndSelectsTheFirstFieldAgain) {
    Calculator c;
    // One script serves two runs: the first stops at the first "$" and the second goes on with the
    // keys that remain.
    c.h.keys("<Enter> 5 <Enter> <Space> <Space> $ <Shot:second> $");
    ASSERT_TRUE(c.h.run(complex_calculator));
    // Still 2 after leaving: the selection goes back to 0 on the next opening, not on closing.
    EXPECT_EQ(c.calc().selected_field, 2);
    ASSERT_TRUE(c.h.run(complex_calculator));
    const Screen& s = c.shots.at("second");
    EXPECT_EQ(row_3_to_57(s, 10), laid_out({{3, " 5 "}, {33, " 0 "}, {57, "i"}}));
    EXPECT_EQ(row_3_to_57(s, 14), laid_out({{3, " 5 "}, {33, " 0 "}, {57, "i"}}));
    // The left ends of the markers of fields 0 and 2: the first is lit and the formerly selected
    // one is dark.
    EXPECT_EQ(s.pixel(18, 142), 12);
    EXPECT_EQ(s.pixel(18, 170), 0);
    EXPECT_EQ(c.calc().selected_field, 0);
    EXPECT_TRUE(same_pixels(c.h.state.screen, c.before, 0, 0, 639, 349));
}

TEST(CalculatorKey, DollarOpensTheCalculatorOverTheChartAndPutsTheChartBack) {
    testing::StartedProgram p;
    const Screen before = p.s.screen;
    std::optional<Screen> during;
    // Whatever name is given, the latest picture wins; the script takes one. The optional stays
    // empty if the calculator never reached that key.
    p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };
    p.type("$ <Enter> 4 <Enter> <Tab> <Enter> 3 <Enter> L <Shot:during> $");
    ASSERT_TRUE(during.has_value());
    EXPECT_TRUE(shows_text(*during, 3, 18, "COMPLEX NUMBERS CALCULATOR", 15));
    // The terms 4 and 3 make 4 + 3i with magnitude 5, so the real part of the logarithm is ln 5 =
    // 1.609.
    EXPECT_NEAR(shown_number(*during, 14, 3), std::log(5.0), 1e-12);
    EXPECT_TRUE(same_pixels(*during, before, 471, 0, 639, 349));
    EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
    EXPECT_EQ(p.s.entry.field_end_column, 79);
    EXPECT_TRUE(p.s.painter.chart_viewport_active());
    // The terms live on across a new network.
    p.type("r y 50 <Enter> 10 <Enter>");
    // The calculator's part of the state is not reset along with the network: both the typed term
    // and the last operation remain.
    EXPECT_EQ(p.s.calc.first_term.part_a, 4.0);
    EXPECT_EQ(p.s.calc.calc_operation, 'L');
}

}  // namespace
}  // namespace kalvero
