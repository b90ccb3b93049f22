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
#include "state.h"

namespace kalvero {

namespace {

constexpr char kEsc = 27;
constexpr char kPlusMinus = '\xF1';  // code-page-437 "±"
constexpr int kCaptionRow = 22, kFieldRow = 23, kHintRow = 24, kAreaColumn = 60;
constexpr int kPlainFieldColumn = 62, kToleranceFieldColumn = 63;
constexpr int kTrialColumn = 62, kCountColumn = 71;
constexpr double kMaxTrials = 99999.0;
const std::string kBlankLine(19, ' ');

// A percentage from 0 to 100 (both allowed); anything else beeps and asks again.
double ask_tolerance(State& s) {
    const std::string prompt = std::string(1, kPlusMinus) + "%=" + std::string(16, ' ');
    for (;;) {
        s.painter.print_at(kFieldRow, kAreaColumn, prompt);
        const double percent = read_number_field(s, kFieldRow, kToleranceFieldColumn);
        if (percent >= 0.0 && percent <= 100.0) return percent;
        s.platform.beep();
    }
}

// The capacitor's tolerance takes any value.
double ask_unchecked_tolerance(State& s) {
    s.painter.print_at(kFieldRow, kAreaColumn, "%=");
    return read_number_field(s, kFieldRow, kPlainFieldColumn);
}

double ask_fraction(State& s, std::string_view caption, double (*ask)(State&)) {
    s.painter.print_at(kCaptionRow, kAreaColumn, caption);
    s.painter.print_at(kFieldRow, kAreaColumn, kBlankLine);
    return ask(s) / 100.0;
}

void ask_tolerances(State& s) {
    ToleranceState& tol = s.analysis.tolerance;
    const TextTable& text = s.texts();
    tol.tol_z = ask_fraction(s, text.txt_tolerance_z, ask_tolerance);
    tol.tol_c = ask_fraction(s, text.txt_tolerance_c, ask_unchecked_tolerance);
    tol.tol_l = ask_fraction(s, text.txt_tolerance_l, ask_tolerance);
    tol.tol_t_length = ask_fraction(s, text.txt_tolerance_t_length, ask_tolerance);
    tol.tol_t_impedance = ask_fraction(s, text.txt_tolerance_t_impedance, ask_tolerance);
    tol.tol_n = ask_fraction(s, text.txt_tolerance_n, ask_tolerance);
}

// N is held to 0..99999, with a beep when it had to be moved there.
void ask_trial_count(State& s) {
    double& n = s.analysis.tolerance.trial_count;
    s.painter.print_at(kCaptionRow, kAreaColumn, "    MonteCarlo     ");
    s.painter.print_at(kFieldRow, kAreaColumn, kBlankLine);
    s.painter.print_at(kFieldRow, kAreaColumn, "N=");
    s.painter.print_at(kHintRow, kAreaColumn, s.texts().txt_esc_prompt);
    n = read_number_field(s, kFieldRow, kPlainFieldColumn);
    if (n < 0.0) {
        s.platform.beep();
        n = 0.0;
    } else if (n > kMaxTrials) {
        s.platform.beep();
        n = kMaxTrials;
    }
}

// Every element drawn afresh from its nominal values, element by element, the main value
// before the auxiliary one: the order in which the numbers are drawn is part of the result.
void perturb_network(State& s) {
    const ToleranceState& tol = s.analysis.tolerance;
    RandomGenerator& random = s.random;
    for (int k = 1; k <= s.net.element_count && k <= kMaxElements; ++k) {
        const Element& nominal = tol.element_backup[static_cast<std::size_t>(k)];
        double v = nominal.value;
        double w = nominal.x_or_zline;
        switch (nominal.type) {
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

    s.painter.print_at(kFieldRow, kAreaColumn, "N=       K=        ");
    sweep.mark_count = 0;
    tol.yield_trials = 0;
    tol.yield_passed = 0;
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    for (double trial = 1.0; trial <= tol.trial_count; trial += 1.0) {
        s.painter.print_at(kFieldRow, kTrialColumn, plain_number_text(trial));
        s.painter.print_at(kFieldRow, kCountColumn, plain_number_text(sweep.mark_count + 1));
        perturb_network(s);
        recompute_whole_network(s);
        ++tol.yield_trials;
        if (trial_passes(net.node_gamma(std::max(count, 0)))) ++tol.yield_passed;
        if (record_end_point(s) == MarkBuffer::full) break;
        if (s.platform.poll_key() == std::string(1, kEsc)) break;
    }
    s.painter.print_at(kHintRow, kAreaColumn, kBlankLine);
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    restore_message_area(s);
    show_range_notice_again(s);  // fo still lies outside a measured start's frequencies

    net.points_per_arc = s.config.default_points_per_arc;
    for (int k = 1; k <= count; ++k)
        net.element(k) = tol.element_backup[static_cast<std::size_t>(k)];
    recompute_whole_network(s);
    // Shown for the nominal network, which it stays with.
    show_yield(s);
}

}  // namespace kalvero
