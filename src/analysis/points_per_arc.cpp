#include "analysis/points_per_arc.h"

#include <optional>

#include "common/numbers.h"
#include "entry/message_area.h"
#include "network/reference_entry.h"
#include "rf/element.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr double kMinPointsPerArc = 1.0;

// The number typed; 0 (or an empty field) keeps the old number. Outside 1 to 100 the
// question comes again, without a beep.
std::optional<double> ask_points_per_arc(State& s) {
    return ask_number(s, {.caption = s.texts().txt_ppa_caption,
                          .label = "P=",
                          .clears_area = true,
                          .low = kMinPointsPerArc,
                          .high = kMaxPointsPerArc,
                          .outside = OutsideRange::ask_again,
                          .zero_cancels = true});
}

}  // namespace

void set_points_per_arc(State& s) {
    NetworkState& net = s.net;
    save_message_area(s);
    if (const std::optional<double> typed = ask_points_per_arc(s)) {
        // A locus has a whole number of points; 5.5 draws six, and says so.
        const double v = round_half_even(*typed);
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
