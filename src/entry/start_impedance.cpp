/*
 * Sets node 0 of the network, the start point, from typed values, from the chart cursor or anew
 * after a change of fo. Each way yields a reflection coefficient, and the same sequence follows:
 * the old marker is taken down, the new point stored and its marker drawn, then the whole network
 * recomputed. The marker is drawn by XOR at the position held in the state, so it must be erased
 * before that position changes. Typed values stay in the start state, from which capacitive and
 * inductive starts are worked out again at another frequency.
 */
#include "entry/start_impedance.h"

#include <cmath>
#include <string>

#include "chart/chart.h"
#include "chart/readouts.h"
#include "common/numbers.h"
#include "entry/element_list.h"
#include "entry/measured_start.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "rf/rf.h"
#include "rf/touchstone.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr double kMagnitudeLimit = 10.0;  // |r| from 0 up to, not including, 10
constexpr int kStartFieldColumn = 64;     // after a label of four characters, "|r|="

void print_at(State& s, int row, int column, const std::string& text) {
    s.painter.print_at(row, column, text, kWhite);
}

// Reactance in ohm of C picofarad or L microhenry at fo MHz; susceptance in siemens likewise.
double capacitor_reactance(double fo_mhz, double c_pf) {
    // The 1e-6 joins MHz (1e6) and pF (1e-12). 10 pF at 100 MHz gives -1 / 0.006283, about -159
    // ohm.
    return -1.0 / (kTwoPi * fo_mhz * c_pf * 1e-6);
}
// MHz and microhenry cancel, so no factor is needed: 0.1 uH at 100 MHz is about 62.8 ohm.
double inductor_reactance(double fo_mhz, double l_uh) { return kTwoPi * fo_mhz * l_uh; }
double capacitor_susceptance(double fo_mhz, double c_pf) { return kTwoPi * fo_mhz * c_pf * 1e-6; }
double inductor_susceptance(double fo_mhz, double l_uh) { return -1.0 / (kTwoPi * fo_mhz * l_uh); }

// The start impedance R + jX (ohm) and admittance G + jB (siemens) as reflection
// coefficients, through the engine's conversions: an infinite reactance (a capacitance of 0
// in series) lands on the open point, an infinite susceptance (an inductance of 0 in
// parallel) on the short.
Complex impedance_gamma(double r_ohm, double x_ohm, double z0_ohm) {
    // The conversion takes values normalised to z0: 25 ohm in a 50 ohm system is 0.5, which gives
    // a coefficient of -1/3.
    return rf::z_to_gamma({r_ohm / z0_ohm, x_ohm / z0_ohm});
}
Complex admittance_gamma(double g_s, double b_s, double z0_ohm) {
    // Normalising an admittance multiplies by z0: 0.02 S at 50 ohm is 1, the centre of the chart.
    return rf::y_to_gamma({g_s * z0_ohm, b_s * z0_ohm});
}

// Node 0 of the typed start entries at `fo_mhz` (modes 1 to 5).
Complex gamma_of_start_entries(const StartState& st, bool admittance, double z0_ohm,
                               double fo_mhz) {
    // Under the plain units X and B this is already the reactance or susceptance; only C and L
    // entries depend on fo_mhz.
    const double second = st.start_entry_2;
    if (admittance) {
        double b = second;
        if (st.start_unit == 'C') b = capacitor_susceptance(fo_mhz, second);
        if (st.start_unit == 'L') b = inductor_susceptance(fo_mhz, second);
        return admittance_gamma(st.start_entry_1, b, z0_ohm);
    }
    double x = second;
    if (st.start_unit == 'C') x = capacitor_reactance(fo_mhz, second);
    if (st.start_unit == 'L') x = inductor_reactance(fo_mhz, second);
    return impedance_gamma(st.start_entry_1, x, z0_ohm);
}

Complex gamma_of_start_entries(const State& s, bool admittance) {
    return gamma_of_start_entries(s.start, admittance, s.net.z0_ohm, s.net.fo_mhz);
}

// XORs the start marker box with its top-left corner at the stored position minus one
// pixel. Drawing and erasing both come here, so a position that cannot be drawn (not
// finite, beyond 16 bits) is skipped both times and the screen stays consistent.
void toggle_start_marker(State& s) {
    const auto x = round_to_int16(s.net.start_marker_x - 1.0);
    const auto y = round_to_int16(s.net.start_marker_y - 1.0);
    if (!x || !y) return;
    // Gives the caller its own viewport back after the marker is drawn in the chart's.
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    // Drawing the same box twice at the same place restores the pixels beneath it.
    put_sprite(s, s.chart.sprites.start_marker_box, {*x, *y}, DrawMode::exclusive_or);
}

