#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kalvero {

struct State;

// Ctrl-A's two-port for the state dump: null before a file is taken; else its file, the
// figures at the current fo and Z0 (K, mu, mu', |Delta|, the conjugate match or null) and the
// four circles, each wanted or not and as drawn (centre and radius while shown).
[[nodiscard]] nlohmann::json amplifier_json(const State& s);

}  // namespace kalvero
