#pragma once

#include <array>

#include "common/complex.h"
#include "network/network_state.h"
#include "rf/element.h"

namespace kalvero {

// What ctrl-U needs to bring back the network that a design replaced: the replaced elements,
// and the network as the design left it, so that any later change forgets them.
struct DesignState {
    struct Network {
        std::array<Element, kElementSlots> elements{};
        int element_count = 0;
        Complex start_gamma{};
        bool start_set = false;
        StartMode start_mode = StartMode::reflection;
        double fo_mhz = 0.0;
        double z0_ohm = 0.0;
        friend bool operator==(const Network&, const Network&) = default;
    };
    bool undo_available = false;
    Network replaced;
    Network made;
};

}  // namespace kalvero
