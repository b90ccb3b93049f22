#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/complex.h"
#include "rf/element.h"

// Every matching network of the classic families for one load and one target at one
// frequency: pure arithmetic on impedances in ohm, answered as ladders of elements in the
// element editor's units (µH, pF, metre) from the load outwards.
namespace kalvero::synthesis {

enum class Family { l, pi, t, stub, double_stub };

[[nodiscard]] std::string_view family_name(Family f);  // "L", "Pi", "T", "stub", "double_stub"

struct MatchRequest {
    Complex load_ohm{};    // the start impedance at fo
    Complex target_ohm{};  // what the network's input must show
    double z0_ohm = 50.0;  // the chart's reference, and the impedance of lines and stubs
    double fo_mhz = 1.0;
    double light_speed_m_per_us = kDefaultLightSpeed;
    // The loaded Q of the Pi and T networks; none: the least possible one.
    std::optional<double> loaded_q;
    // Real parts: the Q0 of every inductor and of every capacitor of the solutions, constant
    // Q with f0 at fo; none: lossless. The solutions are solved for them and still land on the
    // target (where a lossy L section can reach it).
    std::optional<double> inductor_q0;
    std::optional<double> capacitor_q0;
};

struct Solution {
    Family family = Family::l;
    std::vector<Element> elements;  // element 1 (at the load) first
};

struct MatchResult {
    std::vector<Solution> solutions;  // by family in the order of the enumeration
    // The least loaded Q of a Pi and of a T network between these two ends, and the one used.
    double least_pi_q = 0.0;
    double least_t_q = 0.0;
    double loaded_q = 0.0;
    bool pi_below_least = false;  // a loaded Q was asked and is below the Pi's least
    bool t_below_least = false;
    // The load lies in the region that stubs spaced an eighth of a wavelength, the first at
    // the load, cannot match.
    bool double_stub_forbidden = false;
};

// Why a request has no solutions at all, or none when it can be designed.
enum class MatchRefusal { none, load_not_passive, target_not_passive, load_is_target, bad_values };
[[nodiscard]] MatchRefusal check_request(const MatchRequest& r);

// Every solution of every family that exists, each landing on the target at fo. Empty when
// check_request refuses the request.
[[nodiscard]] MatchResult design_matches(const MatchRequest& r);

// The largest Q = |X| / R over the nodes the elements make (node 1 to the network's end),
// from the load at fo; infinite where a node has no resistance.
[[nodiscard]] double largest_node_q(const std::vector<Element>& elements, const MatchRequest& r);

// The width in MHz of the band around fo where the network's input, from the load held at
// its fo value, shows an SWR below 2 against the target (power-wave reflection
// (Z - Zt) / (Z + Zt*), the usual Γ when the target is Z0); none when the SWR at fo is not
// below 2. Edges found to 1e-6 of fo, searched out to 0 and 10 fo.
[[nodiscard]] std::optional<double> swr2_bandwidth_mhz(const std::vector<Element>& elements,
                                                       const MatchRequest& r);

}  // namespace kalvero::synthesis
