#include "frame/frame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "support/elements.h"
#include "support/harness.h"
#include "support/network_setup.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::add_element;
using testing::Harness;
using testing::make_lumped;
using testing::same_pixels;
using testing::set_new_network;
using testing::shows_text;

// A network as the main loop finds it: Z0 50 ohm, fo 1 MHz, the start at the chart centre,
// element 1 a series 50-ohm resistor, the function keys bound, the chart viewport active.
void ready_network(State& s) {
    s.language = 'E';
    s.screen.reset_mode();
    s.painter.box(kChartFrame, kYellow);
    s.painter.use_chart_viewport();
    s.frame.function_keys_bound = true;
    set_new_network(s.net, 50.0, 1.0, {0.0, 0.0});
    add_element(s.net, make_lumped('Z', 'S', 50.0));
    s.net.recompute_from = 1;
    s.net.recompute_to = 1;
}

// Runs main-loop passes until the key script is used up and the loop idles out.
void run_loop(Harness& h) {
    h.run([](State& s) {
        for (;;) main_loop_pass(s);
    });
}

TEST(MainLoop, ArrowRunMovesOncePerKeyAndTheReadoutsCatchUpOnce) {
    Harness h;
    ready_network(h.state);
    h.keys("<Right> <Right> <Up> A <Idle> A");

    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_EQ(h.state.chart.cursor_x, kCursorHome.x + 1);
    EXPECT_TRUE(h.state.frame.cursor_moved);
    ASSERT_TRUE(h.run(main_loop_pass));
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_EQ(h.state.chart.cursor_x, kCursorHome.x + 2);
    EXPECT_EQ(h.state.chart.cursor_y, kCursorHome.y - 1);
    EXPECT_EQ(h.state.net.readout_gamma, Complex{});  // nothing computed while the arrows run

    // The first pass without an arrow brings the read-outs to the cursor; its "A" is dropped.
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_FALSE(h.state.frame.cursor_moved);
    EXPECT_EQ(h.state.net.readout_gamma, pixel_to_gamma(kCursorHome.x + 2, kCursorHome.y - 1));
    EXPECT_EQ(h.state.net.tuned_element, 0);
    EXPECT_EQ(h.state.net.elements[1].value, 50.0);

    ASSERT_TRUE(h.run(main_loop_pass));  // <Idle>
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_EQ(h.state.net.tuned_element, 1);
}

TEST(MainLoop, TuningRunRecomputesOnceInTheFirstPassWithoutAMatch) {
    Harness h;
    ready_network(h.state);
    h.keys("A A <Idle>");
    ASSERT_TRUE(h.run(main_loop_pass));
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_TRUE(h.state.net.network_changed);
    EXPECT_DOUBLE_EQ(h.state.net.elements[1].value, 50.0 * 1.01 * 1.01);
    EXPECT_FALSE(h.state.net.nodes[1].locus_drawn);  // no recompute yet

    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_FALSE(h.state.net.network_changed);
    // Series R of 51.005 ohm on a matched start: gamma = r / (r + 2) with r = 51.005 / 50.
    const double r = 50.0 * 1.01 * 1.01 / 50.0;
    EXPECT_TRUE(h.state.net.nodes[1].locus_drawn);
    EXPECT_NEAR(h.state.net.nodes[1].gamma_re, r / (r + 2.0), 1e-12);
    EXPECT_NEAR(h.state.net.nodes[1].gamma_im, 0.0, 1e-12);
}

