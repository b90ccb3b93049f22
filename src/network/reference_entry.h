#pragma once

namespace kalvero {

struct State;

// The reference values at the top of the side panel: Z0 on row 1 and fo on row 2, each shown
// from column 60.
inline constexpr int kZ0Row = 1, kFoRow = 2, kReferenceColumn = 60;

void enter_z0(State& s);
void enter_fo(State& s);
void refresh_after_fo_change(State& s);
// The working frequency at row 2, column 60: "#######.####" and " MHz".
void show_fo(State& s);

}  // namespace kalvero
