#include "network/standard_value_command.h"

#include <optional>

#include "entry/element_list.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "rf/standard_values.h"
#include "state.h"

namespace kalvero {
namespace {

bool names_a_series(double count) { return rf::value_series(count).has_value(); }

// The series typed; nullopt for 0 or an empty field. Any other number asks again.
std::optional<rf::ValueSeries> ask_series(State& s) {
    const std::optional<double> typed = ask_number(s, {.caption = s.texts().txt_series_caption,
                                                       .label = "E=",
                                                       .clears_area = true,
                                                       .also_requires = names_a_series,
                                                       .outside = OutsideRange::ask_again,
                                                       .zero_cancels = true});
    if (!typed) return std::nullopt;
    return rf::value_series(*typed);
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
