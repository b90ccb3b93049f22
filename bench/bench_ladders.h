#pragma once

#include <array>

#include "../tests/support/elements.h"
#include "rf/element.h"

namespace kalvero::bench_networks {

// The benchmarks' eight-element ladder: shunt C, series L, series Z, lossy line, shorted
// shunt stub, series C, shunt L, second line.
inline std::array<Element, kElementSlots> mixed_ladder() {
    using testing::make_line;
    using testing::make_lumped;
    std::array<Element, kElementSlots> l{};
    l[1] = make_lumped('C', 'P', 120.0);
    l[2] = make_lumped('L', 'S', 0.9);
    l[3] = make_lumped('Z', 'S', 12.0, -30.0);
    l[4] = make_line('0', 4.0, 75.0, 0.66, 0.03);
    l[5] = make_line('4', 2.5, 50.0, 0.8);
    l[6] = make_lumped('C', 'S', 330.0);
    l[7] = make_lumped('L', 'P', 1.8);
    l[8] = make_line('0', 6.0, 50.0, 0.8, 0.01);
    return l;
}

// The same ladder begun with a series L and a shunt C that the auto-tuner can match.
inline std::array<Element, kElementSlots> tuned_ladder() {
    std::array<Element, kElementSlots> l = mixed_ladder();
    l[1] = testing::make_lumped('L', 'S', 0.22);
    l[2] = testing::make_lumped('C', 'P', 450.0);
    return l;
}

// The ladder with a loss on each inductor and capacitor, each law among them: constant Q,
// then constant R and skin effect for inductors in turn, constant ESR for capacitors.
inline std::array<Element, kElementSlots> lossy(std::array<Element, kElementSlots> l) {
    int inductors = 0, capacitors = 0;
    for (Element& e : l) {
        if (e.type == ElementType::l) {
            constexpr LossLaw kLaws[] = {LossLaw::constant_q, LossLaw::constant_r, LossLaw::skin};
            e.loss_law = kLaws[inductors++ % 3];
        } else if (e.type == ElementType::c) {
            e.loss_law = capacitors++ % 2 == 0 ? LossLaw::constant_q : LossLaw::constant_esr;
        } else {
            continue;
        }
        e.q0 = 80.0;
        e.q0_f0_mhz = 10.0;
    }
    return l;
}

}  // namespace kalvero::bench_networks
