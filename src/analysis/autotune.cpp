#include "analysis/autotune.h"

#include <string>

#include "chart/chart.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "network/tuning.h"
#include "platform/api/keys.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr int kPasses = 7;
constexpr int kCyclesPerPass = 30;
constexpr double kPassQWeight = 1.0 / 7.0;
constexpr int kFinePass = 6;  // from here on the step is 0.1 %
constexpr double kFinePassQWeight = 1.0 / 3000.0;
constexpr int kFineTuningStep = 10;
constexpr int kDistanceOnlyFromCycle = 15;
// With this few tunable elements the Q of the nodes is not weighed at all.
constexpr int kDistanceOnlyTunable = 2;

void show_run_box(State& s) {
    save_message_area(s);
    clear_message_area(s);
    const TextTable& t = s.texts();
    s.painter.print_at(kMessageHintRow, kMessageColumn, t.txt_esc_prompt);
    s.painter.print_at(kMessageFieldRow, kMessageColumn, std::string(kMessageWidth, ' '));
    s.painter.print_at(kMessageCaptionRow, kMessageColumn, t.txt_autotune_caption);
}

void close_run_box(State& s) {
    s.painter.print_at(kMessageHintRow, kMessageColumn, std::string(kMessageWidth, ' '));
    restore_message_area(s);
}

// One step up; if that gains nothing, two steps down; if that loses, one step back up.
// The steps multiply, so a failed try leaves the value at (1 + s)²(1 - s)² of its old value.
void tune_element(State& s, int k) {
    const double c0 = evaluate_network(s);
    tune_value_up(s, k);
    const double c1 = evaluate_network(s);
    if (c1 < c0) return;
    tune_value_down(s, k);
    tune_value_down(s, k);
    const double c2 = evaluate_network(s);
    if (c2 > c0) tune_value_up(s, k);
}

// One cycle over the elements the user has not excluded; false when Esc ends the run.
bool run_cycle(State& s) {
    NetworkState& net = s.net;
    for (int k = 1; k <= net.element_count && k <= kMaxElements; ++k) {
        if (s.analysis.autotune.excluded[static_cast<std::size_t>(k)] != 0) continue;
        tune_element(s, k);
    }
    net.autotune_active = false;
    return !is_key(s.platform.poll_key(), keys::kEsc);
}

void run_passes(State& s) {
    NetworkState& net = s.net;
    for (int pass = 1; pass <= kPasses; ++pass) {
        net.q_weight = kPassQWeight;
        if (pass == kFinePass) {
            net.tuning_step = kFineTuningStep;
            net.q_weight = kFinePassQWeight;
        }
        for (int cycle = 1; cycle <= kCyclesPerPass; ++cycle) {
            if (cycle == kDistanceOnlyFromCycle) net.q_weight = 0.0;
            if (net.element_count - s.analysis.autotune.excluded_count <= kDistanceOnlyTunable)
                net.q_weight = 0.0;
            if (!run_cycle(s)) return;
        }
    }
}

}  // namespace

double evaluate_network(State& s) {
    NetworkState& net = s.net;
    net.autotune_active = true;
    recompute_whole_network(s);
    const Complex target = s.analysis.autotune.autotune_target;
    const double dre = net.end_gamma.re - target.re;
    const double dim = net.end_gamma.im - target.im;
    const double cost = dre * dre + dim * dim + net.q_penalty;
    s.analysis.autotune.autotune_cost = cost;
    return cost;
}

void autotune(State& s) {
    NetworkState& net = s.net;
    update_cursor_readout(s);
    s.analysis.autotune.autotune_target = net.readout_gamma;
    show_run_box(s);
    // One point per locus: every evaluation redraws the whole network.
    net.points_per_arc = 1.0;

    run_passes(s);

    // The value keys have left network_changed set, so the main loop's next idle pass
    // redraws the whole network with the usual points per arc.
    net.autotune_active = false;
    net.recompute_from = 1;
    net.points_per_arc = s.config.default_points_per_arc;
    net.tuning_step = net.saved_tuning_step;
    close_run_box(s);
}

}  // namespace kalvero