TEST(MainLoop, KeysOutsideTheTablesOnlyRunTheDeferredRecompute) {
    // Lower-case "p", "o", "i", "u", "w", "y" are not the read-out, entry or mark keys.
    for (const char* key :
         {"<Enter>", "<Esc>",  "<Tab>", "<Backspace>", "<Space>",  "<Home>", "<End>",
          "<PgUp>",  "<PgDn>", "<Ins>", "<Del>",       "<Ctrl-Z>", "p",      "o",
          "i",       "u",      "w",     "y",           "e",        "1",      "<Idle>"}) {
        SCOPED_TRACE(key);
        Harness h;
        ready_network(h.state);
        h.state.net.network_changed = true;
        h.keys(key);
        ASSERT_TRUE(h.run(main_loop_pass));
        EXPECT_FALSE(h.state.net.network_changed);
        EXPECT_EQ(h.state.net.tuned_element, 0);
        EXPECT_EQ(h.state.net.upper_readout_mode, UpperReadoutMode::reactance);
        EXPECT_EQ(h.state.net.lower_readout_mode, LowerReadoutMode::polar);
        EXPECT_EQ(h.state.chart.cursor_x, kCursorHome.x);
        EXPECT_EQ(h.state.chart.cursor_y, kCursorHome.y);
        EXPECT_FALSE(h.state.frame.quit_confirmed);
        EXPECT_EQ(h.state.net.elements[1].value, 50.0);
    }
}

TEST(MainLoop, AMatchedKeyLeavesTheDeferredRecomputeWaiting) {
    struct Case {
        const char* key;
        int tuned_element;  // as the dispatch sets it; element 8 does not exist here
    };
    for (const Case c : {Case{"K", 8}, Case{",", 8}, Case{"k", 8}, Case{";", 8}, Case{"O", 0},
                         Case{"P", 0}, Case{"^", 0}, Case{"t", 0}}) {
        SCOPED_TRACE(c.key);
        Harness h;
        ready_network(h.state);
        h.state.net.network_changed = true;
        h.keys(c.key);
        ASSERT_TRUE(h.run(main_loop_pass));
        EXPECT_TRUE(h.state.net.network_changed);
        EXPECT_EQ(h.state.net.tuned_element, c.tuned_element);
        EXPECT_FALSE(h.state.net.nodes[1].locus_drawn);
    }
}

TEST(MainLoop, TuningLettersNameTheirElementsCaseSensitively) {
    const std::string rows[] = {"ASDFGHJK", "ZXCVBNM,", "asdfghjk", "zxcvbnm;"};
    for (const std::string& row : rows) {
        for (int i = 0; i < 8; ++i) {
            const std::string key(1, row[i]);
            SCOPED_TRACE(key);
            Harness h;
            h.state.frame.function_keys_bound = true;
            h.keys(key);
            ASSERT_TRUE(h.run(main_loop_pass));
            EXPECT_EQ(h.state.net.tuned_element, i + 1);
        }
    }
}

TEST(MainLoop, FrequencyKeysRecomputeAtOnceAndCancelThePendingRecompute) {
    for (const char* key : {"+", "-"}) {
        SCOPED_TRACE(key);
        Harness h;
        ready_network(h.state);
        h.state.net.fo_mhz = 5.0;
        h.state.net.network_changed = true;
        h.keys(key);
        ASSERT_TRUE(h.run(main_loop_pass));
        EXPECT_FALSE(h.state.net.network_changed);
        EXPECT_DOUBLE_EQ(h.state.net.fo_mhz, key[0] == '+' ? 6.0 : 4.0);
        EXPECT_TRUE(h.state.net.nodes[1].locus_drawn);  // recomputed by the frequency path
    }
}

