#include "network/recompute.h"
#include "frame/state.h"

namespace kalvero {

void recompute_network(State&) {}

}  // namespace kalvero
