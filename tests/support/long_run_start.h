#pragma once

// Where the long runs start: a ladder from the sweep benchmark's load, drawn, with its
// read-outs and fo on the screen.
#include <array>

#include "chart/chart.h"
#include "chart/readouts.h"
#include "network/recompute.h"
#include "network/reference_entry.h"
#include "state.h"
#include "support/network_setup.h"
#include "support/sweep_ladder.h"

namespace kalvero::testing {

// The first `count` elements of `elements` from the sweep ladder's fixed load at Z0 = 50 ohm
// and 10 MHz, at the default points per arc, drawn with the read-outs in the modes given and
// fo shown.
inline void show_long_run_ladder(State& s, const std::array<Element, kElementSlots>& elements,
                                 int count, UpperReadoutMode upper, LowerReadoutMode lower) {
    s.language = 'E';
    reset_chart_screen(s);
    make_dot_sprites(s);
    NetworkState& net = s.net;
    set_new_network(net, 50.0, 10.0, sweep_load_gamma());
    net.points_per_arc = net.drawn_points_per_arc = s.config.default_points_per_arc;
    net.start_mode = StartMode::immittance;
    net.elements = elements;
    net.element_count = count;
    net.upper_readout_mode = upper;
    net.lower_readout_mode = lower;
    recompute_whole_network(s);
    show_fo(s);
    compute_readouts(s);
}

}  // namespace kalvero::testing
