// ctrl-D, the design list over the chart, and ctrl-U, the network it replaced.
#include "design/design_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "rf/rf.h"
#include "support/drawn_network.h"
#include "support/elements.h"
#include "support/program.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using synthesis::MatchRequest;
using testing::DrawnNetwork;
using testing::make_lumped;
using testing::Program;
using testing::row_text;
using testing::same_pixels;

// ctrl-D with lossless parts and the least loaded Q: the list waits for its keys.
constexpr std::string_view kOpenList = "<Ctrl-D> <Enter> <Enter> <Enter>";

// Each key gets a leading space, so the result can be appended straight to a script; zero times
// gives an empty string, which types nothing.
std::string repeated(std::string_view key, int times) {
    std::string script;
    for (int i = 0; i < times; ++i) script += " " + std::string(key);
    return script;
}

std::string start_script(double r_ohm, double x_ohm) {
    return "I I " + Program::number(r_ohm) + " <Enter> X " + Program::number(x_ohm) + " <Enter>";
}

// A gamma gives an impedance relative to z0, so both parts are scaled back to ohms: gamma 0 is z =
// 1, which is 50 ohm on a 50 ohm chart.
Complex ohm_of(Complex gamma, double z0_ohm) {
    const Complex z = rf::gamma_to_z(gamma);
    return {z.re * z0_ohm, z.im * z0_ohm};
}

// The request the command makes from what the screen shows: the start at fo, and the chart
// centre or the point under the cursor.
MatchRequest request_of(const State& s, std::optional<double> l_q0 = std::nullopt,
                        std::optional<double> c_q0 = std::nullopt) {
    MatchRequest r;
    r.z0_ohm = s.net.z0_ohm;
    r.fo_mhz = s.net.fo_mhz;
    r.light_speed_m_per_us = s.net.light_speed_m_per_us;
    r.load_ohm = ohm_of(s.net.node_gamma(0), s.net.z0_ohm);
    // A cursor at home stands for the exact centre, z0 + j0. Sending its pixel through the
    // conversion could give a value slightly off, and the rows compared for equality later would
    // then differ.
    const bool home = s.chart.cursor_x == kCursorHome.x && s.chart.cursor_y == kCursorHome.y;
    r.target_ohm = home ? Complex{s.net.z0_ohm, 0.0}
                        : ohm_of(pixel_to_gamma(s.chart.cursor_x, s.chart.cursor_y), s.net.z0_ohm);
    r.inductor_q0 = l_q0;
    r.capacitor_q0 = c_q0;
    // Comes last because the Q is worked out from r itself: the load and the target must already
    // be filled in.
    r.loaded_q = default_loaded_q(r);
    return r;
}

// The network's elements sit in slots 1 to element_count, so slot 0 is skipped and whatever lies
// past the count is left out. A count of 0 gives an empty vector.
std::vector<Element> network_of(const State& s) {
    return {s.net.elements.begin() + 1, s.net.elements.begin() + 1 + s.net.element_count};
}

TEST(DesignList, PozarsLoadListsTheTwoLNetworksFirstAndEveryFamilyAfter) {
    Program p(100.0, 500.0);
    p.type(start_script(200, -100));
    std::optional<Screen> during;
    // The list is gone once Esc is typed, so the hook copies the screen when the shot is output,
    // while the list is still up.
    p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };
    p.type(std::string(kOpenList) + " <Shot:list> <Esc>");
    ASSERT_TRUE(during.has_value());
    // The shunt-first forms only (r = 2 > 1), the first chosen, element 1 at the load.
    EXPECT_EQ(row_text(*during, 5, 3, 57),
              "\x10L     C 0.923p P L 39.0n  S               1.22   488.3");
    // Read from column 4, since column 3 holds the mark of the chosen row, as the row above shows
    // with its \x10.
    EXPECT_EQ(row_text(*during, 6, 4, 30), "L     L 46.1n  P C 2.60p  S");
    EXPECT_EQ(row_text(*during, 7, 4, 5), "Pi");
    EXPECT_EQ(row_text(*during, 3, 3, 44), "Zs=200-j100 ohm  Zt=100+j0 ohm  fo=500 MHz");
    // The load's parallel resistance is (200^2 + 100^2) / 200 = 250 ohm, so the least Q is
    // sqrt(250/100 - 1) = 1.2247: shown as 1.225, and rounded up to 1.23 for the default.
    EXPECT_EQ(row_text(*during, 19, 3, 27), "Q Pi/T 1.23 (least 1.225/");
    // The chosen row's values with more digits: the 0.923p and 39.0n of the list are 0.9228 pF and
    // 0.03898 uH here.
    EXPECT_EQ(row_text(*during, 18, 3, 24), "0.9228 pF  0.03898 uH ");
}

