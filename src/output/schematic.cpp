#include "output/schematic.h"
#include "frame/state.h"

namespace kalvero {

void schematic_view(State&) {}
void line_connection_legend(State&) {}
void close_line_connection_legend(State&) {}

}  // namespace kalvero