TEST(Quit, GoesAheadOnlyOnYesAndConsumesTheAnswer) {
    struct Case {
        const char* answer;
        bool quits;
    };
    for (const Case c : {Case{"y", true}, Case{"Y", true}, Case{"n", false}, Case{"N", false},
                         Case{"A", false}, Case{"<Enter>", false}, Case{"<Up>", false}}) {
        SCOPED_TRACE(c.answer);
        Harness h;
        ready_network(h.state);
        h.state.config.exit_repeat_code = 7;
        h.state.net.network_changed = true;
        h.keys(std::string("q ") + c.answer);
        ASSERT_TRUE(h.run(main_loop_pass));
        EXPECT_EQ(h.state.frame.quit_confirmed, c.quits);
        EXPECT_EQ(h.platform.key_repeat_codes, c.quits ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_TRUE(h.state.net.network_changed);  // a matched key: no deferred step
        EXPECT_EQ(h.state.net.tuned_element, 0);
        EXPECT_FALSE(h.state.frame.cursor_moved);
        EXPECT_TRUE(h.platform.script_used_up());
    }
}

TEST(Quit, ExitRepeatCodeOf32LeavesTheKeyboardAlone) {
    Harness h;
    ready_network(h.state);
    h.keys("q y");
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_TRUE(h.state.frame.quit_confirmed);
    EXPECT_TRUE(h.platform.key_repeat_codes.empty());
}

TEST(Quit, NoAnswerWithinThePromptCancels) {
    Harness h;
    ready_network(h.state);
    h.keys("q <Idle:200000> y");
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_FALSE(h.state.frame.quit_confirmed);
    run_loop(h);  // the late "y" reaches the main loop, where it means nothing
    EXPECT_FALSE(h.state.frame.quit_confirmed);
}

TEST(Restart, ConfirmedRestartAsksForANewNetworkAndReturnsToTheLoop) {
    Harness h;
    ready_network(h.state);
    h.state.net.z0_ohm = 75.0;
    h.state.net.network_changed = true;  // a tuning key just before "r"
    h.state.net.tuning_step = 1000;
    h.state.chart.cursor_x = 300;
    h.keys("r y 50 <Enter> 10 <Enter>");
    ASSERT_TRUE(h.run(main_loop_pass));  // one pass: the new network does not run a loop
    EXPECT_TRUE(h.platform.script_used_up());
    EXPECT_DOUBLE_EQ(h.state.net.z0_ohm, 50.0);
    EXPECT_DOUBLE_EQ(h.state.net.fo_mhz, 10.0);
    EXPECT_EQ(h.state.net.element_count, 0);
    for (const NodeState& node : h.state.net.nodes) EXPECT_FALSE(node.locus_drawn);
    EXPECT_FALSE(h.state.net.network_changed);  // the old network's recompute is gone
    EXPECT_EQ(h.state.net.tuning_step, 1000);   // not reset by a restart
    EXPECT_EQ(h.state.chart.cursor_x, kCursorHome.x);
    EXPECT_TRUE(h.state.frame.function_keys_bound);
    EXPECT_TRUE(shows_text(h.state.screen, 25, 61, "q=quit r=new ?=help", 14));

    run_loop(h);  // the next passes find nothing pending for the old network
    EXPECT_FALSE(h.state.net.nodes[0].locus_drawn);
}

TEST(Restart, AnyOtherAnswerKeepsTheNetwork) {
    for (const char* answer : {"n", "A", "<Esc>"}) {
        SCOPED_TRACE(answer);
        Harness h;
        ready_network(h.state);
        h.state.net.z0_ohm = 75.0;
        h.keys(std::string("r ") + answer);
        ASSERT_TRUE(h.run(main_loop_pass));
        EXPECT_DOUBLE_EQ(h.state.net.z0_ohm, 75.0);
        EXPECT_EQ(h.state.net.element_count, 1);
        EXPECT_TRUE(h.state.net.nodes[0].locus_drawn);
        EXPECT_EQ(h.state.net.tuned_element, 0);
        EXPECT_TRUE(h.platform.script_used_up());
    }
}

TEST(FunctionKeys, PressDuringAPromptRunsAfterTheCommandOncePerPress) {
    struct Case {
        const char* presses;
        int tuning_step_after;
    };
    for (const Case c : {Case{"<F7>", 10}, Case{"<F7> <F7>", 1000}}) {
        SCOPED_TRACE(c.presses);
        Harness h;
        ready_network(h.state);
        int step_while_prompting = -1;
        h.platform.on_output = [&](OutputKind, const std::string&) {
            step_while_prompting = h.state.net.tuning_step;
        };
        // F5 opens the fo entry; F7 is pressed while its number field waits.
        h.keys(std::string("<F5> <Idle> 7 ") + c.presses + " <Shot:probe> <Enter>");
        ASSERT_TRUE(h.run(main_loop_pass));
        EXPECT_DOUBLE_EQ(h.state.net.fo_mhz, 7.0);
        EXPECT_EQ(step_while_prompting, 100);
        EXPECT_EQ(h.state.net.tuning_step, c.tuning_step_after);
    }
}

TEST(FunctionKeys, QCircleKeyDuringTheFrequencyPromptTogglesAfterIt) {
    Harness h;
    ready_network(h.state);
    h.state.net.element_count = 0;  // no locus is redrawn by the new fo
    build_q_circle_table(h.state);
    std::optional<Screen> during;
    h.platform.on_output = [&](OutputKind, const std::string&) { during = h.state.screen; };
    const Screen before = h.state.screen;
    h.keys("<F5> <Idle> 7 <F4> <Shot:probe> <Enter>");
    ASSERT_TRUE(h.run(main_loop_pass));
    ASSERT_TRUE(during.has_value());
    EXPECT_TRUE(same_pixels(*during, before, 0, 0, 470, 348));  // nothing on the chart yet
    EXPECT_FALSE(same_pixels(h.state.screen, before, 0, 0, 470, 348));
    toggle_q_circles(h.state);
    EXPECT_TRUE(same_pixels(h.state.screen, before, 0, 0, 470, 348));
}

TEST(FunctionKeys, PressesBeforeTheKeysAreBoundAreDropped) {
    Harness h;
    h.keys("<F7> <Idle> <Idle> <F7> <Idle>");
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_EQ(h.state.net.tuning_step, 100);
    h.state.frame.function_keys_bound = true;
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_EQ(h.state.net.tuning_step, 100);  // the early press is gone
    ASSERT_TRUE(h.run(main_loop_pass));
    EXPECT_EQ(h.state.net.tuning_step, 10);  // a press after the binding runs
}

TEST(NewNetwork, FunctionKeyDuringTheEntriesRunsOnlyWhenTheKeysAreBound) {
    struct Case {
        bool bound_before;  // a restart, not the first network
        int tuning_step_after;
    };
    for (const Case c : {Case{false, 100}, Case{true, 10}}) {
        SCOPED_TRACE(c.bound_before ? "restart" : "first network");
        Harness h;
        h.state.language = 'E';
        h.state.frame.function_keys_bound = c.bound_before;
        h.keys("<F7> 50 <Enter> 10 <Enter>");
        ASSERT_TRUE(h.run(start_new_network));
        EXPECT_TRUE(h.state.frame.function_keys_bound);
        EXPECT_EQ(h.state.net.tuning_step, c.tuning_step_after);
        EXPECT_DOUBLE_EQ(h.state.net.z0_ohm, 50.0);
        EXPECT_DOUBLE_EQ(h.state.net.fo_mhz, 10.0);
    }
}

// A function key pressed during a restart ("r", "y", the new Z0 and fo) runs once the new
// network's keys are bound: F9 then leaves the screen and the start as a press after the
// restart does, not a marker box the restart's clearing of the chart left behind.
TEST(NewNetwork, FunctionKeyDuringARestartRunsOnceTheKeysAreBoundAgain) {
    const auto restart_then = [](const std::string& keys) {
        auto h = std::make_unique<Harness>();
        h->state.language = 'E';
        h->keys("50 <Enter> 10 <Enter>");
        EXPECT_TRUE(h->run(start_new_network));
        for (int i = 0; i < 40; ++i)
            (void)h->run([](State& s) { move_cursor(s, Direction::right); });
        h->keys(keys);
        EXPECT_TRUE(h->run(main_loop_pass));
        return h;
    };
    const std::unique_ptr<Harness> after = restart_then("r y 50 <Enter> 10 <Enter> <F9> <Idle>");
    ASSERT_TRUE(after->run(main_loop_pass));
    ASSERT_TRUE(after->platform.script_used_up());
    const NetworkState& want = after->state.net;
    for (const char* keys : {"r <F9> y 50 <Enter> 10 <Enter>", "r y 5 <F9> 0 <Enter> 10 <Enter>",
                             "r y 50 <Enter> 10 <F9> <Enter>"}) {
        SCOPED_TRACE(keys);
        const std::unique_ptr<Harness> h = restart_then(keys);
        EXPECT_TRUE(h->platform.script_used_up());
        EXPECT_TRUE(h->state.frame.function_keys_bound);
        EXPECT_EQ(h->state.net.start_marker_x, want.start_marker_x);
        EXPECT_EQ(h->state.net.start_marker_y, want.start_marker_y);
        EXPECT_EQ(h->state.net.node_gamma(0), want.node_gamma(0));
        EXPECT_TRUE(same_pixels(h->state.screen, after->state.screen, 0, 0, 639, 349));
    }
}

TEST(NewNetwork, DrawsTheSidePanelFrameAndLayerColours) {
    Harness h;
    h.state.language = 'E';
    h.state.config.layer_colours = {9, 10, 12, 7};
    h.state.screen.set_palette_entry(7, 31);  // as a "?" help left it
    h.state.analysis.circle.circle_pending = true;
    h.state.entry.message_area_restore_enabled = true;
    h.state.analysis.autotune.excluded[3] = true;
    h.state.analysis.autotune.excluded_count = 1;
    h.state.net.readout_at_element = true;
    h.state.net.start_mode = StartMode::series_inductance;
    h.keys("50 <Enter> 10 <Enter>");
    ASSERT_TRUE(h.run(start_new_network));
    EXPECT_TRUE(shows_text(h.state.screen, 12, 60, "Type Val Conn Key Sel", 14));
    EXPECT_TRUE(shows_text(h.state.screen, 25, 61, "q=quit r=new ?=help", 14));
    EXPECT_EQ(h.state.screen.pixel(0, 0), 14);
    EXPECT_EQ(h.state.screen.pixel(471, 349), 14);
    EXPECT_EQ(h.state.screen.palette()[1], 9);
    EXPECT_EQ(h.state.screen.palette()[8], 7);
    EXPECT_EQ(h.state.screen.palette()[7], Screen::kDefaultPalette[7]);
    EXPECT_EQ(h.state.painter.colour(), 15);
    EXPECT_TRUE(h.state.painter.chart_viewport_active());
    EXPECT_FALSE(h.state.analysis.circle.circle_pending);
    EXPECT_FALSE(h.state.entry.message_area_restore_enabled);
    EXPECT_FALSE(h.state.analysis.autotune.excluded[3]);
    EXPECT_EQ(h.state.analysis.autotune.excluded_count, 0);
    EXPECT_FALSE(h.state.net.readout_at_element);
    EXPECT_EQ(h.state.net.start_mode, StartMode::reflection);
    // The cursor stands inverted at the chart centre.
    EXPECT_EQ(h.state.chart.cursor_x, kCursorHome.x);
    EXPECT_EQ(h.state.chart.cursor_y, kCursorHome.y);
}

// Runs a test inside a fresh directory holding the given kvz.cfg, and leaves it afterwards.
struct InConfigDirectory {
    explicit InConfigDirectory(const std::string& config) {
        std::ofstream(dir.file("kvz.cfg"), std::ios::binary) << config;
        inside.emplace(dir.path());
    }
    testing::TempDir dir;
    std::optional<testing::CurrentDirectory> inside;  // left before `dir` is removed
};

TEST(StartUp, ShowsTheHelpInTheFrameThenStartsTheFirstNetwork) {
    InConfigDirectory dir("299.792\n20\n\nE\n5\n7\n");
    Harness h;
    h.state.config.light_speed_m_per_us = 1.0;  // start-up gives the defaults before reading
    h.state.net.tuning_step = 1000;
    h.state.entry.field_end_column = 22;
    h.state.calc.calc_operation = '*';
    std::optional<Screen> at_key_wait;
    h.platform.on_output = [&](OutputKind, const std::string&) { at_key_wait = h.state.screen; };
    h.keys("<Shot:wait> x 50 <Enter> 10 <Enter>");
    ASSERT_TRUE(h.run(start_up));

    ASSERT_TRUE(at_key_wait.has_value());
    EXPECT_TRUE(shows_text(*at_key_wait, 2, 16, "KALVERO", 15));
    EXPECT_TRUE(shows_text(*at_key_wait, 5, 6, "arrow keys   ->  cursor movements", 7));
    EXPECT_TRUE(shows_text(*at_key_wait, 24, 2, "                  press a key to continue  ", 15));
    EXPECT_EQ(at_key_wait->palette()[7], 31);
    EXPECT_EQ(at_key_wait->pixel(0, 0), 14);
    EXPECT_EQ(at_key_wait->pixel(471, 0), 14);
    EXPECT_EQ(at_key_wait->pixel(471, 349), 14);
    EXPECT_TRUE(same_pixels(*at_key_wait, Screen{}, 472, 0, 639, 349));
    EXPECT_EQ(h.platform.beep_count(), 1u);

    EXPECT_EQ(h.state.language, 'E');
    EXPECT_EQ(h.platform.key_repeat_codes, std::vector<int>{5});
    EXPECT_DOUBLE_EQ(h.state.config.light_speed_m_per_us, 299.792);
    EXPECT_DOUBLE_EQ(h.state.net.points_per_arc, 20.0);
    EXPECT_DOUBLE_EQ(h.state.net.drawn_points_per_arc, 20.0);
    EXPECT_EQ(h.state.net.tuning_step, 100);
    EXPECT_EQ(h.state.net.saved_tuning_step, 100);
    EXPECT_EQ(h.state.entry.field_end_column, 79);
    EXPECT_EQ(h.state.calc.calc_operation, '+');
    EXPECT_EQ(h.state.chart.picture.layer_lengths, kDefaultLayerLengths);
    EXPECT_DOUBLE_EQ(h.state.net.z0_ohm, 50.0);
    EXPECT_DOUBLE_EQ(h.state.net.fo_mhz, 10.0);
    EXPECT_TRUE(h.state.frame.function_keys_bound);
    EXPECT_EQ(h.state.screen.palette()[7], Screen::kDefaultPalette[7]);
    EXPECT_TRUE(h.platform.script_used_up());
}

// Closing the window asks as "q" does; a second request while the first is waiting or being
// asked about ends the program at once (the window front end then throws).
TEST(MainLoop, ACloseRequestIsTheQuitQuestion) {
    struct Case {
        const char* name;
        const char* keys;  // the <Shot:probe> makes a second request during the question
        bool quit_confirmed;
        bool second_request_quits;
    };
    const Case cases[] = {
        {"answered yes", "y", true, false},
        {"answered no", "n", false, false},
        {"closed again while asked", "<Shot:probe> n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ready_network(h.state);
        std::optional<bool> second;
        bool asked = false;
        h.platform.on_output = [&](OutputKind, const std::string&) {
            asked = testing::row_text(h.state.screen, 22, 60, 79) == "Press <Y> to confirm";
            second = h.platform.request_close();
        };
        EXPECT_FALSE(h.platform.request_close());
        EXPECT_TRUE(h.platform.request_close());  // not yet taken: a second one quits
        h.platform.close_request_answered();
        EXPECT_FALSE(h.platform.request_close());
        h.keys(c.keys);
        ASSERT_TRUE(h.run(main_loop_pass));
        EXPECT_EQ(h.state.frame.quit_confirmed, c.quit_confirmed);
        EXPECT_TRUE(h.platform.script_used_up());
        if (c.second_request_quits) {
            EXPECT_TRUE(asked);
            EXPECT_EQ(second, std::optional<bool>(true));
        }
        // Once answered, the next request asks again.
        EXPECT_FALSE(h.platform.request_close());
    }
}

TEST(StartUp, ProgramRunsUntilAConfirmedQuit) {
    InConfigDirectory dir("299.792\n20\n\nE\n5\n7\n");
    Harness h;
    h.keys("x 50 <Enter> 10 <Enter> A q n <Right> <Idle> q y");
    ASSERT_TRUE(h.run(run_program));  // returned by itself, not by running out of keys
    EXPECT_TRUE(h.state.frame.quit_confirmed);
    EXPECT_EQ(h.platform.key_repeat_codes, (std::vector<int>{5, 7}));
    EXPECT_EQ(h.state.chart.cursor_x, kCursorHome.x + 1);
    EXPECT_TRUE(h.platform.script_used_up());
}

}  // namespace
}  // namespace kalvero
