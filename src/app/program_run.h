#pragma once

namespace kalvero {

struct State;

// Runs the program until it ends: a confirmed quit, or the front end's ProgramExit. False,
// after saying why on the standard error, when it ended by an unexpected fault.
[[nodiscard]] bool run_to_end(State& s);

}  // namespace kalvero
