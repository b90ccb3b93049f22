#pragma once

namespace kalvero {

struct State;

// ctrl-Q: asks Q0, its reference frequency f0 (Enter takes fo) and the loss law for the L or C
// element under the read-out marker, then draws the network again. Enter on an empty Q0 makes
// the element lossless; Esc at the law leaves it as it was. Under the marker no L or C: a beep
// and a notice, nothing else changes.
void enter_element_loss(State& s);

}  // namespace kalvero
