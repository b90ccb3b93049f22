#include "network/reference_entry.h"
#include "frame/state.h"

namespace kalvero {

void enter_z0(State&) {}
void enter_fo(State&) {}
void refresh_after_fo_change(State&) {}

}  // namespace kalvero
