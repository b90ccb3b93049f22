#pragma once

namespace kalvero {

struct State;

void enter_z0(State& s);
void enter_fo(State& s);
void refresh_after_fo_change(State& s);
// The working frequency at row 2, column 60: "#######.####" and " MHz".
void show_fo(State& s);

}  // namespace kalvero
