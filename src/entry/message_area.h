#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"

namespace kalvero {

struct State;

// The message area at the bottom right of the screen: three text rows from column 60, each
// line of a prompt or a notice 19 cells wide; on the screen, the box of pixels below.
inline constexpr int kMessageCaptionRow = 22;  // a prompt's caption, a notice's first line
inline constexpr int kMessageFieldRow = 23;    // a prompt's label and its field
inline constexpr int kMessageHintRow = 24;     // "press <ESC> to quit", a notice's last line
inline constexpr int kMessageColumn = 60;
inline constexpr int kMessageWidth = 19;
inline constexpr Rect kMessageBox{472, 294, 639, 322};

// The status line below it, on the screen's last row from column 61; column 60 of that row
// is a cell of its own that a command may leave a mark in.
inline constexpr int kStatusRow = 25;
inline constexpr int kStatusLineColumn = 61;
inline constexpr int kStatusCellColumn = 60;

// What a number outside a prompt's range does.
enum class OutsideRange {
    ask_again,           // the whole prompt comes again, silently
    beep_and_ask_again,  // a beep, then the whole prompt again
    clamp_with_beep,     // a beep, and the nearer end of the range is taken
};

// A number asked for in the message area. The caption goes on the caption row; the field row
// is blanked, the label printed at its start, and the number is typed right after the label.
struct NumberPrompt {
    std::string_view caption;
    std::string_view label;
    // Caption, blanks and label in this colour; without one, in the painter's drawing colour.
    std::optional<std::uint8_t> colour = std::nullopt;
    // A line printed on the hint row with the prompt (none when empty).
    std::string_view hint = {};
    // The area is cleared before the caption, each time the prompt is shown; a prompt of a
    // series leaves that to the command, which clears once before the first.
    bool clears_area = false;
    // The range rule: low to high, both ends included, and `also_requires` when it is given.
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool (*also_requires)(double) = nullptr;
    OutsideRange outside = OutsideRange::ask_again;
    // What cancels: 0, or an empty field, ends the prompt before the range rule is looked at.
    bool zero_cancels = false;

    // The first column of the field.
    [[nodiscard]] constexpr int field_column() const {
        return kMessageColumn + static_cast<int>(label.size());
    }
};

// Shows the prompt and reads its number by the rules above: the number taken, or nullopt when
// the prompt was cancelled. entry.field_text holds the text typed for the number taken.
std::optional<double> ask_number(State& s, const NumberPrompt& prompt);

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

// A page of text over the chart until a key: the chart area kept aside, `draw` writes the
// page, "press a key to exit" goes under it; at the key the chart area comes back and the
// painter has the chart's viewport.
void show_page_until_key(State& s, void (*draw)(State&));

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
