/*
 * Keyboard input and notices in the text rows at the bottom right, all of it blocking: each prompt
 * polls the platform in its own loop until a key settles it. The two line editors share one
 * blinking cursor, which prints at the painter's current text position, so they locate before
 * every blink step. Number prompts wrap the numeric editor in a loop that applies the range rule.
 * Results go back as return values, and the numeric editor also leaves its text and value in the
 * entry state. The yes/no prompt brings back the pixels it covered from a single image kept there,
 * so saves do not nest.
 */
#include "entry/message_area.h"

#include <algorithm>
#include <optional>
#include <string>

#include "chart/chart_area.h"
#include "common/numbers.h"
#include "platform/api/keys.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr char kBlock = '\xFE';  // a small filled square
// The message area is cleared two cells beyond its lines, to the screen's right edge.
constexpr int kClearedWidth = 21;
constexpr int kExitPromptRow = 24, kExitPromptColumn = 15;  // under a page over the chart
constexpr std::int64_t kConfirmPhaseMs = 500;               // one blink phase of the yes/no prompt

// The field's cursor block: light red, then yellow, in two equal phases. Counted in polls
// (150 each), or by the platform clock when the front end blinks by time.
class Blinker {
  public:
    // The way of counting is chosen once here and holds for the whole life of the field.
    explicit Blinker(State& s) : s_(s), by_time_(s.platform.blinks_by_time()) { restart(); }

    // Starts again with the light-red phase, drawn at the next step.
    void restart() {
        count_ = 0;
        // -1 equals neither phase, so the next timed step prints; a count of 0 does the same for
        // the polled way.
        phase_ = -1;
        if (by_time_) start_ms_ = s_.platform.now_ms();
    }

    // One blink step at the current text position.
    void step() {
        // Printing moves the text position on, and happens only when the phase changes, so callers
        // must locate again before printing anything else.
        Painter& p = s_.painter;
        if (by_time_) {
            // A clock that steps back counts as no time passed, which keeps the phase at 0 or 1.
            const std::int64_t elapsed =
                std::max<std::int64_t>(0, s_.platform.now_ms() - start_ms_);
            // 600 ms after the start, 600 / 250 gives 2, an even number, so the block is light red
            // again.
            const int phase = static_cast<int>((elapsed / kPhaseMs) % 2);
            if (phase != phase_) {
                p.print(std::string_view(&kBlock, 1), phase == 0 ? kLightRed : kYellow);
                phase_ = phase;
            }
            // Asks to be woken at the next phase edge: at 600 ms that is start + 750.
            s_.platform.wake_by(start_ms_ + (elapsed / kPhaseMs + 1) * kPhaseMs);
        } else {
            // Steps 0 and 150 print, the others only count; step 300 becomes step 0 of the next
            // cycle.
            if (count_ == 300) count_ = 0;
            if (count_ == 0 || count_ == 150) {
                p.print(std::string_view(&kBlock, 1), count_ == 0 ? kLightRed : kYellow);
            }
            ++count_;
        }
    }

  private:
    static constexpr std::int64_t kPhaseMs = 250;
    State& s_;
    bool by_time_;
    int count_ = 0;
    int phase_ = -1;
    std::int64_t start_ms_ = 0;
};

// Judges one character, not its place in the number, so "1-E." can be typed; making a value of it
// is left to read_number. There is no plus sign.
bool accepted_field_key(const std::string& key) {
    if (key.size() != 1) return false;
    const char c = key[0];
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'E' || c == 'e';
}

}  // namespace

double read_number_field(State& s, int row, int column) {
    EntryState& e = s.entry;
    Painter& p = s.painter;
    e.field_row = row;
    e.field_column = column;
    // The caller sets the end column beforehand. It is exclusive: with a field at 64 and an end of
    // 70, six characters fit, in columns 64 to 69.
    const int end_column = e.field_end_column;
    std::string buffer;
    // Throughout the loop cursor - column equals the length of the buffer; both change together.
    int cursor = column;

    Blinker blink(s);
    p.locate(row, column);
    blink.step();
    for (;;) {
        const std::string key = s.platform.poll_key();
        p.locate(row, cursor);
        blink.step();
        if (is_key(key, keys::kEnter)) break;
        if (key.empty()) continue;
        if (is_key(key, keys::kBackspace)) {
            // Right of the first column the buffer cannot be empty, so pop_back has a character to
            // remove.
            if (cursor > column) {
                --cursor;
                buffer.pop_back();
                p.locate(row, cursor);
                blink.restart();
                blink.step();  // the light-red block now covers the deleted character
                p.print(" ");  // and the block at its old place goes
            }
            continue;
        }
        if (!accepted_field_key(key)) continue;
        // The blink step may have printed the block and moved the position one cell on; without
        // this the character would land beside its cell.
        p.locate(row, cursor);
        // In a full field further characters are dropped silently, while Backspace and Enter still
        // work.
        if (cursor < end_column) {
            buffer.push_back(key[0]);
            ++cursor;
            p.print(key, kWhite);
        }
    }
    // Wipes the cursor block, which stands one cell after the last character.
    p.locate(row, cursor);
    p.print(" ");
    e.field_text = buffer;
    e.field_value = read_number(buffer);
    return e.field_value;
}