TEST(DesignList, SortedByFamilyThenWidestBandAndSaysWhereAFamilyHasNone) {
    // A 20 ohm load on 50 ohm: the double stub's forbidden region; a Q below both least ones.
    MatchRequest r;
    r.load_ohm = {20, 0};
    r.target_ohm = {50, 0};
    r.z0_ohm = 50;
    r.fo_mhz = 100;
    // The least Q for this load is sqrt(50/20 - 1) = 1.2247, so 0.5 leaves both the Pi and the T
    // without a solution and each must give a note instead.
    r.loaded_q = 0.5;
    const std::vector<DesignRow> rows = design_rows(r, 'E');
    std::vector<std::string> notes;
    int last_family = -1;
    std::optional<double> last_band;
    for (const DesignRow& row : rows) {
        EXPECT_EQ(row.text.size(), static_cast<std::size_t>(kDesignRowWidth));
        if (!row.solution) {
            // Drops the first column and the padding. The index of the last non-space character is
            // also the number of characters from column 1 up to it: for " Pi   " it is 2, which
            // yields "Pi".
            notes.push_back(row.text.substr(1, row.text.find_last_not_of(' ')));
            continue;
        }
        const int family = static_cast<int>(row.solution->family);
        // The bandwidth is worked out again from the elements, so the order is checked against the
        // networks themselves and not against the figures printed in the rows.
        const std::optional<double> band = synthesis::swr2_bandwidth_mhz(row.solution->elements, r);
        EXPECT_GE(family, last_family);
        if (family == last_family) {
            // Bands are compared within one family only, as the order starts afresh with the next.
            // A solution with no bandwidth counts as -1, so it must come after those that have
            // one.
            EXPECT_GE(last_band.value_or(-1), band.value_or(-1));
        }
        last_family = family;
        last_band = band;
    }
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Pi    no solution for this Q (least 1.225)",
                         "T     no solution for this Q (least 1.225)",
                         "2stub load in the forbidden region: no double stub",
                     }));
    // The second argument picks the language of the notes. The double stub's note is the last row
    // here, as it is in English.
    const std::vector<DesignRow> italian = design_rows(r, 'I');
    EXPECT_NE(italian.back().text.find("regione proibita"), std::string::npos);
}

TEST(DesignList, ExtremeLoadsGiveRowsOfTheirWidth) {
    // Squaring 1e300 overflows a double and squaring 1e-300 underflows to zero, while 5e-324 is
    // the smallest positive double. Rows must keep their width even where the arithmetic runs to
    // such limits.
    for (const Complex load : {Complex{1e-300, 10}, Complex{1e300, 0}, Complex{1e-3, 1e6},
                               Complex{5e-324, -5e-324}, Complex{50, 1e-300}}) {
        SCOPED_TRACE(load.re);
        MatchRequest r;
        r.load_ohm = load;
        r.target_ohm = {50, 0};
        r.z0_ohm = 50;
        r.fo_mhz = 10;
        r.loaded_q = default_loaded_q(r);
        // The default Q is fed back into the request, so an infinity or a NaN here would spread to
        // the designs that depend on it.
        EXPECT_TRUE(std::isfinite(*r.loaded_q));
        const std::vector<DesignRow> rows = design_rows(r, 'E');
        EXPECT_GE(rows.size(), 5u);  // a solution or a note for each family
        for (const DesignRow& row : rows)
            EXPECT_EQ(row.text.size(), static_cast<std::size_t>(kDesignRowWidth));
    }
}

