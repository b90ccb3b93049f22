#include "chart/readouts.h"

#include <cmath>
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

void print_line(State& s, int row, std::string_view label, double value,
                std::string_view picture = kValuePicture, std::string_view tail = {}) {
    std::string text(label);
    text += format_picture(value, picture);
    text += tail;
    s.painter.print_at(row, kReadoutColumn, text, kReadoutColour);
}

// The values that stand in for an infinity or a zero are shown as they are: the nudge is for
// computed values whose last digit rounding shows as a run of nines.
bool is_substitute(double v) {
    const double a = std::fabs(v);
    return a == rf::kOpenResistance || a == rf::kInfiniteSwr || a == rf::kInfiniteCapacitance ||
           a == rf::kTinyAdmittance || a == -rf::kMatchedReturnLossDb;
}

double shown(double v) { return is_substitute(v) ? v : nudge_for_display(v); }

void refresh_values(State& s) {
    s.readouts = rf::readout_values(s.net.readout_gamma, s.net.z0_ohm, s.net.fo_mhz);
}

// Rows 3 to 7, 10 and 11, from s.readouts.
void print_upper(State& s) {
    const ReadoutValues& v = s.readouts;
    const UpperReadoutMode mode = s.net.upper_readout_mode;

    print_line(s, 6, " G = ", shown(v.g_shown));
    if (mode == UpperReadoutMode::capacitance)
        print_line(s, 7, " Cp= ", shown(v.cp));
    else if (mode == UpperReadoutMode::inductance)
        print_line(s, 7, " Lp= ", shown(v.lp));
    else
        print_line(s, 7, " B = ", shown(v.b_shown));
    print_line(s, 3, " R = ", shown(v.r));
    if (mode == UpperReadoutMode::capacitance)
        print_line(s, 4, " Cs= ", shown(v.cs));
    else if (mode == UpperReadoutMode::inductance)
        print_line(s, 4, " Ls= ", shown(v.ls));
    else
        print_line(s, 4, " X = ", shown(v.x));
    print_line(s, 10, "  Q= ", shown(v.q));
    print_line(s, 11, s.texts().txt_swr_label, shown(v.swr));
    print_line(s, 5, "|z|= ", shown(v.z_mag));
}

// Rows 8 and 9, from s.readouts and copies of readout_gamma.
void print_lower(State& s) {
    const ReadoutValues& v = s.readouts;
    constexpr std::string_view kPhaseTail = "      ";

    switch (s.net.lower_readout_mode) {
        case LowerReadoutMode::rectangular:
            print_line(s, 8, "Rer= ", shown(s.net.readout_gamma.re));
            print_line(s, 9, "Imr= ", shown(s.net.readout_gamma.im));
            break;
        case LowerReadoutMode::return_loss:
            print_line(s, 8, " dB= ",
                       is_substitute(v.return_loss_db)
                           ? v.return_loss_db
                           : nudge_if_nine(v.return_loss_db, 7, kReturnLossNudge),
                       kReturnLossPicture);
            print_line(s, 9, "phi= ", shown(v.phi_deg), kPhasePicture, kPhaseTail);
            break;
        case LowerReadoutMode::polar:
        default:  // a mode no enumerator names
            print_line(s, 8, "|r|= ", shown(v.gamma_mag));
            print_line(s, 9, "phi= ", shown(v.phi_deg), kPhasePicture, kPhaseTail);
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
