#include "network/standard_value_command.h"

#include <optional>
#include <string>

#include "entry/element_list.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "rf/standard_values.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr int kCaptionRow = 22, kFieldRow = 23, kAreaColumn = 60;
constexpr int kFieldColumn = 62;

// The series typed; nullopt for 0 or an empty field. Any other number asks again.
std::optional<rf::ValueSeries> ask_series(State& s) {
    const TextTable& text = s.texts();
    for (;;) {
        clear_message_area(s);
        s.painter.print_at(kCaptionRow, kAreaColumn, text.txt_series_caption);
        s.painter.print_at(kFieldRow, kAreaColumn, std::string(19, ' '));
        s.painter.print_at(kFieldRow, kAreaColumn, "E=");
        const double v = read_number_field(s, kFieldRow, kFieldColumn);
        if (v == 0.0) return std::nullopt;
        if (const std::optional<rf::ValueSeries> series = rf::value_series(v)) return series;
    }
}

// The values a part of a series stands for: the inductance, the capacitance, the resistance.
bool has_series_value(const Element& e) {
    return e.type == ElementType::l || e.type == ElementType::c || e.type == ElementType::z;
}

}  // namespace

void round_to_standard_values(State& s) {
    NetworkState& net = s.net;
    save_message_area(s);
    const std::optional<rf::ValueSeries> series = ask_series(s);
    restore_message_area(s);
    if (!series) return;

    // The selected node is about to move: the read-outs go back to the cursor.
    return_readouts_to_cursor(s);
    for (int slot = 1; slot <= net.element_count; ++slot) {
        Element& e = net.element(slot);
        if (!has_series_value(e)) continue;
        e.value = rf::nearest_standard_value(e.value, *series);
        show_element_line(s, slot, ElementField::value);
    }
    recompute_whole_network(s);
    cancel_deferred_recompute(net);
}

}  // namespace kalvero