// The default is the least Q taken up to the next hundredth: 200 ohm on 50 gives sqrt(200/50 - 1)
// = 1.732 and so 1.74. A least Q that is already a whole hundredth still moves up a step, as 2
// does to 2.01.
TEST(DesignList, TheDefaultLoadedQIsTheLeastRoundedUpSoThatPiAndTBothExist) {
    struct Case {
        Complex load_ohm;
        double z0_ohm;
        double q;
    };
    const Case cases[] = {
        {{200, -100}, 100, 1.23},  // least 1.2247 (the Pi)
        {{200, 0}, 50, 1.74},      // least sqrt 3 for both
        {{250, 0}, 50, 2.01},      // least exactly 2: at 2.00 the Pi and the T are L networks
        {{20, 0}, 50, 1.23},       // least 1.2247 for both
    };
    for (const Case& c : cases) {
        MatchRequest r;
        r.load_ohm = c.load_ohm;
        r.target_ohm = {c.z0_ohm, 0};
        r.z0_ohm = c.z0_ohm;
        r.fo_mhz = 10;
        SCOPED_TRACE(c.load_ohm.re);
        // Asked for while loaded_q is still unset; the answer is then stored in the same request,
        // so that the design runs with exactly the default.
        const double q = default_loaded_q(r);
        EXPECT_NEAR(q, c.q, 1e-9);
        r.loaded_q = q;
        const synthesis::MatchResult result = synthesis::design_matches(r);
        EXPECT_FALSE(result.pi_below_least);
        EXPECT_FALSE(result.t_below_least);
    }
}

// What the working network is after the keys.
enum class After { unchanged, row_0, row_1, row_0_tuned };

// One script and its outcome. With with_network set, the run starts from a single series
// capacitor, and taking a row then has to be confirmed with y. The beeps are those of the whole
// script, not of its last key.
struct KeyCase {
    const char* name;
    bool with_network;
    std::string keys;
    After after;
    int beeps;
};

TEST(DesignCommand, ChoosingTakingConfirmingUndoingAndLeavingAsTyped) {
    const std::string open(kOpenList);
    // With an empty network Enter takes the row at once, so those scripts hold no y. After n the
    // list is still open, which is why an Esc or another choice follows it. Undo works once, and
    // both a tuning key and a change of fo discard it: ctrl-U then beeps and leaves the network as
    // it is.
    const KeyCase cases[] = {
        {"Enter takes the first row", false, open + " <Enter>", After::row_0, 0},
        {"Down Enter the second", false, open + " <Down> <Enter>", After::row_1, 0},
        {"Down Up Enter the first", false, open + " <Down> <Up> <Enter>", After::row_0, 0},
        {"PgDn PgUp Enter the first", false, open + " <PgDn> <PgUp> <Enter>", After::row_0, 0},
        {"Up at the top stays there", false, open + " <Up> <Up> <Enter>", After::row_0, 0},
        {"Esc leaves", false, open + " <Down> <Esc>", After::unchanged, 0},
        {"a network: y replaces it", true, open + " <Enter> y", After::row_0, 0},
        {"a network: n keeps it, Esc leaves", true, open + " <Enter> n <Esc>", After::unchanged, 0},
        {"a network: n, then another row", true, open + " <Enter> n <Down> <Enter> y", After::row_1,
         0},
        {"ctrl-U brings the network back", true, open + " <Enter> y <Ctrl-U>", After::unchanged, 0},
        {"ctrl-U brings the empty one back", false, open + " <Enter> <Ctrl-U>", After::unchanged,
         0},
        {"a second ctrl-U beeps", true, open + " <Enter> y <Ctrl-U> <Ctrl-U>", After::unchanged, 1},
        {"ctrl-U with nothing to undo", true, "<Ctrl-U>", After::unchanged, 1},
        {"ctrl-U after Esc", true, open + " <Esc> <Ctrl-U>", After::unchanged, 1},
        {"a tuning key forgets", true, open + " <Enter> y A <Ctrl-U>", After::row_0_tuned, 1},
        {"a change of fo forgets", false, open + " <Enter> + <Ctrl-U>", After::row_0, 1},
    };
    const Element kept = make_lumped('C', 'S', 100.0);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnNetwork p(c.with_network ? std::vector<Element>{kept} : std::vector<Element>{});
        const std::vector<Element> before = network_of(p.s);
        // Must come before the keys are typed: the request is read from the screen's state, and
        // the expected rows have to be made from the same state that the command will see.
        const std::vector<DesignRow> rows = design_rows(request_of(p.s), 'E');
        ASSERT_GE(rows.size(), 2u);
        // The switch below dereferences both solutions, so a note in either of the first two rows
        // has to end the test here.
        ASSERT_TRUE(rows[0].solution && rows[1].solution);
        const std::uint64_t beeps = p.beeps();
        p.type(c.keys);
        EXPECT_EQ(p.beeps() - beeps, static_cast<std::uint64_t>(c.beeps));
        const std::vector<Element> now = network_of(p.s);
        switch (c.after) {
            case After::unchanged:
                EXPECT_EQ(now, before);
                break;
            case After::row_0:
                EXPECT_EQ(now, rows[0].solution->elements);
                break;
            case After::row_1:
                EXPECT_EQ(now, rows[1].solution->elements);
                break;
            // The tuning key changes a value but adds or removes nothing: the count stays that of
            // row 0 while the elements no longer equal it.
            case After::row_0_tuned:
                ASSERT_EQ(now.size(), rows[0].solution->elements.size());
                EXPECT_NE(now, rows[0].solution->elements);
                break;
        }
        // Taking, undoing and leaving all act on the elements alone; the start impedance has to
        // survive each script.
        EXPECT_TRUE(p.s.net.start_set());
    }
}

