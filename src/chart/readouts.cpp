#include "chart/readouts.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "entry/message_area.h"
#include "rf/rf.h"
#include "state.h"

namespace kalvero {

namespace {

constexpr int kReadoutColumn = 60;
constexpr std::uint8_t kReadoutColour = kWhite;
constexpr std::string_view kValuePicture = "+#.####^^^^";
constexpr std::string_view kReturnLossPicture = "+##.###^^^^";
constexpr std::string_view kPhasePicture = "+###.##";
constexpr double kReturnLossNudge = 1.0002;

// The values that stand in for an infinity or a zero are shown as they are: the nudge is for
// computed values whose last digit rounding shows as a run of nines.
bool is_substitute(double v) {
    const double a = std::fabs(v);
    return a == rf::kOpenResistance || a == rf::kInfiniteSwr || a == rf::kInfiniteCapacitance ||
           a == rf::kTinyAdmittance || a == -rf::kMatchedReturnLossDb;
}

double shown(double v) { return is_substitute(v) ? v : nudge_for_display(v); }

std::string number_text(double value, ReadoutKind kind) {
    switch (kind) {
        case ReadoutKind::return_loss:
            return format_picture(
                is_substitute(value) ? value : nudge_if_nine(value, 7, kReturnLossNudge),
                kReturnLossPicture);
        case ReadoutKind::phase:
            return format_picture(shown(value), kPhasePicture);
        case ReadoutKind::value:
        default:
            return format_picture(shown(value), kValuePicture);
    }
}

// A label or tail against the one a row printed last: a few characters, compared in place
// rather than through a library call for each of them at every step of a run.
bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The number's text is a function of the computed value and its kind alone: a row whose value
// is the one it showed last keeps its text, and only cells whose glyph changes are redrawn.
void print_line(State& s, int row, std::string_view label, double value,
                ReadoutKind kind = ReadoutKind::value, std::string_view tail = {}) {
    ReadoutText& last = s.chart.readout_texts[static_cast<std::size_t>(row - kFirstReadoutRow)];
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool same_number = last.kind == kind && last.value_bits == bits;
    if (!same_number) {
        last.number = number_text(value, kind);
        last.kind = kind;
        last.value_bits = bits;
    }
    // The same text over a row whose cells all kept their glyphs since it was printed: every
    // cell would be left alone, so the row is, and the text position goes where printing
    // would leave it.
    if (same_number && last.row_stamp == s.screen.row_stamp(row) && same_text(last.label, label) &&
        same_text(last.tail, tail)) {
        s.painter.locate(row, kReadoutColumn + static_cast<int>(label.size() + last.number.size() +
                                                                tail.size()));
        return;
    }
    s.painter.print_at(row, kReadoutColumn, label, kReadoutColour);
    s.painter.print(last.number, kReadoutColour);
    s.painter.print(tail, kReadoutColour);
    last.label.assign(label);
    last.tail.assign(tail);
    last.row_stamp = s.screen.row_stamp(row);
}

// At the Γ and Z0 of the last values (a sweep with a fixed start) only what follows fo is
// worked out again; the values are readout_values' own either way.
void refresh_values(State& s) {
    const Complex g = s.net.readout_gamma;
    ReadoutValuesAt& at = s.chart.readouts_at;
    const std::uint64_t re = std::bit_cast<std::uint64_t>(g.re);
    const std::uint64_t im = std::bit_cast<std::uint64_t>(g.im);
    const std::uint64_t z0 = std::bit_cast<std::uint64_t>(s.net.z0_ohm);
    if (at.known && at.gamma_re_bits == re && at.gamma_im_bits == im && at.z0_bits == z0) {
        rf::readouts_at_frequency(s.readouts, s.net.fo_mhz);
    } else {
        s.readouts = rf::readout_values(g, s.net.z0_ohm, s.net.fo_mhz);
        at = {true, re, im, z0};
    }
}

// Rows 3 to 7, 10 and 11, from s.readouts.
void print_upper(State& s) {
    const ReadoutValues& v = s.readouts;
    const UpperReadoutMode mode = s.net.upper_readout_mode;

    print_line(s, 6, " G = ", v.g_shown);
    if (mode == UpperReadoutMode::capacitance)
        print_line(s, 7, " Cp= ", v.cp);
    else if (mode == UpperReadoutMode::inductance)
        print_line(s, 7, " Lp= ", v.lp);
    else
        print_line(s, 7, " B = ", v.b_shown);
    print_line(s, 3, " R = ", v.r);
    if (mode == UpperReadoutMode::capacitance)
        print_line(s, 4, " Cs= ", v.cs);
    else if (mode == UpperReadoutMode::inductance)
        print_line(s, 4, " Ls= ", v.ls);
    else
        print_line(s, 4, " X = ", v.x);
    print_line(s, 10, "  Q= ", v.q);
    print_line(s, 11, s.texts().txt_swr_label, v.swr);
    print_line(s, 5, "|z|= ", v.z_mag);
}

// Rows 8 and 9, from s.readouts and copies of readout_gamma.
void print_lower(State& s) {
    const ReadoutValues& v = s.readouts;
    constexpr std::string_view kPhaseTail = "      ";

    switch (s.net.lower_readout_mode) {
        case LowerReadoutMode::rectangular:
            print_line(s, 8, "Rer= ", s.net.readout_gamma.re);
            print_line(s, 9, "Imr= ", s.net.readout_gamma.im);
            break;
        case LowerReadoutMode::return_loss:
            print_line(s, 8, " dB= ", v.return_loss_db, ReadoutKind::return_loss);
            print_line(s, 9, "phi= ", v.phi_deg, ReadoutKind::phase, kPhaseTail);
            break;
        case LowerReadoutMode::polar:
        default:  // a mode no enumerator names
            print_line(s, 8, "|r|= ", v.gamma_mag);
            print_line(s, 9, "phi= ", v.phi_deg, ReadoutKind::phase, kPhaseTail);
            break;
    }
}

}  // namespace

void compute_readouts(State& s) {
    refresh_values(s);
    print_upper(s);
    print_lower(s);
}

void show_upper_readouts(State& s) {
    refresh_values(s);
    print_upper(s);
}

// The values are brought up to readout_gamma as well, so the lower block can never show a
// point other than the one the upper block shows.
void show_lower_readouts(State& s) {
    refresh_values(s);
    print_lower(s);
}

void step_upper_readout_mode(State& s) {
    clear_status_cell(s);
    UpperReadoutMode& mode = s.net.upper_readout_mode;
    switch (mode) {
        case UpperReadoutMode::reactance:
            mode = UpperReadoutMode::capacitance;
            break;
        case UpperReadoutMode::capacitance:
            mode = UpperReadoutMode::inductance;
            break;
        default:
            mode = UpperReadoutMode::reactance;
            break;
    }
    show_upper_readouts(s);
}

void step_lower_readout_mode(State& s) {
    clear_status_cell(s);
    LowerReadoutMode& mode = s.net.lower_readout_mode;
    switch (mode) {
        case LowerReadoutMode::polar:
            mode = LowerReadoutMode::return_loss;
            break;
        case LowerReadoutMode::return_loss:
            mode = LowerReadoutMode::rectangular;
            break;
        default:
            mode = LowerReadoutMode::polar;
            break;
    }
    show_lower_readouts(s);
}

}  // namespace kalvero
