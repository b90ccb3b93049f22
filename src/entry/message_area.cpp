#include "entry/message_area.h"
#include "frame/state.h"

namespace kalvero {

double read_number_field(State&, int, int) { return 0.0; }
std::string wait_for_key(State&) { return {}; }
void clear_message_area(State&) {}
void save_message_area(State&) {}
void restore_message_area(State&) {}
std::string ask_one_key(State&, std::string_view, std::optional<Point>) { return {}; }
std::string confirm_prompt(State&) { return {}; }
void show_buffer_full(State&) {}
void clear_status_cell(State&) {}

}  // namespace kalvero
