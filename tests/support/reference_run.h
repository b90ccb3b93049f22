#pragma once

// A frequency sweep and a Monte Carlo run drawn the straightforward way, everything at every
// step: the whole network recomputed with every point of every locus taken away and plotted
// again (reference_locus.h), the end marker toggled a dot at a time through the clip, the
// sweep point's efficiency from its own walk of the ladder, the read-out panel, the fo line,
// the read-out marker and the counters written in full, every pixel of every cell
// (reference_text.h), and the dot read and recorded as a plain sequence of steps. The
// prompts and the screen around the run are the program's own. The program's runs, which
// skip whatever has not changed, must leave the screen, the marks and the state exactly as
// these do at every poll.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "amplifier/amplifier_command.h"
#include "analysis/marks.h"
#include "analysis/monte_carlo.h"
#include "analysis/yield.h"
#include "chart/chart.h"
#include "common/numbers.h"
#include "entry/element_list.h"
#include "entry/measured_start.h"
#include "entry/message_area.h"
#include "platform/api/keys.h"
#include "rf/power.h"
#include "rf/rf.h"
#include "state.h"
#include "support/reference_locus.h"
#include "support/reference_text.h"

namespace kalvero::testing {

namespace reference_run_detail {

constexpr int kSweepCountColumn = 67;
constexpr int kTrialColumn = 62, kTrialCountColumn = 71;
constexpr int kCursorLine = 9;  // the read-out row of the start/cursor line
constexpr int kMarkerColumn = 80;
constexpr std::array<int, 3> kWarningCounts = {4000, 4500, kMarkCapacity - 1};

inline void print_in_full(State& s, int row, int column, std::string text) {
    draw_in_full(s.screen, {TextLine{row, column, std::move(text), kWhite}});
}

// One of the end marker's four dots, rounded on its own, through the viewport's clip.
inline void end_marker_dot(State& s, double x, double y) {
    const std::optional<int> px = round_to_int16(x);
    const std::optional<int> py = round_to_int16(y);
    if (px && py) put_sprite(s, s.chart.sprites.end_marker_dot, {*px, *py}, DrawMode::exclusive_or);
}

}  // namespace reference_run_detail

// The four diagonal neighbours of the end point, each toggled as its own dot.
inline void reference_toggle_end_marker(State& s) {
    using reference_run_detail::end_marker_dot;
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    const double x = s.net.end_pixel.re;
    const double y = s.net.end_pixel.im;
    end_marker_dot(s, x - 1.0, y - 1.0);
    end_marker_dot(s, x + 1.0, y + 1.0);
    end_marker_dot(s, x - 1.0, y + 1.0);
    end_marker_dot(s, x + 1.0, y - 1.0);
}

// The whole network recomputed from element 1: each element's step made afresh, each locus
// taken away point by point and each new point computed with step_gamma and plotted on its
// own, the Q penalty summed, the end marker moved.
inline void reference_recompute_whole_network(State& s) {
    NetworkState& net = s.net;
    net.recompute_from = 1;
    net.recompute_to = net.element_count;
    if (net.nodes[1].locus_drawn) reference_toggle_end_marker(s);
    const rf::Conditions c{net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us};
    const int n = rf::arc_point_count(net.points_per_arc);
    double q_max = 0.0;
    double q_sum = 0.0;
    const int last = std::min(net.element_count, kMaxElements);
    for (int i = 1; i <= last; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        NodeState& node = net.nodes[slot];
        if (node.locus_drawn) erase_element_locus(s, i);
        node.locus_drawn = true;
        const rf::ElementStep step = rf::make_element_step(net.elements[slot], c);
        const rf::PreparedStep prepared =
            rf::prepare_step(step, rf::nudge_node_input(net.node_gamma(i - 1)));
        Complex g{};
        for (int p = 1; p <= n; ++p) {
            g = rf::step_gamma(prepared, static_cast<double>(p) / n);
            plot_locus_point(s, i, p, g);
        }
        node.gamma_re = g.re;
        node.gamma_im = g.im;
        net.end_gamma = g;
        const double term = rf::q_term(g, net.z0_ohm, net.q_weight);
        q_max = std::max(q_max, term);
        q_sum += term;
    }
    const double mean = net.recompute_to != 0 ? q_sum / net.recompute_to : 0.0;
    net.q_penalty = q_max + mean / 3.0;
    if (!net.nodes[1].locus_drawn) return;
    reference_toggle_end_marker(s);
    s.chart.mark_x = net.end_pixel.re;
    s.chart.mark_y = net.end_pixel.im;
}

// After a new fo with a fixed start: the network redrawn, the read-outs taken to the start
// point, the marker "*" moved to the cursor line and the panel written in full.
inline void reference_refresh_after_fo_change(State& s) {
    using namespace reference_run_detail;
    NetworkState& net = s.net;
    if (net.element_count > 0) reference_recompute_whole_network(s);
    net.readout_gamma = net.node_gamma(0);
    print_in_full(s, kTableHeaderRow + net.readout_row, kMarkerColumn, " ");
    net.readout_row = kCursorLine;
    net.readout_at_element = false;
    print_in_full(s, kTableHeaderRow + kCursorLine, kMarkerColumn, "*");
    s.readouts = rf::readout_values(net.readout_gamma, net.z0_ohm, net.fo_mhz);
    draw_in_full(s.screen, reference_readout_panel(s));
    refresh_amplifier_circles(s);
}

inline void reference_show_fo(State& s) { draw_in_full(s.screen, {reference_fo_line(s)}); }

// The end point's pixel read through the viewport; a bright one is stored and dotted.
inline MarkBuffer reference_record_end_point(State& s) {
    SweepState& sweep = s.analysis.sweep;
    if (sweep.mark_count >= kMarkCapacity) return MarkBuffer::full;
    const std::optional<int> x = round_to_int16(s.chart.mark_x);
    const std::optional<int> y = round_to_int16(s.chart.mark_y);
    if (!x || !y) return MarkBuffer::room_left;
    {
        Painter::Guard guard(s.painter);
        s.painter.use_chart_viewport();
        if ((s.painter.point(*x, *y) & 8) == 0) return MarkBuffer::room_left;
        sweep.mark_buffer[static_cast<std::size_t>(sweep.mark_count)] = {
            static_cast<std::int16_t>(*x), static_cast<std::int16_t>(*y)};
        ++sweep.mark_count;
        for (const int warning : reference_run_detail::kWarningCounts)
            if (sweep.mark_count == warning) s.platform.beep();
        put_sprite(s, s.chart.sprites.mark_dot, {*x, *y}, DrawMode::exclusive_or);
    }
    if (sweep.mark_count < kMarkCapacity) return MarkBuffer::room_left;
    show_buffer_full(s);
    return MarkBuffer::full;
}

// "!": the three prompts, then every step drawn in full, the sweep point kept with the
// efficiency from its own walk of the ladder; at the end the band, the message area and fo
// put back and redrawn.
inline void reference_frequency_sweep(State& s) {
    using namespace reference_run_detail;
    NetworkState& net = s.net;
    SweepState& sweep = s.analysis.sweep;
    const TextTable& text = s.texts();
    const auto ask = [&](std::string_view caption) {
        return *ask_number(s, {.caption = caption, .label = "f="});
    };
    net.points_per_arc = 1.0;
    sweep.saved_fo_mhz = net.fo_mhz;
    save_message_area(s);
    clear_message_area(s);
    sweep.sweep_start_mhz = ask(text.txt_sweep_start_caption);
    sweep.sweep_stop_mhz = ask(text.txt_sweep_stop_caption);
    sweep.sweep_step_mhz = ask(text.txt_sweep_step_caption);
    s.painter.print_at(kMessageFieldRow, kMessageColumn, "     K=            ");
    s.painter.print_at(kMessageCaptionRow, kMessageColumn, "      Sweep        ");
    s.painter.print_at(kMessageHintRow, kMessageColumn, text.txt_esc_prompt);

    sweep.mark_count = 0;
    sweep.sweep_point_count = 0;
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    const auto past_stop = [&] {
        return sweep.sweep_step_mhz >= 0.0 ? net.fo_mhz > sweep.sweep_stop_mhz
                                           : net.fo_mhz < sweep.sweep_stop_mhz;
    };
    for (net.fo_mhz = sweep.sweep_start_mhz; !past_stop(); net.fo_mhz += sweep.sweep_step_mhz) {
        print_in_full(s, kMessageFieldRow, kSweepCountColumn,
                      plain_number_text(sweep.mark_count + 1));
        reference_show_fo(s);
        reference_refresh_after_fo_change(s);
        if (sweep.sweep_point_count < kMarkCapacity) {
            const int input = std::clamp(net.element_count, 0, kMaxElements);
            sweep.sweep_points[static_cast<std::size_t>(sweep.sweep_point_count++)] = {
                net.fo_mhz, net.node_gamma(input),
                rf::network_efficiency(net.elements, input, net.node_gamma(0),
                                       {net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us})};
        }
        if (reference_record_end_point(s) == MarkBuffer::full) break;
        if (is_key(s.platform.poll_key(), keys::kEsc)) break;
    }
    sweep.band = rf::band_edges(std::span<const rf::SweepPoint>(sweep.sweep_points)
                                    .first(static_cast<std::size_t>(sweep.sweep_point_count)));
    s.painter.print_at(kMessageHintRow, kMessageColumn, std::string(kMessageWidth, ' '));
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    restore_message_area(s);

    net.points_per_arc = s.config.default_points_per_arc;
    net.fo_mhz = sweep.saved_fo_mhz;
    reference_show_fo(s);
    reference_refresh_after_fo_change(s);
}

// F10: the tolerances and N, then each trial's network drawn afresh from the nominal values
// (the random numbers in the program's order), recomputed and drawn in full, counted towards
// the yield and dotted; at the end the nominal network back.
inline void reference_monte_carlo(State& s) {
    using namespace reference_run_detail;
    NetworkState& net = s.net;
    ToleranceState& tol = s.analysis.tolerance;
    SweepState& sweep = s.analysis.sweep;
    const TextTable& text = s.texts();

    net.points_per_arc = 1.0;
    const int count = std::min(net.element_count, kMaxElements);
    for (int k = 1; k <= count; ++k)
        tol.element_backup[static_cast<std::size_t>(k)] = net.element(k);
    save_message_area(s);
    clear_message_area(s);
    const auto percent = [&](std::string_view caption) {
        return *ask_number(s, {.caption = caption,
                               .label = "\xF1%=",
                               .low = 0.0,
                               .high = 100.0,
                               .outside = OutsideRange::beep_and_ask_again}) /
               100.0;
    };
    tol.tol_z = percent(text.txt_tolerance_z);
    tol.tol_c = *ask_number(s, {.caption = text.txt_tolerance_c, .label = "%="}) / 100.0;
    tol.tol_l = percent(text.txt_tolerance_l);
    tol.tol_t_length = percent(text.txt_tolerance_t_length);
    tol.tol_t_impedance = percent(text.txt_tolerance_t_impedance);
    tol.tol_n = percent(text.txt_tolerance_n);
    tol.trial_count = *ask_number(s, {.caption = "    MonteCarlo     ",
                                      .label = "N=",
                                      .hint = text.txt_esc_prompt,
                                      .low = 0.0,
                                      .high = 99999.0,
                                      .outside = OutsideRange::clamp_with_beep});

    s.painter.print_at(kMessageFieldRow, kMessageColumn, "N=       K=        ");
    sweep.mark_count = 0;
    tol.yield_trials = 0;
    tol.yield_passed = 0;
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    for (double trial = 1.0; trial <= tol.trial_count; trial += 1.0) {
        print_in_full(s, kMessageFieldRow, kTrialColumn, plain_number_text(trial));
        print_in_full(s, kMessageFieldRow, kTrialCountColumn,
                      plain_number_text(sweep.mark_count + 1));
        for (int k = 1; k <= count; ++k) {
            const Element& nominal = tol.element_backup[static_cast<std::size_t>(k)];
            Element& e = net.element(k);
            e.value = nominal.value;
            e.x_or_zline = nominal.x_or_zline;
            switch (nominal.type) {
                case ElementType::z:
                    e.value = perturb(s.random, nominal.value, tol.tol_z);
                    e.x_or_zline = perturb(s.random, nominal.x_or_zline, tol.tol_z);
                    break;
                case ElementType::c:
                    e.value = perturb(s.random, nominal.value, tol.tol_c);
                    break;
                case ElementType::l:
                    e.value = perturb(s.random, nominal.value, tol.tol_l);
                    break;
                case ElementType::transformer:
                    e.value = perturb(s.random, nominal.value, tol.tol_n);
                    break;
                case ElementType::line:
                    e.value = perturb(s.random, nominal.value, tol.tol_t_length);
                    e.x_or_zline = perturb(s.random, nominal.x_or_zline, tol.tol_t_impedance);
                    break;
                default:
                    break;
            }
        }
        reference_recompute_whole_network(s);
        ++tol.yield_trials;
        if (trial_passes(net.node_gamma(std::max(count, 0)))) ++tol.yield_passed;
        if (reference_record_end_point(s) == MarkBuffer::full) break;
        if (is_key(s.platform.poll_key(), keys::kEsc)) break;
    }
    s.painter.print_at(kMessageHintRow, kMessageColumn, std::string(kMessageWidth, ' '));
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    restore_message_area(s);
    show_range_notice_again(s);

    net.points_per_arc = s.config.default_points_per_arc;
    for (int k = 1; k <= count; ++k)
        net.element(k) = tol.element_backup[static_cast<std::size_t>(k)];
    reference_recompute_whole_network(s);
    show_yield(s);
}

}  // namespace kalvero::testing
