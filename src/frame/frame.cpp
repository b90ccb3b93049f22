#include "frame/frame.h"

#include <array>
#include <exception>
#include <optional>
#include <string_view>

#include "amplifier/amplifier_command.h"
#include "analysis/autotune.h"
#include "analysis/circles.h"
#include "analysis/marks.h"
#include "analysis/monte_carlo.h"
#include "analysis/points_per_arc.h"
#include "analysis/power_page.h"
#include "analysis/sweep.h"
#include "analysis/sweep_plot.h"
#include "analysis/yield.h"
#include "calculator/calculator.h"
#include "chart/chart.h"
#include "chart/chart_area.h"
#include "chart/readouts.h"
#include "design/band_command.h"
#include "design/design_command.h"
#include "entry/element_list.h"
#include "entry/measured_start.h"
#include "entry/message_area.h"
#include "entry/start_impedance.h"
#include "files/network_commands.h"
#include "files/sweep_files.h"
#include "frame/help.h"
#include "network/element_loss_command.h"
#include "network/network_reset.h"
#include "network/recompute.h"
#include "network/reference_entry.h"
#include "network/standard_value_command.h"
#include "network/tuning.h"
#include "output/hardcopy.h"
#include "output/schematic.h"
#include "platform/api/keys.h"
#include "platform/api/output_result.h"
#include "state.h"

