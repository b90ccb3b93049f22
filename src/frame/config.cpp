/*
 * These functions do nothing when called, so start_up goes on with the defaults Config{} gave it.
 */
#include "frame/config.h"
#include "frame/frame.h"
#include "frame/state.h"

namespace kalvero {

void parse_configuration(std::string_view, Config&) {}
void apply_configuration_limits(Config&) {}
void read_configuration(State&) {}
void settle_language(State&) {}
void set_key_repeat(State&, int) {}
void apply_layer_colours(State&) {}

}  // namespace kalvero
