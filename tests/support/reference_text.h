#pragma once

// The text a long run shows at every step, drawn the plain way: the read-out panel, the fo
// line and the progress counters formatted from the state and written out in full, every
// pixel of every cell. The drawing the program does, which skips what has not changed, must
// give exactly these pixels.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "platform/graphics/colours.h"
#include "platform/graphics/font.h"
#include "platform/graphics/screen.h"
#include "rf/rf.h"
#include "state.h"

namespace kalvero::testing {

struct TextLine {
    int row = 1;
    int column = 1;
    std::string text;
    std::uint8_t colour = kWhite;
};

namespace reference_detail {

inline bool is_substitute(double v) {
    const double a = std::fabs(v);
    return a == rf::kOpenResistance || a == rf::kInfiniteSwr || a == rf::kInfiniteCapacitance ||
           a == rf::kTinyAdmittance || a == -rf::kMatchedReturnLossDb;
}

inline double shown(double v) { return is_substitute(v) ? v : nudge_for_display(v); }

inline TextLine readout(int row, std::string_view label, double value,
                        std::string_view picture = "+#.####^^^^", std::string_view tail = {}) {
    std::string text(label);
    text += format_picture(value, picture);
    text += tail;
    return {row, 60, text, kWhite};
}

}  // namespace reference_detail

// Rows 3 to 11 as the read-out panel shows s.readouts in the current modes.
inline std::vector<TextLine> reference_readout_panel(const State& s) {
    using reference_detail::readout;
    using reference_detail::shown;
    const ReadoutValues& v = s.readouts;
    std::vector<TextLine> lines;
    const UpperReadoutMode upper = s.net.upper_readout_mode;
    lines.push_back(readout(3, " R = ", shown(v.r)));
    if (upper == UpperReadoutMode::capacitance)
        lines.push_back(readout(4, " Cs= ", shown(v.cs)));
    else if (upper == UpperReadoutMode::inductance)
        lines.push_back(readout(4, " Ls= ", shown(v.ls)));
    else
        lines.push_back(readout(4, " X = ", shown(v.x)));
    lines.push_back(readout(5, "|z|= ", shown(v.z_mag)));
    lines.push_back(readout(6, " G = ", shown(v.g_shown)));
    if (upper == UpperReadoutMode::capacitance)
        lines.push_back(readout(7, " Cp= ", shown(v.cp)));
    else if (upper == UpperReadoutMode::inductance)
        lines.push_back(readout(7, " Lp= ", shown(v.lp)));
    else
        lines.push_back(readout(7, " B = ", shown(v.b_shown)));
    switch (s.net.lower_readout_mode) {
        case LowerReadoutMode::rectangular:
            lines.push_back(readout(8, "Rer= ", shown(s.net.readout_gamma.re)));
            lines.push_back(readout(9, "Imr= ", shown(s.net.readout_gamma.im)));
            break;
        case LowerReadoutMode::return_loss:
            lines.push_back(readout(8, " dB= ",
                                    reference_detail::is_substitute(v.return_loss_db)
                                        ? v.return_loss_db
                                        : nudge_if_nine(v.return_loss_db, 7, 1.0002),
                                    "+##.###^^^^"));
            lines.push_back(readout(9, "phi= ", shown(v.phi_deg), "+###.##", "      "));
            break;
        default:
            lines.push_back(readout(8, "|r|= ", shown(v.gamma_mag)));
            lines.push_back(readout(9, "phi= ", shown(v.phi_deg), "+###.##", "      "));
            break;
    }
    lines.push_back(readout(10, "  Q= ", shown(v.q)));
    lines.push_back(readout(11, s.texts().txt_swr_label, shown(v.swr)));
    return lines;
}

// Row 2: fo as the reference block shows it.
inline TextLine reference_fo_line(const State& s) {
    return {2, 60, format_picture(s.net.fo_mhz, "#######.####") + " MHz", kWhite};
}

// A counter of a run's progress line (row 23).
inline TextLine reference_counter(int column, double value) {
    return {23, column, plain_number_text(value), kWhite};
}

// The pixel of `line`'s cell at (x, y) within the cell.
inline std::uint8_t reference_pixel(const TextLine& line, std::size_t i, int x, int y) {
    const Glyph& g = glyph(static_cast<std::uint8_t>(line.text[i]));
    return (g[static_cast<std::size_t>(y)] & (0x80 >> x)) ? (line.colour & 15) : 0;
}

template <class F>
void for_each_cell_pixel(const TextLine& line, F&& f) {
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const int column = line.column + static_cast<int>(i);
        if (column < 1 || column > Screen::kTextColumns) continue;
        const int x0 = (column - 1) * Screen::kCellWidth;
        const int y0 = (line.row - 1) * Screen::kCellHeight;
        for (int y = 0; y < Screen::kCellHeight; ++y)
            for (int x = 0; x < Screen::kCellWidth; ++x)
                f(x0 + x, y0 + y, reference_pixel(line, i, x, y));
    }
}

// Writes every pixel of every cell of `lines`, one set_pixel at a time.
inline void draw_in_full(Screen& screen, const std::vector<TextLine>& lines) {
    for (const TextLine& line : lines)
        for_each_cell_pixel(line, [&](int x, int y, std::uint8_t p) { screen.set_pixel(x, y, p); });
}

// The first line of `lines` whose cells the screen does not show exactly, or an empty text.
inline std::string first_line_not_shown(const Screen& screen, const std::vector<TextLine>& lines) {
    for (const TextLine& line : lines) {
        bool same = true;
        for_each_cell_pixel(
            line, [&](int x, int y, std::uint8_t p) { same = same && screen.pixel(x, y) == p; });
        if (!same) return "row " + std::to_string(line.row) + " '" + line.text + "'";
    }
    return {};
}

}  // namespace kalvero::testing
