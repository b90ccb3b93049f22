#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_state.h"
#include "synthesis/matching.h"

namespace kalvero {

struct State;

// The design list's rows are this many text columns wide.
inline constexpr int kDesignRowWidth = 55;

// One row of the design list: a solution, or a line saying why a family has none.
struct DesignRow {
    std::optional<synthesis::Solution> solution;
    std::string text;    // as listed, kDesignRowWidth columns
    std::string detail;  // under the list while the row is chosen
};

// Every row for one request ('E' or 'I' texts), by family, then by the band where the SWR is
// below 2, widest first; each row's node Q and band computed over its solution.
[[nodiscard]] std::vector<DesignRow> design_rows(const synthesis::MatchRequest& r, char language);

// The least loaded Q at which a Pi and a T network both exist, rounded up to three
// significant digits.
[[nodiscard]] double default_loaded_q(const synthesis::MatchRequest& r);

// ctrl-D: the matching networks from the start at fo to the chart centre, or to the point
// under the cursor once it has left its home, listed over the chart; Enter takes one.
void design_command(State& s);
// The network as ctrl-U compares and brings it back.
[[nodiscard]] DesignState::Network design_snapshot(const State& s);

// ctrl-U: the network a design (ctrl-D, ctrl-B) replaced, while nothing has changed since.
void undo_design(State& s);

}  // namespace kalvero
