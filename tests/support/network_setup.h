#pragma once

// A network put straight into the state, without the prompts and the editor.
#include <initializer_list>

#include "network/recompute.h"
#include "state.h"

namespace kalvero::testing {

// Z0, fo and the start point, as the new-network prompts leave them.
inline void set_new_network(NetworkState& n, double z0, double fo_mhz, Complex start) {
    n.z0 = z0;
    n.fo_mhz = fo_mhz;
    n.nodes[0] = {start.re, start.im, true};
}

// Appends `e` to the element table the way the editor leaves it.
inline void add_element(NetworkState& n, const Element& e) { n.element(++n.element_count) = e; }

// The element table holding just `elements`.
inline void set_elements(NetworkState& n, std::initializer_list<Element> elements) {
    n.element_count = 0;
    for (const Element& e : elements) add_element(n, e);
}

// Recomputes and redraws the network from element `from` to the last one.
inline void recompute_elements(State& s, int from = 1) {
    s.net.recompute_from = from;
    s.net.recompute_to = s.net.element_count;
    recompute_network(s);
}

}  // namespace kalvero::testing