TEST(DesignCommand, AnEnterOnANoteRowBeepsAndTakesNothing) {
    Program p(50.0, 100.0);
    p.type(start_script(20, 0));
    const std::uint64_t beeps = p.beeps();
    // The last row says the double stub cannot match a 20 ohm load.
    p.type(std::string(kOpenList) + " <End> <Enter> <Esc>");
    // The single beep is the one for Enter on the note. The list stays open after it, so the
    // script needs its own Esc, which makes no sound.
    EXPECT_EQ(p.beeps() - beeps, 1u);
    EXPECT_EQ(p.s.net.element_count, 0);
}

TEST(DesignCommand, EscPutsBackEveryPixelOfTheScreen) {
    const std::string open(kOpenList);
    // Three ways to reach the closing Esc: after moving through the list, after typing Q values at
    // the prompts, and after declining to replace the network.
    for (const std::string& keys : std::vector<std::string>{
             open + " <Down> <PgDn> <Esc>", "<Ctrl-D> 100 <Enter> 300 <Enter> 7 <Enter> <Esc>",
             open + " <Enter> n <Esc>"}) {
        SCOPED_TRACE(keys);
        DrawnNetwork p({make_lumped('L', 'S', 0.5), make_lumped('C', 'P', 200.0)});
        // Moves the cursor off its home, so the design aims at the point under it and the screen
        // to be restored is not the one the program starts with.
        p.type("<F2> <Right> <Right> <Up>");
        const Screen before = p.s.screen;
        const PainterState painter_before = p.s.painter.state();
        const std::vector<Element> network = network_of(p.s);
        std::optional<Screen> during;
        p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };
        // Cuts the script at its last Esc and puts the shot in front of it, so the copy is taken
        // at the last moment the list is up.
        p.type(keys.substr(0, keys.rfind("<Esc>")) + "<Shot:list> <Esc>");
        ASSERT_TRUE(during.has_value());
        // Shows that something was drawn over the chart; without this the comparison below would
        // also pass if the list had not opened at all.
        EXPECT_FALSE(same_pixels(*during, before, 0, 0, 470, 348));
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
        // The palette and the painter's state are checked apart from the pixels, so that later
        // drawing goes on as if the list had not been opened.
        EXPECT_EQ(p.s.screen.palette(), before.palette());
        EXPECT_EQ(p.s.painter.state(), painter_before);
        EXPECT_EQ(network_of(p.s), network);
    }
}

// A case in which ctrl-D must give up before its first prompt. The cursor keys are typed after the
// start and move the target; the caption is the first line of the message.
struct Refusal {
    const char* name;
    std::string start;  // empty: none
    std::string cursor_keys;
    std::string caption;
};

