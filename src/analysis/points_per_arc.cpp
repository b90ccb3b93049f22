#include "analysis/points_per_arc.h"

#include <string>

#include "common/numbers.h"
#include "entry/message_area.h"
#include "network/reference_entry.h"
#include "rf/element.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr double kMinPointsPerArc = 1.0;

// The number typed; 0 (or an empty field) means "keep the old number". Outside 1 to 100 the
// question comes again, without a beep.
double ask_points_per_arc(State& s) {
    for (;;) {
        clear_message_area(s);
        s.painter.print_at(22, 60, s.texts().txt_ppa_caption);
        s.painter.print_at(23, 60, std::string(19, ' '));
        s.painter.print_at(23, 60, "P=");
        const double v = read_number_field(s, 23, 62);
        if (v == 0.0 || (v >= kMinPointsPerArc && v <= kMaxPointsPerArc)) return v;
    }
}

}  // namespace

void set_points_per_arc(State& s) {
    NetworkState& net = s.net;
    save_message_area(s);
    if (const double typed = ask_points_per_arc(s); typed != 0.0) {
        // A locus has a whole number of points; 5.5 draws six, and says so.
        const double v = round_half_even(typed);
        s.config.default_points_per_arc = v;
        net.points_per_arc = v;
        // With no element there is no locus on the screen drawn with the old number.
        if (net.element_count == 0) net.drawn_points_per_arc = v;
    }
    restore_message_area(s);
    // The loci drawn with the old number are erased and drawn again with the new one.
    if (net.element_count != 0) refresh_after_fo_change(s);
}

}  // namespace kalvero