// Loops until a number passes the range rule, is clamped or cancels. With 1 to 10 allowed, a typed
// 12 brings the prompt back, or gives 10 under clamp_with_beep.
std::optional<double> ask_number(State& s, const NumberPrompt& prompt) {
    Painter& p = s.painter;
    const auto print_line = [&](int row, std::string_view text) {
        if (prompt.colour) {
            p.print_at(row, kMessageColumn, text, *prompt.colour);
        } else {
            p.print_at(row, kMessageColumn, text);
        }
    };
    const std::string blank_line(kMessageWidth, ' ');
    for (;;) {
        if (prompt.clears_area) clear_message_area(s);
        print_line(kMessageCaptionRow, prompt.caption);
        // Wipes the digits of the previous try, which the field editor does not clear by itself.
        print_line(kMessageFieldRow, blank_line);
        print_line(kMessageFieldRow, prompt.label);
        if (!prompt.hint.empty()) print_line(kMessageHintRow, prompt.hint);
        const double v = read_number_field(s, kMessageFieldRow, prompt.field_column());
        // Tested before the range, so a prompt whose low end is 1 can still be cancelled with 0.
        if (prompt.zero_cancels && v == 0.0) return std::nullopt;
        if (v >= prompt.low && v <= prompt.high &&
            (prompt.also_requires == nullptr || prompt.also_requires(v)))
            return v;
        switch (prompt.outside) {
            case OutsideRange::ask_again:
                // Leaves the switch only; the endless loop then shows the prompt again.
                break;
            case OutsideRange::beep_and_ask_again:
                s.platform.beep();
                break;
            case OutsideRange::clamp_with_beep:
                s.platform.beep();
                return std::clamp(v, prompt.low, prompt.high);
        }
    }
}

std::string fitted(std::string_view text, int width) {
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    // Drops characters from the front: "network.s2p" in 8 cells becomes "work.s2p".
    if (text.size() > w) text = text.substr(text.size() - w);
    return std::string(text) + std::string(w - text.size(), ' ');
}

// Unlike the numeric editor this one redraws the whole field after every edit, since a long text
// shifts under the cursor.
std::optional<std::string> read_text_field(State& s, int row, int column, int width,
                                           std::size_t max_length) {
    Painter& p = s.painter;
    std::string text;
    Blinker blink(s);
    int cursor = column;
    // The field shows the end of the text and the cursor block after it.
    const auto show = [&] {
        // The last cell is kept for the block: in a field of 10, a text of 12 characters shows its
        // last 9. Once Enter is pressed, all 10 cells show text.
        const int room = std::max(width - 1, 0);
        p.print_at(row, column, fitted(text, room) + " ", kWhite);
        cursor = column + std::min(static_cast<int>(text.size()), room);
        p.locate(row, cursor);
        // Restarting makes the block appear at its new place at once, not at the next phase
        // change.
        blink.restart();
        blink.step();
    };
    show();
    for (;;) {
        const std::string key = s.platform.poll_key();
        if (key.empty()) {
            p.locate(row, cursor);
            blink.step();
            continue;
        }
        if (is_key(key, keys::kEnter)) break;
        if (is_key(key, keys::kEsc)) {
            p.print_at(row, column, std::string(static_cast<std::size_t>(width), ' '));
            return std::nullopt;
        }
        if (is_key(key, keys::kBackspace)) {
            if (!text.empty()) text.pop_back();
        } else if (key.size() == 1 && key[0] >= ' ' && key[0] <= '~') {
            // At the limit the character is dropped and the field merely redrawn.
            if (text.size() < max_length) text.push_back(key[0]);
        } else {
            continue;
        }
        show();
    }
    // The text stays, without the cursor block.
    p.print_at(row, column, fitted(text, width), kWhite);
    // Enter on an empty field gives an empty string, which callers can tell from the nullopt of
    // Esc.
    return text;
}

std::string wait_for_key(State& s) {
    for (;;) {
        std::string key = s.platform.poll_key();
        if (!key.empty()) return key;
    }
}