TEST(DesignCommand, ARefusedDesignSaysWhyAndListsNothing) {
    // With the cursor at home the target is the chart centre, so a 50 ohm load already sits on it.
    // The last case has a valid load, and only the cursor, moved 170 up and 230 left, makes it
    // fail.
    const Refusal cases[] = {
        {"no start", "", "", "No start impedance"},
        {"the load is the target", start_script(50, 0), "", "Load is the target:"},
        {"a load of negative resistance", start_script(-10, 20), "", "Load with R <= 0:"},
        {"a target off the chart", start_script(25, 10),
         repeated("<Up>", 170) + repeated("<Left>", 230), "Target outside the"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        if (!c.start.empty()) p.type(c.start);
        if (!c.cursor_keys.empty()) p.type(c.cursor_keys);
        const Screen before = p.s.screen;
        const std::uint64_t beeps = p.beeps();
        // The keys after ctrl-D would answer a prompt or choose a row if one came.
        p.type("<Ctrl-D> 5 <Enter>");
        // One beep for the refusal and none for the 5 and the Enter typed after it.
        EXPECT_EQ(p.beeps() - beeps, 1u);
        // The end column is inclusive: "No start impedance" has 18 characters and fills columns 60
        // to 77.
        EXPECT_EQ(row_text(p.s.screen, 22, 60, 59 + static_cast<int>(c.caption.size())), c.caption);
        // The caption lies outside this rectangle, so the chart itself must be untouched.
        EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 470, 348));
        EXPECT_EQ(p.s.net.element_count, 0);
    }
}

// A load, a target and the losses of the parts. The Q0 values are given twice, as the keys that
// answer the first two prompts and as numbers for the expected request, and the two must agree. A
// bare Enter goes with nullopt, lossless parts. Negative moves go left and down.
struct Landing {
    const char* name;
    double z0_ohm;
    double r_ohm, x_ohm;
    int right, up;  // cursor moves off its home
    std::string q0_keys = "<Enter> <Enter>";
    std::optional<double> l_q0 = std::nullopt, c_q0 = std::nullopt;
};

// Every listed solution, taken with Enter, ends the drawn network on the target.
TEST(DesignCommand, EverySolutionTakenLandsOnTheTarget) {
    const Landing cases[] = {
        {"inside r = 1 (Pozar)", 100, 200, -100, 0, 0},
        {"inside g = 1", 50, 10, -5, 0, 0},
        {"outside both circles", 50, 20, 40, 0, 0},
        {"near the rim", 50, 2, 80, 0, 0},
        {"a cursor target", 50, 30, -20, 40, 25},
        {"a cursor target, large load", 50, 400, 150, -60, -30},
        {"lossy parts", 50, 200, -100, 0, 0, "100 <Enter> 300 <Enter>", 100.0, 300.0},
    };
    for (const Landing& c : cases) {
        SCOPED_TRACE(c.name);
        Program p(c.z0_ohm, 100.0);
        p.type(start_script(c.r_ohm, c.x_ohm));
        const std::string cursor =
            repeated(c.right >= 0 ? "<Right>" : "<Left>", std::abs(c.right)) +
            repeated(c.up >= 0 ? "<Up>" : "<Down>", std::abs(c.up));
        p.type(cursor);
        // Built once, after the cursor has moved and before anything is taken, and used for all
        // the rows of this load. Each round must therefore bring the cursor back to the same
        // place.
        const MatchRequest r = request_of(p.s, c.l_q0, c.c_q0);
        const Complex target =
            rf::z_to_gamma({r.target_ohm.re / r.z0_ohm, r.target_ohm.im / r.z0_ohm});
        const std::vector<DesignRow> rows = design_rows(r, 'E');
        int solutions = 0;
        // k counts the notes too, because Down steps through them like other rows; counting
        // solutions instead would land on the wrong row after a note.
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (!rows[k].solution) continue;
            ++solutions;
            SCOPED_TRACE(rows[k].text);
            // Each network taken puts the cursor back at its home.
            if (p.s.chart.cursor_x == kCursorHome.x && p.s.chart.cursor_y == kCursorHome.y)
                p.type(cursor);
            // The Q0 keys answer two prompts and the Enter after them accepts the default loaded
            // Q. Then k presses of Down reach the row and Enter takes it. From the second solution
            // on, the network of the round before is still there, so a y is needed.
            p.type("<Ctrl-D> " + c.q0_keys + " <Enter>" + repeated("<Down>", static_cast<int>(k)) +
                   " <Enter>" + (p.s.net.element_count > 0 ? " y" : ""));
            ASSERT_EQ(network_of(p.s), rows[k].solution->elements);
            EXPECT_LT(
                std::hypot(p.s.net.end_gamma.re - target.re, p.s.net.end_gamma.im - target.im),
                1e-9);
            const rf::Conditions conditions{p.s.net.z0_ohm, p.s.net.fo_mhz,
                                            p.s.net.light_speed_m_per_us};
            // The end point kept with the network was checked above; here it is worked out afresh
            // from the elements and the start, so a stale stored value cannot hide a wrong
            // network.
            const Complex end = rf::ladder_end_gamma(p.s.net.elements, p.s.net.element_count,
                                                     p.s.net.node_gamma(0), conditions);
            EXPECT_LT(std::hypot(end.re - target.re, end.im - target.im), 1e-9);
        }
        // Guards against a list made up mostly of notes, which the loop would skip without
        // checking anything.
        EXPECT_GE(solutions, 6);
    }
}

