#pragma once

// A network and its start as the band optimiser takes them, shared by ctrl-B and
// `kalvero match`.
#include <array>
#include <optional>

#include "entry/entry_state.h"
#include "network/network_state.h"
#include "synthesis/band_match.h"

namespace kalvero {

// The network's elements over the band's points, node 0 at each point as the start gives it
// there (one Γ for a start that stays where it is when fo changes); the elements marked in
// `excluded` (slots 1..8) keep their values.
[[nodiscard]] synthesis::BandRequest band_request(const NetworkState& net, const StartState& st,
                                                  double f1_mhz, double f2_mhz, int points,
                                                  const std::array<bool, 9>& excluded = {});

// The start as a load for the Bode-Fano limit: R with C or L in series or in parallel as the
// start was typed, the load's impedance about the band's centre for a measured start, fixed
// for a start that does not follow fo.
[[nodiscard]] synthesis::BandLoad band_load(const NetworkState& net, const StartState& st,
                                            double f1_mhz, double f2_mhz);

// The limit for the network's start over [f1, f2]; none where there is none to show.
[[nodiscard]] std::optional<synthesis::BandLimit> band_limit(const NetworkState& net,
                                                             const StartState& st, double f1_mhz,
                                                             double f2_mhz);

// Whether any element of the ladder has a loss: then loss can lower |Γ| below the limit.
[[nodiscard]] bool band_has_lossy_parts(const NetworkState& net);

}  // namespace kalvero
