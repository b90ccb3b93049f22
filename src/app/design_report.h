#pragma once

// `kalvero design`: every matching network of the classic families for one load, as text or
// JSON, and each one as a network file the program loads.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "files/network_file.h"
#include "platform/api/output_result.h"
#include "synthesis/matching.h"

namespace kalvero {

struct FileNetwork;

// One solution with what the list shows of it.
struct DesignedMatch {
    synthesis::Solution solution;
    double max_q = 0.0;                   // the largest node Q, infinite at a lossless node
    std::optional<double> bandwidth_mhz;  // the band of SWR < 2 around fo; none: nowhere
};

struct Design {
    synthesis::MatchRequest request;
    synthesis::MatchResult result;  // its solutions are those of `matches`, unsorted
    std::vector<DesignedMatch> matches;
};

// The request of a command line without a network file: --load, --target (Z0 without it),
// --z0, --fo and --q, with the speed of light of the configuration.
[[nodiscard]] synthesis::MatchRequest design_request(const DesignArguments& a,
                                                     double light_speed_m_per_us);

// The request for the start of a network file at its fo (a start that follows fo or a
// Touchstone file taken there), with its Z0 and the file's speed of light; --target and
// --q as above. One line naming the file when its fo or its start cannot be used.
[[nodiscard]] std::variant<synthesis::MatchRequest, std::string> design_request(
    const FileNetwork& n, const DesignArguments& a);

// Why nothing can be designed for the request, in one line; none when it can be.
[[nodiscard]] std::optional<std::string> design_refusal(const synthesis::MatchRequest& r);

// Every solution with its largest node Q and SWR-2 bandwidth, sorted (sort_matches).
[[nodiscard]] Design make_design(const synthesis::MatchRequest& r);

// By family (L, Pi, T, stub, double_stub), then by bandwidth, the widest first and those
// without one last; solutions alike keep their order.
void sort_matches(std::vector<DesignedMatch>& matches);

// The list as text or JSON, every number in the fewest digits that read back to it; an
// infinity is "inf" (as text) or the string "inf" (JSON). As text, one item a line, a name
// and its values one blank apart:
//   fo_mhz F | z0_ohm Z | light_speed_m_per_us C | load_ohm R X | target_ohm R X
//   loaded_q Q | least_pi_q Q | least_t_q Q
//   solution N FAMILY max_q Q bandwidth_mhz B (B "none" when SWR < 2 nowhere)
//   element K TYPE CONN VALUE UNIT [z_line_ohm Z velocity_factor V wavelengths W]
//   note FAMILY: ... (no Pi or T for this Q; a double stub that cannot match the load)
// As JSON, one object with those scalars, load_ohm and target_ohm as [R, X],
// double_stub_cannot_match and solutions (family, elements, max_q, bandwidth_mhz).
[[nodiscard]] std::string design_report(const Design& d, EvalFormat format);

// One element as the list writes it: "element K TYPE CONN VALUE UNIT" with q0, f0_mhz and
// law for a lossy part, z_line_ohm, velocity_factor and wavelengths at fo for a line; as
// JSON, type, connection, value and those fields.
[[nodiscard]] std::string design_element_row(const Element& e, int k, double fo_mhz,
                                             double light_speed_m_per_us);
[[nodiscard]] nlohmann::ordered_json design_element_json(const Element& e, double fo_mhz,
                                                         double light_speed_m_per_us);

// The network file of one solution: a fixed R + jX start of the load, the elements from the
// load outwards, Z0 and fo.
[[nodiscard]] NetworkFileValues design_network_values(const synthesis::MatchRequest& r,
                                                      const synthesis::Solution& s);

// Every solution as DIR/N.kvz, N from 1 in the order of the list; the directory is made
// when it does not exist. Nothing is written when one of the files exists already, and a
// write that fails leaves none of them behind; the message is one line.
[[nodiscard]] OutputResult write_design_networks(const std::string& dir, const Design& d);

}  // namespace kalvero