TEST(DesignCommand, TheNetworkTakenIsDrawnAsItsNetworkFileLoads) {
    testing::TempDir dir;
    // The script saves and loads by bare names, so the working directory is moved to the temporary
    // one. Declared after dir, this object is destroyed before it.
    testing::CurrentDirectory cwd{dir.path()};
    DrawnNetwork designed({make_lumped('C', 'S', 100.0)});
    designed.type(std::string(kOpenList) + " <Down> <Down> <Enter> y <Ctrl-S> 1 <Enter>");
    DrawnNetwork loaded({});
    loaded.type("<Ctrl-R> 1 <Enter>");
    // The file keeps the values to their last digit or so.
    ASSERT_EQ(loaded.s.net.element_count, designed.s.net.element_count);
    for (int i = 1; i <= designed.s.net.element_count; ++i)
        EXPECT_NEAR(loaded.s.net.element(i).value, designed.s.net.element(i).value,
                    1e-14 * designed.s.net.element(i).value);
    // One screen was drawn by replacing a network from the list and the other by loading a file,
    // yet they must match over their whole area: no trace of the replaced drawing or of the list
    // may remain.
    EXPECT_TRUE(same_pixels(designed.s.screen, loaded.s.screen, 0, 0, 639, 349));

    // ctrl-U draws the old network as its load would too.
    designed.type("<Ctrl-U> <Ctrl-S> 2 <Enter>");
    loaded.type("<Ctrl-R> 2 <Enter>");
    // Checked before the pixels, so that a faulty save or load is not taken for a drawing
    // difference.
    ASSERT_EQ(network_of(loaded.s), std::vector<Element>{make_lumped('C', 'S', 100.0)});
    EXPECT_TRUE(same_pixels(designed.s.screen, loaded.s.screen, 0, 0, 639, 349));
}

TEST(DesignCommand, AMeasuredStartIsDesignedAtFoAndStaysMeasured) {
    testing::TempDir dir;
    // 5 MHz: 0.2 + j0.1, 15 MHz: 0.4 - j0.3 at 50 ohm; fo is 10 MHz.
    std::ofstream(dir.file("load.s1p"), std::ios::binary)
        << "# MHz S RI R 50\n5 0.2 0.1\n15 0.4 -0.3\n";
    testing::CurrentDirectory cwd{dir.path()};
    Program p;
    p.type("<Ctrl-T> load.s1p <Enter>");
    ASSERT_EQ(p.s.net.start_mode, StartMode::measured);
    // Kept from before the design, to show below that taking a row leaves the start exactly as it
    // was. The file has no point at 10 MHz, so this value has to come from its neighbours.
    const Complex start = p.s.net.node_gamma(0);
    const std::vector<DesignRow> rows = design_rows(request_of(p.s), 'E');
    ASSERT_TRUE(rows[0].solution);

    p.type(std::string(kOpenList) + " <Enter>");
    EXPECT_EQ(network_of(p.s), rows[0].solution->elements);
    EXPECT_EQ(p.s.net.start_mode, StartMode::measured);
    EXPECT_EQ(p.s.net.node_gamma(0), start);
    // The cursor is at home, so the target is the centre, gamma 0, and the length of end_gamma is
    // the distance still left to it.
    EXPECT_LT(std::hypot(p.s.net.end_gamma.re, p.s.net.end_gamma.im), 1e-9);
    EXPECT_TRUE(testing::shows_text(p.s.screen, 22, 60, "load.s1p ", 15));

    // Undo brings back the empty network without turning the measured start into a typed one.
    p.type("<Ctrl-U>");
    EXPECT_EQ(p.s.net.element_count, 0);
    EXPECT_EQ(p.s.net.start_mode, StartMode::measured);
}

}  // namespace
}  // namespace kalvero