void show_page_until_key(State& s, void (*draw)(State&)) {
    // Must come before draw, which paints over the chart.
    save_chart_area(s);
    draw(s);
    s.painter.print_at(kExitPromptRow, kExitPromptColumn, s.texts().txt_exit_prompt, kWhite);
    wait_for_key(s);
    restore_chart_area(s);
    s.painter.use_chart_viewport();
}

// Blanks the caption and field rows only; row 24 keeps its text. The text position ends at the
// start of the caption row, ready for a plain print.
void clear_message_area(State& s) {
    Painter& p = s.painter;
    const std::string blanks(kClearedWidth, ' ');
    p.print_at(kMessageCaptionRow, kMessageColumn, blanks);
    p.print_at(kMessageFieldRow, kMessageColumn, blanks);
    p.locate(kMessageCaptionRow, kMessageColumn);
}

// Both work in screen pixels and hand the caller's viewport back: the chart's, for every
// prompt that uses them.
void save_message_area(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    // There is one image for the whole program state, so a second save replaces the first.
    s.entry.message_area_image = s.painter.get_block(kMessageBox);
}

void restore_message_area(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    // Goes back to the same corner it was taken from; a save must have come first.
    s.painter.put_block(s.entry.message_area_image, kMessageBox.top_left());
}

std::string ask_one_key(State& s, std::string_view question, std::optional<Point> echo_at) {
    Painter& p = s.painter;
    p.print(question);
    std::string key = wait_for_key(s);
    // Only a printable character is echoed: control keys and extended keys leave no glyph.
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
        if (echo_at) p.locate(echo_at->y, echo_at->x);
        p.print(key);
    }
    s.platform.wait_seconds(1);
    return key;
}

// Hands back whatever key was pressed, without checking it for yes or no; the caller decides what
// counts as consent.
std::string confirm_prompt(State& s) {
    Painter& p = s.painter;
    save_message_area(s);
    clear_message_area(s);
    p.print_at(kMessageCaptionRow, kMessageColumn, s.texts().txt_confirm_prompt);
    const std::string blink_line = std::string(8, ' ') + kBlock + std::string(9, ' ');
    std::string key;
    // A phase is 1000 polls; where polls are paced by time (the window rests between idle
    // polls) it is a fixed time instead, so the prompt gives up after 100 s, not minutes.
    auto wait_a_while = [&] {
        if (s.platform.blinks_by_time()) {
            const std::int64_t end = s.platform.now_ms() + kConfirmPhaseMs;
            while (key.empty() && s.platform.now_ms() < end) {
                // Requested before each poll, so that a resting poll returns by the end of the
                // phase.
                s.platform.wake_by(end);
                key = s.platform.poll_key();
            }
            return;
        }
        for (int poll = 0; poll < 1000 && key.empty(); ++poll) key = s.platform.poll_key();
    };
    for (int cycle = 0; cycle < 100 && key.empty(); ++cycle) {
        p.print_at(kMessageFieldRow, kMessageColumn, blink_line, kYellow);
        wait_a_while();
        // A key in the yellow half skips the light-red half.
        if (!key.empty()) break;
        p.print_at(kMessageFieldRow, kMessageColumn, blink_line, kLightRed);
        wait_a_while();
    }
    // Reached both after a key and after the time ran out, so the covered text comes back either
    // way.
    restore_message_area(s);
    return key;
}

// The text stays after the two seconds; clearing it is up to the caller.
void show_buffer_full(State& s) {
    Painter& p = s.painter;
    s.platform.beep();
    p.print_at(kMessageFieldRow, kMessageColumn, s.texts().txt_buffer_full, kLightRed);
    s.platform.wait_seconds(2);
}

void clear_status_cell(State& s) { s.painter.print_at(kStatusRow, kStatusCellColumn, " "); }

void show_notice(State& s, Notice kind, std::string_view caption,
                 std::initializer_list<std::string_view> lines) {
    constexpr auto kWidth = static_cast<std::size_t>(kMessageWidth);
    const auto padded = [](std::string_view text) {
        // Cuts a long line at its end and keeps the beginning, the opposite of fitted.
        std::string line(text.substr(0, kWidth));
        line.resize(kWidth, ' ');
        return line;
    };
    if (kind == Notice::failed) s.platform.beep();
    Painter& p = s.painter;
    p.print_at(kMessageCaptionRow, kMessageColumn, padded(caption),
               kind == Notice::failed ? kLightRed : kWhite);
    int row = kMessageFieldRow;
    for (const std::string_view line : lines) {
        if (row > kMessageHintRow) break;
        p.print_at(row++, kMessageColumn, padded(line), kWhite);
    }
    // Blanks the rows not given: with one line, row 23 holds it and row 24 is wiped of any older
    // text.
    for (; row <= kMessageHintRow; ++row) p.print_at(row, kMessageColumn, padded(""), kWhite);
}

}  // namespace kalvero
