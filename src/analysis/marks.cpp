#include "analysis/marks.h"

#include <cstddef>
#include <cstdint>

#include "chart/chart.h"
#include "common/numbers.h"
#include "entry/message_area.h"
#include "state.h"

namespace kalvero {

namespace {

constexpr int kBrightBit = 8;  // a pixel of colour 0..7 is not marked
constexpr int kWarningCounts[] = {4000, 4500, kMarkCapacity - 1};

// The mark position as whole viewport pixels; false when it is not finite or not 16-bit.
bool mark_pixel(const State& s, Point& p) {
    const bool x = rounds_to_int16(s.chart.mark_x, p.x);
    const bool y = rounds_to_int16(s.chart.mark_y, p.y);
    return x && y;
}

}  // namespace

void mark_point(State& s) {
    Point p;
    if (!mark_pixel(s, p)) return;
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    put_sprite(s, s.chart.sprites.mark_dot, p, DrawMode::exclusive_or);
}

void erase_marks(State& s) {
    const SweepState& sweep = s.analysis.sweep;
    for (int i = 0; i < sweep.mark_count && i < kMarkCapacity; ++i) {
        const MarkEntry& m = sweep.mark_buffer[static_cast<std::size_t>(i)];
        xor_pixel_mask10(s, m.x, m.y);
    }
}

MarkBuffer record_end_point(State& s) {
    SweepState& sweep = s.analysis.sweep;
    if (sweep.mark_count >= kMarkCapacity) return MarkBuffer::full;
    Point p;
    if (!mark_pixel(s, p)) return MarkBuffer::room_left;
    std::uint8_t colour = 0;
    {
        // Read through the chart viewport: a point beyond it reads 0 and is not marked.
        Painter::Guard guard(s.painter);
        s.painter.use_chart_viewport();
        colour = s.painter.point(p.x, p.y);
    }
    if ((colour & kBrightBit) == 0) return MarkBuffer::room_left;

    sweep.mark_buffer[static_cast<std::size_t>(sweep.mark_count)] = {
        static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)};
    ++sweep.mark_count;
    for (const int warning : kWarningCounts)
        if (sweep.mark_count == warning) s.platform.beep();
    mark_point(s);
    if (sweep.mark_count < kMarkCapacity) return MarkBuffer::room_left;
    show_buffer_full(s);
    return MarkBuffer::full;
}

}  // namespace kalvero