// Node 0's locus_drawn serves as the flag that a marker is on the screen. The first start only
// sets it; later ones erase the old box. Call this while the old position is still stored, and
// follow it with store_start, which draws the new box.
void take_down_old_marker(State& s) {
    if (!s.net.nodes[0].locus_drawn)
        s.net.nodes[0].locus_drawn = true;
    else
        toggle_start_marker(s);
}

void store_start(State& s, Complex gamma, double x, double y) {
    s.net.nodes[0].gamma_re = gamma.re;
    s.net.nodes[0].gamma_im = gamma.im;
    s.net.start_marker_x = x;
    s.net.start_marker_y = y;
    // Reads the position just stored, so it has to come last.
    toggle_start_marker(s);
}

Complex reflection_entry(State& s) {
    StartState& st = s.start;
    clear_message_area(s);
    s.painter.locate(kMessageCaptionRow, kMessageColumn);
    s.painter.print(s.texts().txt_reflection_caption);
    s.platform.wait_seconds(1);
    for (;;) {
        clear_message_area(s);
        print_at(s, kMessageCaptionRow, kMessageColumn, "|r|=");
        // Both tries go straight into the start state; a refused one is overwritten by the next.
        st.start_magnitude = read_number_field(s, kMessageCaptionRow, kStartFieldColumn);
        print_at(s, kMessageFieldRow, kMessageColumn, "phi=");
        st.start_phase_deg = read_number_field(s, kMessageFieldRow, kStartFieldColumn);
        // A phase too large to be a number would make the point NaN: asked again likewise.
        if (st.start_magnitude >= 0.0 && st.start_magnitude < kMagnitudeLimit &&
            std::isfinite(st.start_phase_deg))
            break;
        s.platform.beep();
    }
    // The nudged copies are for printing only; the point returned is computed from the entries as
    // typed.
    st.start_shown_mag = nudge_for_display(st.start_magnitude);
    st.start_shown_phase = nudge_for_display(st.start_phase_deg);
    print_at(s, kMessageCaptionRow, kMessageColumn,
             "|r|= " + format_picture(st.start_shown_mag, "+#.####^^^^"));
    print_at(s, kMessageFieldRow, kMessageColumn,
             "phi= " + format_picture(st.start_shown_phase, "+###.##"));
    // A magnitude of 0.5 at 90 degrees gives, but for rounding, 0 + j0.5.
    const double a = st.start_phase_deg / kDegreesPerRadian;
    return {st.start_magnitude * std::cos(a), st.start_magnitude * std::sin(a)};
}

// The impedance form ('I': R with X, C or L) and the admittance form ('A': G with B, C or L).
Complex two_value_entry(State& s, char kind) {
    StartState& st = s.start;
    const bool admittance = kind == 'A';
    const char first = admittance ? 'G' : 'R';
    const char plain_unit = admittance ? 'B' : 'X';
    const std::string unit_question = admittance ? "B)Sie. C)pF  L)uH" : "X)ohm  C)pF  L)uH";
    char unit = 0;
    // A wrong unit key starts the whole loop again, so the first value has to be typed once more
    // too.
    for (;;) {
        clear_message_area(s);
        print_at(s, kMessageCaptionRow, kMessageColumn, std::string("  ") + first + "=");
        st.start_entry_1 = read_number_field(s, kMessageCaptionRow, kStartFieldColumn);
        print_at(s, kMessageFieldRow, kMessageColumn, unit_question);
        const std::string key = wait_for_key(s);
        print_at(s, kMessageFieldRow, kMessageColumn, std::string(20, ' '));
        // Only capital letters match, and X is refused in the admittance form just as B is in the
        // impedance form.
        if (key.size() == 1 && (key[0] == plain_unit || key[0] == 'C' || key[0] == 'L')) {
            unit = key[0];
            break;
        }
        s.platform.beep();
    }
    st.start_unit = unit;
    // X and B share one mode, while C and L get a mode that also tells the form: A with L gives
    // parallel_inductance.
    if (unit == plain_unit)
        s.net.start_mode = StartMode::immittance;
    else if (unit == 'C')
        s.net.start_mode =
            admittance ? StartMode::parallel_capacitance : StartMode::series_capacitance;
    else
        s.net.start_mode =
            admittance ? StartMode::parallel_inductance : StartMode::series_inductance;
    print_at(s, kMessageFieldRow, kMessageColumn, std::string("  ") + unit + "=");
    st.start_entry_2 = read_number_field(s, kMessageFieldRow, kStartFieldColumn);

    st.start_shown_1 = nudge_for_display(st.start_entry_1);
    st.start_shown_2 = nudge_for_display(st.start_entry_2);
    print_at(s, kMessageCaptionRow, kMessageColumn,
             std::string("  ") + first + "= " + format_picture(st.start_shown_1, "+#.####^^^^"));
    print_at(s, kMessageFieldRow, kMessageColumn,
             std::string("  ") + unit + "= " + format_picture(st.start_shown_2, "+#.####^^^^"));
    // Relies on start_unit and both entries having been stored above.
    return gamma_of_start_entries(s, admittance);
}

}  // namespace

