#pragma once

namespace kalvero {

struct State;

// "Y": a light-green dot by exclusive-or at the mark position; nothing is stored.
void mark_point(State& s);
// "^": the dots of the last sweep or Monte Carlo run toggled again (a second press redraws).
void erase_marks(State& s);

enum class MarkBuffer { room_left, full };
// After a recompute: stores and marks the network's end point when its pixel is bright
// (colour bit 3 set); reports `full` when this filled the store.
[[nodiscard]] MarkBuffer record_end_point(State& s);

}  // namespace kalvero
