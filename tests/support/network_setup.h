#pragma once

// A network put straight into the state, without the prompts and the editor; recompute it
// with recompute_whole_network or recompute_from_element.
#include <initializer_list>

#include "network/recompute.h"
#include "state.h"

namespace kalvero::testing {

// Z0, fo and the start point, as the new-network prompts leave them.
inline void set_new_network(NetworkState& n, double z0_ohm, double fo_mhz, Complex start) {
    n.z0_ohm = z0_ohm;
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

}  // namespace kalvero::testing
