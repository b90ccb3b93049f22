#include "network/tuning.h"

#include <cmath>

#include "entry/element_list.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "network/reference_entry.h"
#include "state.h"

namespace kalvero {
namespace {

// The tuning step is in units of 0.01 %: 100 scales by 1.01 / 0.99 and moves fo by 1 MHz.
double element_factor(const NetworkState& net, int direction) {
    return 1.0 + direction * (net.tuning_step / 10000.0);
}

// Elements 1..element_count exist; 0 is the working frequency (value keys only).
bool addressable(const NetworkState& net, int e, bool frequency_allowed) {
    if (e < 0 || e > kMaxElements || e > net.element_count) return false;
    return e > 0 || frequency_allowed;
}

void tune_frequency(State& s, int direction) {
    NetworkState& net = s.net;
    net.fo_mhz += direction * (net.tuning_step / 100.0);
    show_fo(s);
    refresh_after_fo_change(s);
}

void tune(State& s, int e, int direction, ElementField tuned) {
    NetworkState& net = s.net;
    net.tuned_element = e;  // even when no such element exists
    if (!addressable(net, e, tuned == ElementField::value)) return;
    // A step whose result is not a finite number is not taken: the value could never be
    // tuned back from an infinity.
    if (e > 0 && !std::isfinite(field(net.element(e), tuned) * element_factor(net, direction)))
        return;
    clear_status_cell(s);
    if (e == 0) {
        // The frequency path recomputes by itself; nothing is left deferred.
        tune_frequency(s, direction);
        cancel_deferred_recompute(net);
        return;
    }
    // The selected node is about to move: the read-outs go back to the cursor.
    return_readouts_to_cursor(s);
    field(net.element(e), tuned) *= element_factor(net, direction);
    show_element_line(s, e, tuned);
    defer_recompute(net, e);
}

}  // namespace

void tune_value_up(State& s, int e) { tune(s, e, +1, ElementField::value); }
void tune_value_down(State& s, int e) { tune(s, e, -1, ElementField::value); }
void tune_aux_up(State& s, int e) { tune(s, e, +1, ElementField::x_or_zline); }
void tune_aux_down(State& s, int e) { tune(s, e, -1, ElementField::x_or_zline); }

void cycle_tuning_step(State& s) {
    s.platform.beep();
    NetworkState& net = s.net;
    if (net.tuning_step == 100)
        net.tuning_step = 10;
    else if (net.tuning_step == 10)
        net.tuning_step = 1000;
    else if (net.tuning_step == 1000)
        net.tuning_step = 100;
    net.saved_tuning_step = net.tuning_step;
}

}  // namespace kalvero
