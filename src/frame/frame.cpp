#include "frame/frame.h"
#include "frame/state.h"

namespace kalvero {

void run_program(State&) {}
void start_up(State&) {}
void start_new_network(State&) {}
void main_loop_pass(State&) {}
void service_function_keys(State&) {}

}  // namespace kalvero