void enter_start_impedance(State& s) {
    s.entry.message_area_restore_enabled = true;
    s.net.start_mode = StartMode::reflection;
    // Taken before the first clearing, so that the image holds what stood there before the
    // command.
    save_message_area(s);
    char kind = 0;
    for (;;) {
        clear_status_cell(s);
        clear_message_area(s);
        s.painter.locate(kMessageCaptionRow, kMessageColumn);
        s.painter.print(s.texts().txt_start_kind_prompt);
        const std::string key = wait_for_key(s);
        print_at(s, kMessageFieldRow, kMessageColumn, "     ->" + key);
        s.platform.wait_seconds(1);
        // No key cancels here: anything but these three capitals beeps and asks again.
        if (key == "C" || key == "I" || key == "A") {
            kind = key[0];
            break;
        }
        s.platform.beep();
    }
    s.start.start_kind = kind;
    const Complex gamma = kind == 'C' ? reflection_entry(s) : two_value_entry(s, kind);
    place_start_marker(s, gamma);
}

void place_start_marker(State& s, Complex gamma) {
    // Has to precede store_start, which overwrites the position needed to erase the old box.
    take_down_old_marker(s);
    clear_status_cell(s);
    const Complex pos = gamma_to_viewport(gamma);
    // Set before compute_readouts, so that the readouts are asked for at the new point.
    s.net.readout_gamma = gamma;
    compute_readouts(s);
    store_start(s, gamma, pos.re, pos.im);
    recompute_whole_network(s);
    // Whatever the recomputation did with the readout point, it ends on the start, and the cursor
    // goes there.
    s.net.readout_gamma = s.net.node_gamma(0);
    move_readout_to_cursor(s);
}

// Answers for any frequency without drawing or changing the state. A measured load is evaluated at
// fo_mhz, capacitive and inductive entries are converted at it, and other starts give node 0 as
// stored.
Complex start_gamma_at(const NetworkState& net, const StartState& st, double fo_mhz) {
    const StartMode mode = net.start_mode;
    // A measured start without points falls through to the stored node 0.
    if (mode == StartMode::measured && !st.start_load.points.empty())
        return rf::load_at_frequency(st.start_load, fo_mhz, net.z0_ohm).gamma;
    // Measured is excluded because it has no typed entries to compute from.
    if (follows_fo(mode) && mode != StartMode::measured)
        return gamma_of_start_entries(st, is_admittance_form(mode), net.z0_ohm, fo_mhz);
    return net.node_gamma(0);
}

void recompute_start_impedance(State& s) {
    const StartMode mode = s.net.start_mode;
    if (mode == StartMode::measured) return recompute_measured_start(s);
    // The remaining modes keep their point and marker untouched. A series capacitance does move:
    // 10 pF goes from about -159 ohm at 100 MHz to -80 at 200.
    if (!follows_fo(mode)) return;
    place_start_marker(s, gamma_of_start_entries(s, is_admittance_form(mode)));
}

void set_start_at_cursor(State& s) {
    s.entry.message_area_restore_enabled = true;
    // Brings readout_gamma up to the cursor's position, which store_start takes below.
    update_cursor_readout(s);
    take_down_old_marker(s);
    // The marker uses the cursor's own coordinates rather than ones converted back from the
    // coefficient.
    store_start(s, s.net.readout_gamma, s.chart.cursor_x, s.chart.cursor_y);
    recompute_whole_network(s);
    s.net.readout_gamma = s.net.node_gamma(0);
    move_readout_to_cursor(s);
    // Refreshes the magnitude and phase that are copied into the start entries next.
    compute_readouts(s);

    StartState& st = s.start;
    st.start_magnitude = s.readouts.gamma_mag;
    st.start_phase_deg = s.readouts.phi_deg;
    clear_message_area(s);
    print_at(s, kMessageCaptionRow, kMessageColumn,
             "|r|= " + format_picture(st.start_magnitude, "+#.######^^^^"));
    print_at(s, kMessageFieldRow, kMessageColumn,
             "phi= " + format_picture(st.start_phase_deg, "+###.####"));
    // Shown and stored values are equal here, without the nudge given to typed ones.
    st.start_shown_mag = st.start_magnitude;
    st.start_shown_phase = st.start_phase_deg;
    // The picked point now counts as a magnitude and phase entry, replacing any earlier R, G or
    // measured start.
    s.net.start_mode = StartMode::reflection;
}

}  // namespace kalvero
