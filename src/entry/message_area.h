#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"

namespace kalvero {

struct State;

// The numeric line editor at (row, column) up to entry.field_end_column. Blocks until
// Enter; sets entry.field_text and entry.field_value and returns the value.
double read_number_field(State& s, int row, int column);

// A line of text typed at (row, column) in a field `width` cells wide: printable characters,
// Backspace, Enter takes the text, Esc gives nullopt. A text longer than the field scrolls,
// its end staying in view; at most `max_length` characters are taken.
// `text` in `width` cells (0 or more): its end when it is longer (a file name's last part says
// most), blanks after it when shorter.
[[nodiscard]] std::string fitted(std::string_view text, int width);

std::optional<std::string> read_text_field(State& s, int row, int column, int width,
                                           std::size_t max_length);

// Blocking wait for one key (any key, extended keys included); returns it.
std::string wait_for_key(State& s);

void clear_message_area(State& s);
void save_message_area(State& s);
void restore_message_area(State& s);
// Prints the question at the current text position, waits for one key, echoes it right
// after the question (or at `echo_at` = {column, row}), pauses one second, returns the key.
std::string ask_one_key(State& s, std::string_view question,
                        std::optional<Point> echo_at = std::nullopt);
// The yes/no prompt; returns the key pressed or "" when none came in time.
std::string confirm_prompt(State& s);
void show_buffer_full(State& s);
void clear_status_cell(State& s);

// A notice in the message area that stays until something prints there: the caption at row
// 22, column 60, and up to two lines below it, each padded to 19 columns. A failure beeps and
// shows its caption in light red.
enum class Notice { done, failed };
void show_notice(State& s, Notice kind, std::string_view caption,
                 std::initializer_list<std::string_view> lines);

}  // namespace kalvero
