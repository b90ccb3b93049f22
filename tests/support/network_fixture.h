#pragma once

#include "chart/chart.h"
#include "chart/locus.h"
#include "network/recompute.h"
#include "rf/rf.h"
#include "support/chart_fixture.h"
#include "support/elements.h"
#include "support/network_setup.h"
#include "support/reference_locus.h"

namespace kalvero::testing {

// A new-network chart with Z0 = 50 ohm, fo = 10 MHz and a start point; elements are added
// straight into the table the way the editor leaves them.
struct NetworkFixture : ChartFixture {
    explicit NetworkFixture(Complex start = {0.3, -0.2}, double points_per_arc = 20.0) {
        set_new_network(net(), 50.0, 10.0, start);
        net().points_per_arc = net().drawn_points_per_arc = points_per_arc;
    }
    NetworkState& net() { return h.state.net; }
    State& state() { return h.state; }

    void add(const Element& e) { add_element(net(), e); }
    void recompute(int from = 1) { recompute_from_element(h.state, from); }
    // Removes every locus (as the reference drawing takes it away) and the end marker, as if
    // the network had never been drawn.
    void erase_everything() {
        if (net().nodes[1].locus_drawn) toggle_end_marker(h.state);
        for (int i = 1; i <= net().element_count; ++i) erase_element_locus(h.state, i);
    }
};

// A ladder with every kind of step in it.
inline void add_mixed_ladder(NetworkFixture& f) {
    f.add(make_lumped('C', 'P', 120.0));
    f.add(make_lumped('L', 'S', 0.9));
    f.add(make_lumped('Z', 'S', 12.0, -30.0));
    f.add(make_line('0', 4.0, 75.0, 0.66, 0.03));
    f.add(make_line('4', 2.5, 50.0, 0.8));
    f.add(make_transformer(1.4));
    f.add(make_lumped('C', 'S', 330.0));
    f.add(make_lumped('L', 'P', 1.8));
}

}  // namespace kalvero::testing
