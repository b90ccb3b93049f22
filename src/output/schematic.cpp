/*
 * Draws two pictures over the middle band of the chart: the network as a row of symbols, and the
 * five ways of connecting a line. Symbols are tables of line segments relative to a cell origin,
 * chosen by element type and connection. Both pictures save the band to the same slot of
 * saved_area before clearing it, and put it back on closing. The schematic waits for keys and
 * closes itself; the legend returns at once and stays up until its close function is called.
 */
#include "output/schematic.h"

#include <algorithm>
#include <array>
#include <span>

#include "entry/message_area.h"
#include "output/hardcopy.h"
#include "state.h"

namespace kalvero {
namespace {

// One straight white line of a symbol, relative to its cell origin.
struct Segment {
    // Pixel offsets: x from 0 to 54 spans a whole cell, y 10 is the upper wire and y 80 the lower
    // one.
    int x1, y1, x2, y2;
};

constexpr std::uint8_t kSymbolColour = kWhite;
constexpr std::uint8_t kBoxColour = kYellow;
// Wider than the cleared area, so that putting it back covers every pixel the clearing touches.
constexpr Rect kSavedBand{0, 117, 470, 232};
// One pixel beyond the box on each side, which leaves a black margin around the frame.
constexpr Rect kClearedRect{7, 117, 463, 232};
constexpr Rect kSchematicBox{8, 118, 462, 231};
// Puts the wires at y 139 and 209, inside the box that runs from 118 to 231.
constexpr int kCellY = 129;
// The connection numbers under the five symbols of the line-connection legend.
constexpr int kLegendNumbersRow = 16, kLegendNumbersColumn = 7;

constexpr std::array<Segment, 2> kEmptyCell{{{0, 10, 54, 10}, {0, 80, 54, 80}}};
constexpr std::array<Segment, 7> kSeriesZ{{{0, 10, 7, 10},
                                           {0, 80, 54, 80},
                                           {47, 10, 54, 10},
                                           {7, 7, 7, 13},
                                           {47, 7, 47, 13},
                                           {7, 7, 47, 7},
                                           {7, 13, 47, 13}}};
// Added over kSeriesZ, whose box an inductor shares; the corner mark inside it tells the two
// apart.
constexpr std::array<Segment, 2> kSeriesLMark{{{26, 9, 26, 11}, {26, 11, 28, 11}}};
constexpr std::array<Segment, 5> kSeriesC{
    {{0, 10, 24, 10}, {0, 80, 54, 80}, {30, 10, 54, 10}, {24, 3, 24, 17}, {30, 3, 30, 17}}};
constexpr std::array<Segment, 8> kShuntZ{{{0, 10, 54, 10},
                                          {0, 80, 54, 80},
                                          {27, 10, 27, 25},
                                          {22, 25, 32, 25},
                                          {22, 65, 32, 65},
                                          {22, 25, 22, 65},
                                          {32, 25, 32, 65},
                                          {27, 65, 27, 80}}};
constexpr std::array<Segment, 2> kShuntLMark{{{25, 43, 25, 47}, {25, 47, 29, 47}}};
constexpr std::array<Segment, 6> kShuntC{{{0, 10, 54, 10},
                                          {0, 80, 54, 80},
                                          {27, 10, 27, 43},
                                          {17, 43, 37, 43},
                                          {17, 47, 37, 47},
                                          {27, 47, 27, 80}}};
// The two windings are angles that cross: the left one starts at x 18 and reaches 38, the right
// one starts at 36 and reaches back to 16.
constexpr std::array<Segment, 11> kTransformer{{{0, 80, 54, 80},
                                                {0, 10, 18, 10},
                                                {36, 10, 54, 10},
                                                {18, 10, 18, 30},
                                                {18, 60, 18, 80},
                                                {36, 10, 36, 30},
                                                {36, 60, 36, 80},
                                                {38, 45, 18, 30},
                                                {38, 45, 18, 60},
                                                {16, 45, 36, 30},
                                                {16, 45, 36, 60}}};
constexpr std::array<Segment, 9> kLineCascade{{{0, 10, 7, 10},
                                               {0, 80, 54, 80},
                                               {47, 10, 54, 10},
                                               {7, 8, 7, 12},
                                               {47, 8, 47, 12},
                                               {7, 8, 47, 8},
                                               {7, 12, 47, 12},
                                               {7, 16, 47, 16},
                                               {27, 16, 27, 80}}};
constexpr std::array<Segment, 5> kSeriesStub{
    {{0, 80, 54, 80}, {0, 10, 24, 10}, {30, 10, 54, 10}, {24, 10, 24, 50}, {30, 10, 30, 50}}};
constexpr std::array<Segment, 1> kSeriesStubShort{{{22, 45, 32, 45}}};
constexpr std::array<Segment, 6> kShuntStub{{{0, 10, 54, 10},
                                             {0, 80, 54, 80},
                                             {10, 10, 10, 42},
                                             {10, 80, 10, 48},
                                             {10, 42, 48, 42},
                                             {10, 48, 48, 48}}};
constexpr std::array<Segment, 1> kShuntStubShort{{{44, 40, 44, 50}}};

// The tables differ in length, hence the span. The origin is added to both ends of a segment: x 7
// in the second schematic cell (origin 74) lands on 81.
void draw_segments(State& s, Point origin, std::span<const Segment> segments) {
    for (const Segment& g : segments)
        s.painter.line({origin.x + g.x1, origin.y + g.y1}, {origin.x + g.x2, origin.y + g.y2},
                       kSymbolColour);
}

// The five ways of connecting a line: 0 cascade, 1/2 open/short stub in series, 3/4 open/short
// stub in parallel. Any other code is drawn as the cascade.
void draw_line_symbol(State& s, Point origin, Connection conn) {
    switch (conn) {
        case Connection::open_series_stub:
            draw_segments(s, origin, kSeriesStub);
            break;
        case Connection::shorted_series_stub:
            // A shorted stub is the open one with a bar laid across its two conductors.
            draw_segments(s, origin, kSeriesStub);
            draw_segments(s, origin, kSeriesStubShort);
            break;
        case Connection::open_parallel_stub:
            draw_segments(s, origin, kShuntStub);
            break;
        case Connection::shorted_parallel_stub:
            draw_segments(s, origin, kShuntStub);
            draw_segments(s, origin, kShuntStubShort);
            break;
        default:
            draw_segments(s, origin, kLineCascade);
            break;
    }
}

void draw_element_symbol(State& s, Point origin, const Element& e) {
    switch (e.type) {
        case ElementType::z:
        case ElementType::l:
        case ElementType::c: {
            const bool series = e.conn == Connection::series;
            if (!series && e.conn != Connection::parallel) return;  // no symbol, not even the wires
            if (e.type == ElementType::c) {
                // The two tables are arrays of different types, so both arms must become spans for
                // the conditional to compile.
                draw_segments(s, origin,
                              series ? std::span<const Segment>(kSeriesC)
                                     : std::span<const Segment>(kShuntC));
                return;
            }
            draw_segments(
                s, origin,
                series ? std::span<const Segment>(kSeriesZ) : std::span<const Segment>(kShuntZ));
            if (e.type == ElementType::l)
                draw_segments(s, origin,
                              series ? std::span<const Segment>(kSeriesLMark)
                                     : std::span<const Segment>(kShuntLMark));
            return;
        }
        case ElementType::transformer:
            draw_segments(s, origin, kTransformer);
            return;
        case ElementType::line:
            draw_line_symbol(s, origin, e.conn);
            return;
        // An unlisted type leaves its cell blank, without wires.
        default:
            return;
    }
}

// Saves the chart's middle band (unless `save` is false), clears it and draws the yellow box.
void open_band_box(State& s, bool save) {
    // The rectangles and cell origins are screen coordinates, so this comes first; the full-screen
    // viewport is still in force on return.
    s.painter.use_full_screen();
    // Must come before the clearing. Without a save, the slot keeps the image it already holds.
    if (save) s.chart.saved_area[1] = s.painter.get_block(kSavedBand);
    s.painter.fill_box(kClearedRect, kBlack);
    s.painter.box(kSchematicBox, kBoxColour);
}

void close_band_box(State& s) {
    // Set again because a print made from the schematic view ends with the chart viewport in
    // force.
    s.painter.use_full_screen();
    s.painter.put_block(s.chart.saved_area[1], kSavedBand.top_left());
    s.painter.use_chart_viewport();
}

}  // namespace

void schematic_view(State& s) {
    open_band_box(s, true);
    // Keeps element(k) within the slots that exist, whatever the count says.
    const int count = std::clamp(s.net.element_count, 0, kMaxElements);
    for (int k = 1; k <= kMaxElements; ++k) {
        // The pitch equals the cell width, so neighbouring wires meet: element 1 starts at x 20,
        // element 2 at 74, and an eighth would run from 398 to 452, within the box.
        const Point origin{20 + 54 * (k - 1), kCellY};
        if (k <= count)
            draw_element_symbol(s, origin, s.net.element(k));
        else
            draw_segments(s, origin, kEmptyCell);
    }
    // "W" prints the screen with the schematic on it; the view stays up across it.
    for (;;) {
        const std::string key = wait_for_key(s);
        // Any other key closes the view and is not passed on.
        if (key != "W") break;
        hardcopy_menu(s);
    }
    close_band_box(s);
}

void line_connection_legend(State& s) {
    // The flag is read before it is set: drawing the legend again while it is up must not save the
    // legend in place of the chart.
    open_band_box(s, !s.frame.line_legend_shown);
    s.frame.line_legend_shown = true;
    // The order must match the numbers 0 to 4 printed beneath.
    constexpr Connection kLegend[] = {
        Connection::cascade, Connection::open_series_stub, Connection::shorted_series_stub,
        Connection::open_parallel_stub, Connection::shorted_parallel_stub};
    // A pitch of 92 leaves 38 pixels between symbols; the last runs from x 388 to 442.
    for (int c = 0; c < 5; ++c) draw_line_symbol(s, {20 + 92 * c, kCellY}, kLegend[c]);
    s.painter.print_at(kLegendNumbersRow, kLegendNumbersColumn,
                       "0          1           2           3          4", kSymbolColour);
}

// Does not test the flag: call it only while the legend is up, since it pastes whatever the slot
// holds.
void close_line_connection_legend(State& s) {
    close_band_box(s);
    s.frame.line_legend_shown = false;
}

}  // namespace kalvero
