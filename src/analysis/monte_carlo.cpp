/*
 * Estimates how component tolerances spread the network's end point: it copies the nominal
 * elements, asks for a tolerance per kind of element and a number of trials, then draws values at
 * random, recomputes and counts the trials that pass. Each trial starts from the copy and writes
 * into the live network, so deviations do not add up from one trial to the next. The copy must be
 * taken before the first trial and put back before the last recompute, which draws the nominal
 * network again. End points go to the same mark store as a frequency sweep's, and a full store
 * ends the run early.
 */
#include "analysis/monte_carlo.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/marks.h"
#include "analysis/yield.h"
#include "chart/chart.h"
#include "common/numbers.h"
#include "common/random.h"
#include "entry/measured_start.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "platform/api/keys.h"
#include "state.h"

namespace kalvero {

namespace {

// The columns differ by 9 because "K=" starts nine characters after "N=" in the line printed
// before the trials.
constexpr int kTrialColumn = 62, kCountColumn = 71;  // the numbers after "N=" and "K="
constexpr double kMaxTrials = 99999.0;
const std::string kBlankLine(kMessageWidth, ' ');

// A tolerance in percent, as a fraction. A percentage from 0 to 100 (both allowed); anything
// else beeps and asks again.
double ask_tolerance(State& s, std::string_view caption) {
    // The result is dereferenced unchecked, so the question must not be given an option that lets
    // it end without a number, such as zero_cancels.
    return *ask_number(s, {.caption = caption,
                           .label = "\xF1%=",  // code-page-437 "±"
                           .low = 0.0,
                           .high = 100.0,
                           .outside = OutsideRange::beep_and_ask_again}) /
           100.0;
}

// The capacitor's tolerance takes any value.
double ask_unchecked_tolerance(State& s, std::string_view caption) {
    return *ask_number(s, {.caption = caption, .label = "%="}) / 100.0;
}

void ask_tolerances(State& s) {
    ToleranceState& tol = s.analysis.tolerance;
    const TextTable& text = s.texts();
    tol.tol_z = ask_tolerance(s, text.txt_tolerance_z);
    tol.tol_c = ask_unchecked_tolerance(s, text.txt_tolerance_c);
    tol.tol_l = ask_tolerance(s, text.txt_tolerance_l);
    tol.tol_t_length = ask_tolerance(s, text.txt_tolerance_t_length);
    tol.tol_t_impedance = ask_tolerance(s, text.txt_tolerance_t_impedance);
    tol.tol_n = ask_tolerance(s, text.txt_tolerance_n);
}

// N is held to 0..99999, with a beep when it had to be moved there.
void ask_trial_count(State& s) {
    // Kept as a double and compared with the trial number: N=0 runs no trial, and 2.5 runs two.
    s.analysis.tolerance.trial_count = *ask_number(s, {.caption = "    MonteCarlo     ",
                                                       .label = "N=",
                                                       .hint = s.texts().txt_esc_prompt,
                                                       .low = 0.0,
                                                       .high = kMaxTrials,
                                                       .outside = OutsideRange::clamp_with_beep});
}

// Every element drawn afresh from its nominal values, element by element, the main value
// before the auxiliary one: the order in which the numbers are drawn is part of the result.
void perturb_network(State& s) {
    const ToleranceState& tol = s.analysis.tolerance;
    RandomGenerator& random = s.random;
    for (int k = 1; k <= s.net.element_count && k <= kMaxElements; ++k) {
        // Read from the copy, not from the live network, which still holds the previous trial's
        // values.
        const Element& nominal = tol.element_backup[static_cast<std::size_t>(k)];
        double v = nominal.value;
        double w = nominal.x_or_zline;
        switch (nominal.type) {
            // Both parts of the impedance share one tolerance but take separate draws, so they
            // vary independently.
            case ElementType::z:
                v = perturb(random, v, tol.tol_z);
                w = perturb(random, w, tol.tol_z);
                break;
            case ElementType::c:
                v = perturb(random, v, tol.tol_c);
                break;
            case ElementType::l:
                v = perturb(random, v, tol.tol_l);
                break;
            case ElementType::transformer:
                v = perturb(random, v, tol.tol_n);
                break;
            case ElementType::line:
                v = perturb(random, v, tol.tol_t_length);
                w = perturb(random, w, tol.tol_t_impedance);
                break;
            // Other types use up no random number and get their nominal values written back.
            default:
                break;
        }
        Element& e = s.net.element(k);
        e.value = v;
        e.x_or_zline = w;
    }
}

}  // namespace

double perturb(RandomGenerator& random, double x, double tol) {
    // One number is drawn even when tol is 0, so a zero tolerance does not shift the draws that
    // follow. With x = 50, tol = 0.1 and u = 0.25 the factor is 1 + 2 * (-0.25) * 0.1 = 0.95,
    // giving 47.5.
    const double u = random.next_unit();
    return x * (1.0 + 2.0 * (u - 0.5) * tol);
}

void monte_carlo(State& s) {
    NetworkState& net = s.net;
    ToleranceState& tol = s.analysis.tolerance;
    SweepState& sweep = s.analysis.sweep;

    net.points_per_arc = 1.0;
    const int count = net.element_count < kMaxElements ? net.element_count : kMaxElements;
    for (int k = 1; k <= count; ++k)
        tol.element_backup[static_cast<std::size_t>(k)] = net.element(k);
    save_message_area(s);
    clear_message_area(s);
    ask_tolerances(s);
    ask_trial_count(s);

    s.painter.print_at(kMessageFieldRow, kMessageColumn, "N=       K=        ");
    sweep.mark_count = 0;
    tol.yield_trials = 0;
    tol.yield_passed = 0;
    // Paired with the same call after the loop; leave the loop by break, not return, so that the
    // second call and the restoring steps still run.
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    for (double trial = 1.0; trial <= tol.trial_count; trial += 1.0) {
        s.painter.print_at(kMessageFieldRow, kTrialColumn, plain_number_text(trial));
        // The number the next stored mark would get; it stands still after a trial whose end point
        // was not marked.
        s.painter.print_at(kMessageFieldRow, kCountColumn, plain_number_text(sweep.mark_count + 1));
        perturb_network(s);
        recompute_whole_network(s);
        // Counted before either break, so a run cut short still has matching totals of trials and
        // passes.
        ++tol.yield_trials;
        // The node after the last element; with no elements this is node 0, the start.
        if (trial_passes(net.node_gamma(std::max(count, 0)))) ++tol.yield_passed;
        if (record_end_point(s) == MarkBuffer::full) break;
        if (is_key(s.platform.poll_key(), keys::kEsc)) break;
    }
    s.painter.print_at(kMessageHintRow, kMessageColumn, kBlankLine);
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    restore_message_area(s);
    show_range_notice_again(s);  // fo still lies outside a measured start's frequencies

    // The point count and the elements both have to be back before the recompute that redraws the
    // nominal network.
    net.points_per_arc = s.config.default_points_per_arc;
    for (int k = 1; k <= count; ++k)
        net.element(k) = tol.element_backup[static_cast<std::size_t>(k)];
    recompute_whole_network(s);
    // Shown for the nominal network, which it stays with.
    show_yield(s);
}

}  // namespace kalvero
