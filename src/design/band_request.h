#pragma once

// A network and its start as the band optimiser takes them, shared by ctrl-B and
// `kalvero match`.
#include <array>
#include <optional>
#include <vector>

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

// The points of the band a limit is held against: it holds for the whole band, not for a few
// points of it, which a ladder can match far better.
inline constexpr int kLimitCheckPoints = 1001;

// The worst |Γ| to show for `elements` on the network's start: `worst_at_points`, the worst
// over the band's points, but where that is below an exact limit and no part has loss (the
// points too few to see the band between them), the worst over kLimitCheckPoints points of
// the band, which the limit holds for.
[[nodiscard]] double shown_worst_gamma(const NetworkState& net, const StartState& st, double f1_mhz,
                                       double f2_mhz, const std::vector<Element>& elements,
                                       double worst_at_points,
                                       const std::optional<synthesis::BandLimit>& limit);

// For an empty network: the `count` best ladders synthesis::search_ladders finds over the
// request's band, each worst |Γ| after as shown_worst_gamma gives it, the best first. Empty
// when the bare start shows SWR < 2 over the band already.
[[nodiscard]] std::vector<synthesis::LadderMatch> shown_ladders(
    const NetworkState& net, const StartState& st, double f1_mhz, double f2_mhz,
    const synthesis::BandRequest& r, int count, const std::optional<synthesis::BandLimit>& limit,
    const synthesis::BandProgressCallback& progress = {});

// The result for a bare start that shows SWR < 2 over [f1, f2] already: left alone, its
// worst |Γ| before and after, SWR < 2 over the whole band.
[[nodiscard]] synthesis::BandResult bare_start_result(const synthesis::BandRequest& r,
                                                      double f1_mhz, double f2_mhz);

// Whether any element of the ladder has a loss: then loss can lower |Γ| below the limit.
[[nodiscard]] bool band_has_lossy_parts(const NetworkState& net);
[[nodiscard]] bool has_lossy_parts(const std::vector<Element>& elements);

}  // namespace kalvero
