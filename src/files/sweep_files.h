#pragma once

namespace kalvero {

struct State;

// Ctrl-W: the last sweep's points as kalvero-NNN.csv and kalvero-NNN.s1p in the current
// directory, a number no file has yet; the message area names both files, or says why they
// were not written. Without a swept point it only beeps.
void write_sweep_files(State& s);

}  // namespace kalvero
