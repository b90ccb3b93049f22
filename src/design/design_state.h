#pragma once

#include <array>
#include <optional>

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

// What the last band match (ctrl-B) found, as its box showed it.
struct BandMatchState {
    bool ran = false;
    double f1_mhz = 0.0;
    double f2_mhz = 0.0;
    int points = 0;
    double worst_swr_before = 0.0;
    double worst_swr_after = 0.0;
    std::optional<double> swr2_from_mhz;  // the widest run of points with SWR < 2
    std::optional<double> swr2_to_mhz;
    std::optional<double> limit_gamma;  // none: a start that does not follow fo
    bool limit_exact = false;
    bool lossy = false;
    bool left_alone = false;
    bool stopped = false;   // Esc stopped it after a step
    bool searched = false;  // an empty network: ladders were searched and listed
};

}  // namespace kalvero
