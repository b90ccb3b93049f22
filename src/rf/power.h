#pragma once

#include <array>
#include <optional>
#include <span>

#include "common/complex.h"
#include "rf/element.h"
#include "rf/rf.h"

// Where the power goes in a ladder at one frequency: what reaches the load, what each element
// dissipates, and what the input reflects.
namespace kalvero::rf {

struct NetworkPower {
    // Power delivered to the load over power entering the network input; none when no power
    // enters (a reactive or open end).
    std::optional<double> efficiency;
    // Each element's dissipated part of the power entering the input (slots 1..count; slot 0
    // unused); all 0 when no power enters.
    std::array<double, kElementSlots> element_loss{};
    double mismatch_loss_db = 0.0;  // -10 log10(1 - |Γ|²) at the input; infinite at |Γ| >= 1
    // 10 log10 of the power into the load over the power available from a generator of Z0:
    // (1 - |Γ|²) x efficiency. None with the efficiency.
    std::optional<double> transducer_gain_db;
};

// -10 log10(1 - |Γ|²); infinite at |Γ| >= 1.
[[nodiscard]] double mismatch_loss_db(Complex gamma);
// 10 log10((1 - |Γ|²) x efficiency) for the input's Γ; none without an efficiency or where
// that product is not above 0.
[[nodiscard]] std::optional<double> transducer_gain_db(Complex gamma,
                                                       std::optional<double> efficiency);

// Elements 1..count of `elements` from node 0 at start_gamma, as ladder_end_gamma takes them:
// the voltage and current carried from the load to the input through each element's own
// series impedance, shunt admittance, line or transformer, the power at each node Re(V I*).
[[nodiscard]] NetworkPower network_power(std::span<const Element> elements, int count,
                                         Complex start_gamma, const Conditions& c);

// network_power's efficiency alone, to the same bits, without the rest.
[[nodiscard]] std::optional<double> network_efficiency(std::span<const Element> elements, int count,
                                                       Complex start_gamma, const Conditions& c);

}  // namespace kalvero::rf
