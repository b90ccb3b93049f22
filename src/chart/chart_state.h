#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "chart/chart_geometry.h"
#include "common/complex.h"
#include "platform/graphics/painter.h"
#include "rf/element.h"

namespace kalvero {

struct ChartPicture {
    std::array<std::int16_t, 3 * kPictureLayerWords> words{};
    std::array<int, 3> layer_lengths = kDefaultLayerLengths;  // index of the last word drawn
};

// Row of each constant-Q arc for columns x = 2..234 (index x), four circles.
struct QCircleTable {
    std::array<std::array<std::int16_t, 235>, 4> rows{};
};

struct ChartSprites {
    Block indicator_z, indicator_y, indicator_r, indicator_q;
    std::array<Block, 4> q_labels;  // ".5", "1 ", "2 ", "5 "
    Block cursor_dot, circle_dot, end_marker_dot, mark_dot, start_marker_box;
};

inline constexpr int kLocusRows = 211;  // rows 0..210: point p at rows 2p and 2p+1

// A plotted locus point as the whole viewport pixel it was rounded to. Eight bytes with no
// padding: a redraw writes and compares it as one word.
struct LocusPixel {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint32_t plotted = 0;  // 1: a pixel; 0: none (not finite or beyond 16 bits)
};
static_assert(sizeof(LocusPixel) == 8);

// The loci now on the screen, element by element (slots 1..8).
struct LocusCache {
    // store[i][row]: viewport coordinates of element i's plotted points (unrounded).
    std::array<std::array<double, kLocusRows>, kElementSlots> store{};
    // Points of element i's locus now on the screen (what an erase must invert again), and
    // the pixel each was rounded to when it was plotted (not plotted: not finite or beyond 16
    // bits).
    std::array<int, kElementSlots> points_drawn{};
    std::array<std::array<LocusPixel, kMaxPointsPerArc + 1>, kElementSlots> pixels{};
    // Working room for the locus of the element being recomputed: every point a recompute
    // reads it has written first, so it is cleared once, not at every element of every step.
    std::array<Complex, kMaxPointsPerArc> arc_points{};
};

// How a read-out row turns its value into text.
enum class ReadoutKind { none, value, return_loss, phase };

inline constexpr int kFirstReadoutRow = 3;  // the read-out panel is text rows 3 to 11
inline constexpr int kReadoutRows = 9;

// The number a read-out row printed last and the value it was made from (bit for bit).
struct ReadoutText {
    ReadoutKind kind = ReadoutKind::none;
    std::uint64_t value_bits = 0;
    std::string number;
    // What the row showed when last printed: its label and tail, and the screen's stamp of
    // the row just after (Screen::row_stamp).
    std::string label;
    std::string tail;
    std::uint64_t row_stamp = 0;
};

// The Γ and Z0 the read-out values (State::readouts) were last worked out at, bit for bit: at
// the same point only the quantities that follow fo are worked out again.
struct ReadoutValuesAt {
    bool known = false;
    std::uint64_t gamma_re_bits = 0;
    std::uint64_t gamma_im_bits = 0;
    std::uint64_t z0_bits = 0;
};

struct ChartState {
    int cursor_x = kCursorHome.x;
    int cursor_y = kCursorHome.y;
    double mark_x = kCursorHome.x;
    double mark_y = kCursorHome.y;
    ChartPicture picture;
    QCircleTable q_circles;
    ChartSprites sprites;
    LocusCache loci;
    std::array<Block, 3> saved_area;  // rows 0-116, 117-232, 233-348 of x 0..470
    std::array<ReadoutText, kReadoutRows> readout_texts;
    ReadoutValuesAt readouts_at;
};

}  // namespace kalvero
