#include "analysis/sweep.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/marks.h"
#include "chart/chart.h"
#include "common/numbers.h"
#include "entry/message_area.h"
#include "network/reference_entry.h"
#include "platform/api/keys.h"
#include "rf/power.h"
#include "state.h"

namespace kalvero {

namespace {

constexpr int kCountColumn = 67;  // the count of points after "K=" on the progress line
const std::string kBlankLine(kMessageWidth, ' ');

// Any number is taken, 0 included.
double ask_sweep_value(State& s, std::string_view caption) {
    return *ask_number(s, {.caption = caption, .label = "f="});
}

// The loop ends once fo has passed the stop value in the step's direction; a step of 0
// counts as upwards, so it repeats fo until Esc or a full store.
bool past_stop(const SweepState& sweep, double fo_mhz) {
    return sweep.sweep_step_mhz >= 0.0 ? fo_mhz > sweep.sweep_stop_mhz
                                       : fo_mhz < sweep.sweep_stop_mhz;
}

// The frequency the pass computed (a frequency typed for fo = 0 included) and the network
// input there: the last element's node, or the start when there is no element. The start is
// kept for the efficiency, which is worked out when something asks for it.
void keep_sweep_point(State& s) {
    SweepState& sweep = s.analysis.sweep;
    if (sweep.sweep_point_count >= kMarkCapacity) return;
    const auto i = static_cast<std::size_t>(sweep.sweep_point_count);
    sweep.sweep_points[i] = {s.net.fo_mhz, s.net.node_gamma(sweep.swept_input_node), std::nullopt};
    sweep.sweep_starts[i] = s.net.node_gamma(0);
    ++sweep.sweep_point_count;
}

// The count of points on the progress line. Its text changes only with the number: it is
// printed again when the number changed, or when a cell of its row stopped showing what was
// printed (the row's stamp moved) or the colour changed; otherwise every cell would be left
// alone, and only the text position goes where printing would leave it.
class CountField {
  public:
    void show(State& s, int count) {
        const std::uint64_t stamp = s.screen.row_stamp(kMessageFieldRow);
        const std::uint8_t colour = s.painter.colour();
        if (count == count_ && stamp == stamp_ && colour == colour_) {
            s.painter.locate(kMessageFieldRow, kCountColumn + width_);
            return;
        }
        const std::string text = plain_number_text(count);
        s.painter.print_at(kMessageFieldRow, kCountColumn, text);
        count_ = count;
        width_ = static_cast<int>(text.size());
        stamp_ = s.screen.row_stamp(kMessageFieldRow);
        colour_ = colour;
    }

  private:
    int count_ = -1;
    int width_ = 0;
    std::uint64_t stamp_ = 0;
    std::uint8_t colour_ = 0;
};

}  // namespace

std::span<const rf::SweepPoint> swept_points(const SweepState& sweep) {
    const auto used =
        static_cast<std::size_t>(std::clamp(sweep.sweep_point_count, 0, kMarkCapacity));
    return std::span<const rf::SweepPoint>(sweep.sweep_points).first(used);
}

// Nothing but fo and the start moves during a sweep: the ladder, Z0 and the speed of light it
// ran with, walked at a point's frequency from that point's start, give what the pass would
// have given.
std::span<const rf::SweepPoint> swept_points_with_power(SweepState& sweep) {
    const std::span<const rf::SweepPoint> points = swept_points(sweep);
    if (!sweep.efficiencies_pending) return points;
    sweep.efficiencies_pending = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        rf::SweepPoint& p = sweep.sweep_points[i];
        const rf::Conditions c{sweep.swept_z0_ohm, p.frequency_mhz, sweep.swept_light_speed};
        p.efficiency = rf::network_efficiency(sweep.swept_elements, sweep.swept_input_node,
                                              sweep.sweep_starts[i], c);
    }
    return points;
}

void frequency_sweep(State& s) {
    NetworkState& net = s.net;
    SweepState& sweep = s.analysis.sweep;
    const TextTable& text = s.texts();

    net.points_per_arc = 1.0;
    sweep.saved_fo_mhz = net.fo_mhz;
    save_message_area(s);
    clear_message_area(s);
    sweep.sweep_start_mhz = ask_sweep_value(s, text.txt_sweep_start_caption);
    sweep.sweep_stop_mhz = ask_sweep_value(s, text.txt_sweep_stop_caption);
    sweep.sweep_step_mhz = ask_sweep_value(s, text.txt_sweep_step_caption);
    s.painter.print_at(kMessageFieldRow, kMessageColumn, "     K=            ");
    s.painter.print_at(kMessageCaptionRow, kMessageColumn, "      Sweep        ");
    s.painter.print_at(kMessageHintRow, kMessageColumn, text.txt_esc_prompt);

    sweep.mark_count = 0;
    sweep.sweep_point_count = 0;
    sweep.efficiencies_pending = true;
    sweep.swept_elements = net.elements;
    sweep.swept_input_node = std::clamp(net.element_count, 0, kMaxElements);
    sweep.swept_z0_ohm = net.z0_ohm;
    sweep.swept_light_speed = net.light_speed_m_per_us;
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    // fo itself is the loop variable: a frequency typed at a prompt for fo = 0 carries on.
    CountField count;
    for (net.fo_mhz = sweep.sweep_start_mhz; !past_stop(sweep, net.fo_mhz);
         net.fo_mhz += sweep.sweep_step_mhz) {
        count.show(s, sweep.mark_count + 1);
        show_fo(s);
        refresh_after_fo_change(s);
        keep_sweep_point(s);
        if (record_end_point(s) == MarkBuffer::full) break;
        if (is_key(s.platform.poll_key(), keys::kEsc)) break;
    }
    sweep.band = rf::band_edges(swept_points(sweep));
    s.painter.print_at(kMessageHintRow, kMessageColumn, kBlankLine);
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    restore_message_area(s);

    net.points_per_arc = s.config.default_points_per_arc;
    net.fo_mhz = sweep.saved_fo_mhz;
    show_fo(s);
    refresh_after_fo_change(s);
}

}  // namespace kalvero
