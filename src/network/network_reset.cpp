#include "network/network_reset.h"

#include "amplifier/amplifier_command.h"
#include "network/recompute.h"
#include "state.h"

namespace kalvero {

void reset_network_state(State& s) {
    s.analysis.circle.circle_pending = false;
    forget_amplifier_circles(s, false);
    s.net.fo_mhz = 1.0;
    s.entry.message_area_restore_enabled = false;
    s.net.element_count = 0;
    s.net.recompute_from = 0;
    s.net.recompute_to = 0;
    s.net.readout_at_element = false;
    s.net.start_mode = StartMode::reflection;
    s.net.kept_file_lines.clear();
    for (NodeState& node : s.net.nodes) node.locus_drawn = false;
    // A recompute still deferred for the old network has nothing left to recompute.
    cancel_deferred_recompute(s.net);
}

}  // namespace kalvero
