#include "network/reference_entry.h"

#include <cmath>
#include <string>

#include "amplifier/amplifier_command.h"
#include "chart/chart.h"
#include "chart/readouts.h"
#include "common/numbers.h"
#include "entry/element_list.h"
#include "entry/message_area.h"
#include "entry/start_impedance.h"
#include "network/recompute.h"
#include "platform/graphics/colours.h"
#include "state.h"

namespace kalvero {

namespace {

constexpr int kZ0LabelColumn = 65, kZ0FieldColumn = 68, kZ0BlankWidth = 14;
constexpr int kFoFieldColumn = 68, kFoBlankWidth = 19;

// Neither 0 (nothing typed) nor a value the arithmetic cannot use (an overflowing entry).
[[nodiscard]] bool usable(double v) { return v != 0.0 && std::isfinite(v); }

// A change of Z0 or fo redraws the network when there is one.
void recompute_any_elements(State& s) {
    if (s.net.element_count > 0) recompute_whole_network(s);
}

// Steps 1 to 3 of the fo entry: caption and field on row 2.
void ask_fo(State& s) {
    clear_status_cell(s);
    s.painter.print_at(kFoRow, kReferenceColumn, std::string(kFoBlankWidth, ' '));
    s.painter.print_at(kFoRow, kReferenceColumn, "f0(MHz)=");
    s.net.fo_mhz = read_number_field(s, kFoRow, kFoFieldColumn);
}

}  // namespace

void enter_z0(State& s) {
    do {
        clear_status_cell(s);
        s.painter.print_at(kZ0Row, kZ0LabelColumn, std::string(kZ0BlankWidth, ' '));
        s.painter.print_at(kZ0Row, kZ0LabelColumn, "Z0=");
        s.net.z0_ohm = read_number_field(s, kZ0Row, kZ0FieldColumn);
    } while (!usable(s.net.z0_ohm));

    update_cursor_readout(s);
    recompute_any_elements(s);
    return_readouts_to_cursor(s);
    refresh_amplifier_circles(s);
}

void enter_fo(State& s) {
    ask_fo(s);
    refresh_after_fo_change(s);
}

void refresh_after_fo_change(State& s) {
    // fo = 0 (an empty entry, or the frequency keys landing on 0) opens the entry again.
    while (!usable(s.net.fo_mhz)) ask_fo(s);

    const StartMode mode = s.net.start_mode;
    if (is_fixed(mode)) {
        recompute_any_elements(s);
        s.net.readout_gamma = s.net.node_gamma(0);
        move_readout_to_cursor(s);
        compute_readouts(s);
    } else if (follows_fo(mode)) {
        recompute_start_impedance(s);
    }
    refresh_amplifier_circles(s);
}

void show_fo(State& s) {
    // The number and its unit printed in turn: the same cells as the two joined, without a
    // text made for them at every step of a sweep.
    s.painter.print_at(kFoRow, kReferenceColumn, format_picture(s.net.fo_mhz, "#######.####"),
                       kWhite);
    s.painter.print(" MHz", kWhite);
}

}  // namespace kalvero