namespace kalvero {

namespace {

constexpr char kCtrlD = keys::ctrl('D'), kCtrlU = keys::ctrl('U'), kCtrlE = keys::ctrl('E'),
               kCtrlG = keys::ctrl('G'), kCtrlP = keys::ctrl('P'), kCtrlR = keys::ctrl('R'),
               kCtrlS = keys::ctrl('S'), kCtrlT = keys::ctrl('T'), kCtrlW = keys::ctrl('W'),
               kCtrlK = keys::ctrl('K'), kCtrlL = keys::ctrl('L'), kCtrlQ = keys::ctrl('Q'),
               kCtrlB = keys::ctrl('B');

// "Please wait" and "press a key" under the help screen at start-up.
constexpr int kStartupNoticeRow = 24, kStartupNoticeColumn = 2;

// A failing step is abandoned and the program goes on with the next one. Expected
// conditions (missing files, bad numbers) are handled as values inside the steps; this
// only keeps an unforeseen fault from ending the program. ProgramExit is not a
// std::exception and passes through.
template <class F>
bool run_guarded(F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// One step of start-up or of a new network, followed by the pending function keys.
template <class F>
void step(State& s, F&& body) {
    run_guarded(body);
    service_function_keys(s);
}

// Every command hands the painter back as it found it, one that failed half-way too: the
// chart viewport active and the colour white.
template <class F>
void run_command(State& s, F&& command) {
    Painter::Guard guard(s.painter);
    run_guarded(command);
}

void toggle_layer_z(State& s) { toggle_layer(s, 0); }
void toggle_layer_y(State& s) { toggle_layer(s, 1); }
void toggle_layer_r(State& s) { toggle_layer(s, 2); }

using Command = void (*)(State&);

constexpr std::array<Command, 10> kFunctionKeyHandlers{
    toggle_layer_z,       // F1
    toggle_layer_y,       // F2
    toggle_layer_r,       // F3
    toggle_q_circles,     // F4
    enter_fo,             // F5
    select_readout_row,   // F6
    cycle_tuning_step,    // F7
    edit_element,         // F8
    set_start_at_cursor,  // F9
    monte_carlo,          // F10
};

void run_function_key(State& s, int key) {
    if (key >= 1 && key <= static_cast<int>(kFunctionKeyHandlers.size()))
        kFunctionKeyHandlers[static_cast<std::size_t>(key - 1)](s);
}

bool is_yes(const std::string& answer) { return answer == "y" || answer == "Y"; }

void quit_command(State& s) {
    if (!is_yes(confirm_prompt(s))) return;
    if (s.config.exit_repeat_code < 32) set_key_repeat(s, s.config.exit_repeat_code);
    s.frame.quit_confirmed = true;
}

// The new network returns here and the main loop goes on with it.
void restart_command(State& s) {
    if (is_yes(confirm_prompt(s))) start_new_network(s);
}

std::optional<Direction> arrow_direction(int scan_code) {
    switch (scan_code) {
        case scan::kUp:
            return Direction::up;
        case scan::kDown:
            return Direction::down;
        case scan::kRight:
            return Direction::right;
        case scan::kLeft:
            return Direction::left;
        default:
            return std::nullopt;
    }
}

enum class Match { none, command, help };

struct KeyCommand {
    char key;
    Command command;
};

// The main-loop keys besides the tuning letters, the frequency keys and "?".
constexpr KeyCommand kKeyCommands[] = {
    {kCtrlB, band_command},
    {keys::ctrl('A'), amplifier_command},
    {kCtrlD, design_command},
    {kCtrlU, undo_design},
    {kCtrlE, round_to_standard_values},
    {kCtrlG, sweep_plot},
    {kCtrlK, key_page_command},
    {kCtrlL, power_page_command},
    {kCtrlP, set_points_per_arc},
    {kCtrlQ, enter_element_loss},
    {kCtrlR, load_network},
    {kCtrlS, save_network},
    {kCtrlT, enter_measured_start},
    {kCtrlW, write_sweep_files},
    {'#', autotune},
    {'T', circle_command},
    {'t', delete_last_circle},
    {'=', schematic_view},
    {'^', erase_marks},
    {'P', step_lower_readout_mode},
    {'O', step_upper_readout_mode},
    {'I', enter_start_impedance},
    {'Y', mark_point},
    {'W', hardcopy_menu},
    {'U', show_element_parameters},
    {'!', frequency_sweep},
    {'/', toggle_autotune_exclusion},
    {'$', complex_calculator},
    {'r', restart_command},
    {'q', quit_command},
};

using Tune = void (*)(State&, int);

struct TuningKeys {
    std::string_view keys;  // position i belongs to element i + 1
    Tune tune;
};

constexpr TuningKeys kTuningKeys[] = {
    {"ASDFGHJK", tune_value_up},
    {"ZXCVBNM,", tune_value_down},
    {"asdfghjk", tune_aux_up},
    {"zxcvbnm;", tune_aux_down},
};

// A tuning key: the element it addresses (0 the working frequency) and its routine.
struct TuningKey {
    int element = 0;
    Tune tune = nullptr;
};

std::optional<TuningKey> tuning_key(char k) {
    for (const TuningKeys& row : kTuningKeys) {
        if (const auto i = row.keys.find(k); i != std::string_view::npos)
            return TuningKey{static_cast<int>(i) + 1, row.tune};
    }
    if (k == '+') return TuningKey{0, tune_value_up};
    if (k == '-') return TuningKey{0, tune_value_down};
    return std::nullopt;
}

// Looks the key up in the main-loop table and runs its command. One-character keys only;
// an extended key matches nothing here.
Match dispatch_key(State& s, const std::string& key) {
    if (key.size() != 1) return Match::none;
    const char k = key[0];

    if (const std::optional<TuningKey> tuning = tuning_key(k)) {
        run_command(s, [&] { tuning->tune(s, tuning->element); });
        return Match::command;
    }
    if (k == '?') {
        run_command(s, [&] { help_command(s); });
        return Match::help;
    }
    for (const KeyCommand& entry : kKeyCommands) {
        if (entry.key == k) {
            run_command(s, [&] { entry.command(s); });
            return Match::command;
        }
    }
    return Match::none;
}

// The read-outs catch up with the cursor after a run of arrow keys.
void bring_readouts_to_cursor(State& s) {
    if (!s.frame.cursor_moved) return;
    s.frame.cursor_moved = false;
    run_command(s, [&] { update_cursor_readout(s); });
}

struct PictureCaptions {
    std::string_view saved;
    std::string_view failed;
};
constexpr PictureCaptions kPictureEnglish{"Picture saved:", "Picture not saved:"};
constexpr PictureCaptions kPictureItalian{"Immagine salvata:", "Foto non salvata:"};

// What became of the pictures taken since the last step (F12 in the window, whatever ran).
void show_picture_notices(State& s) {
    while (const std::optional<Platform::PictureNotice> notice = s.platform.take_picture_notice()) {
        const PictureCaptions& caption = s.language == 'E' ? kPictureEnglish : kPictureItalian;
        run_command(s, [&] {
            if (notice->error.empty())
                show_notice(s, Notice::done, caption.saved, {notice->file});
            else
                show_notice(s, Notice::failed, caption.failed, {error_reason(notice->error)});
        });
    }
}

}  // namespace

void service_function_keys(State& s) {
    show_picture_notices(s);
    if (!s.frame.function_keys_bound) {
        // Pressed during a restart: they wait for the new network's keys. Pressed before the
        // first network: dropped, as a key without a handler is.
        if (s.frame.function_keys_held) return;
        while (s.platform.take_function_key() != 0) {
        }
        return;
    }
    while (const int key = s.platform.take_function_key()) {
        // The deferred work of the loop is done first, so that the handler starts from
        // read-outs and a network that are up to date.
        bring_readouts_to_cursor(s);
        run_command(s, [&] { run_deferred_recompute(s); });
        run_command(s, [&] { run_function_key(s, key); });
    }
}

void start_up(State& s) {
    // The tables have their fixed capacities in State, and the constants are compile-time.
    step(s, [&] {
        s.screen.reset_mode();
        s.painter.use_full_screen();
    });
    step(s, [&] { build_q_circle_table(s); });
    step(s, [&] {
        make_letter_sprites(s);
        s.painter.set_colour(kWhite);
    });
    step(s, [&] {
        s.config = Config{};
        s.calc.calc_operation = '+';
        s.entry.field_end_column = 79;
        s.net.tuning_step = 100;
        s.net.saved_tuning_step = 100;
    });
    step(s, [&] { read_configuration(s); });
    step(s, [&] {
        if (s.config.run_repeat_code < 32) set_key_repeat(s, s.config.run_repeat_code);
    });
    step(s, [&] { settle_language(s); });
    step(s, [&] {
        s.net.points_per_arc = s.config.default_points_per_arc;
        s.net.drawn_points_per_arc = s.config.default_points_per_arc;
    });
    // The frame alone, without re-initialising the mode: the help stands inside it.
    step(s, [&] {
        draw_chart_frame(s);
        s.painter.use_chart_viewport();
    });
    step(s, [&] { show_help_screen(s); });
    step(s, [&] {
        s.painter.print_at(kStartupNoticeRow, kStartupNoticeColumn, s.texts().txt_please_wait);
    });
    step(s, [&] {
        s.chart.picture.layer_lengths = kDefaultLayerLengths;
        load_chart_picture(s);
    });
    step(s, [&] {
        s.platform.beep();
        s.painter.print_at(kStartupNoticeRow, kStartupNoticeColumn, s.texts().txt_press_key);
        wait_for_key(s);
    });
    start_new_network(s);
}

void start_new_network(State& s) {
    // The keys of the old network are gone with it; presses wait for those of the new one.
    if (s.frame.function_keys_bound) {
        s.frame.function_keys_bound = false;
        s.frame.function_keys_held = true;
    }
    step(s, [&] { reset_network_state(s); });
    step(s, [&] {
        s.chart.cursor_x = kCursorHome.x;
        s.chart.cursor_y = kCursorHome.y;
    });
    step(s, [&] { reset_chart_screen(s); });
    step(s, [&] {
        enter_z0(s);
        enter_fo(s);
    });
    step(s, [&] {
        s.painter.print_at(kTableHeaderRow, kTableColumn, s.texts().txt_table_header, kYellow);
    });
    step(s, [&] { draw_key_legend(s); });
    step(s, [&] { make_dot_sprites(s); });
    step(s, [&] { toggle_layer(s, 0); });
    step(s, [&] {
        s.chart.cursor_x = kCursorHome.x;
        s.chart.cursor_y = kCursorHome.y;
        show_cursor(s);
    });
    step(s, [&] {
        s.frame.function_keys_bound = true;
        s.frame.function_keys_held = false;
    });
    step(s, [&] {
        s.painter.print_at(kStatusRow, kStatusLineColumn, s.texts().txt_status_line, kYellow);
    });
    step(s, [&] {
        s.analysis.autotune.excluded.fill(false);
        s.analysis.autotune.excluded_count = 0;
    });
    step(s, [&] { apply_layer_colours(s); });
}

namespace {

void main_loop_step(State& s) {
    // A close request of the window is "q" at the main loop.
    if (s.platform.take_close_request()) {
        run_command(s, [&] { quit_command(s); });
        s.platform.close_request_answered();
        return;
    }
    // Taken before the function keys: a pending one brings the read-outs up to date for its
    // handler, and the key of this pass is still the one that the catching up drops.
    const bool readouts_behind = s.frame.cursor_moved;
    service_function_keys(s);
    const std::string key = s.platform.poll_key();
    const int scan_code = key.size() == 2 ? static_cast<unsigned char>(key[1]) : 0;
    service_function_keys(s);

    if (const auto direction = arrow_direction(scan_code)) {
        run_command(s, [&] { move_cursor(s, *direction); });
        s.frame.cursor_moved = true;
        return;
    }
    if (readouts_behind) {
        bring_readouts_to_cursor(s);
        return;
    }
    const Match match = dispatch_key(s, key);
    if (match == Match::command) return;
    service_function_keys(s);
    run_command(s, [&] { run_deferred_recompute(s); });
}

}  // namespace

void main_loop_pass(State& s) {
    main_loop_step(s);
    // A yield line goes once the network under it has changed.
    run_command(s, [&] { retire_stale_yield(s); });
}

void run_program(State& s) {
    start_up(s);
    while (!s.frame.quit_confirmed) main_loop_pass(s);
}

}  // namespace kalvero
