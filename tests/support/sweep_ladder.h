#pragma once

// The ladder the sweep benchmark measures, and the reflection coefficient it starts from.
#include <array>

#include "elements.h"
#include "network/network_state.h"
#include "rf/rf.h"

namespace kalvero::testing {

// From a 10 + j20 ohm load: shunt 300 pF, series 0.5 uH, series 20 ohm, 0.3 m of lossy
// 50 ohm line (velocity factor 0.66, 0.1 dB/m), a 0.1 m shorted 50 ohm stub in shunt,
// series 100 pF, shunt 1 uH, 1.2 m of 75 ohm line (velocity factor 0.8).
inline std::array<Element, kElementSlots> sweep_ladder() {
    std::array<Element, kElementSlots> l{};
    l[1] = make_lumped('C', 'P', 300.0);
    l[2] = make_lumped('L', 'S', 0.5);
    l[3] = make_lumped('Z', 'S', 20.0, 0.0);
    l[4] = make_line('0', 0.3, 50.0, 0.66, 0.1);
    l[5] = make_line('4', 0.1, 50.0, 1.0);
    l[6] = make_lumped('C', 'S', 100.0);
    l[7] = make_lumped('L', 'P', 1.0);
    l[8] = make_line('0', 1.2, 75.0, 0.8);
    return l;
}

// Γ of the 10 + j20 ohm load at Z0 = 50 ohm.
inline Complex sweep_load_gamma() { return rf::z_to_gamma({10.0 / 50.0, 20.0 / 50.0}); }

}  // namespace kalvero::testing
