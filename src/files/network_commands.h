#pragma once

namespace kalvero {

struct State;

// ctrl-S and ctrl-R: the working state to and from a numbered network file.
void save_network(State& s);
void load_network(State& s);

}  // namespace kalvero
