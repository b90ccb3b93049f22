#pragma once

namespace kalvero {

struct State;

// "T": the first press fixes the centre at the read-out point, the second draws the circle
// through the read-out point of that moment.
void circle_command(State& s);
// "t": the dots of the last circle, by exclusive-or (a second press puts them back).
void delete_last_circle(State& s);

}  // namespace kalvero
