/*
 * Runs the element table beside the chart: it draws the lines, asks for a new or replacement
 * element, steps the read-outs along the nodes and marks the elements the auto-tuner leaves alone.
 * These share net.readout_row, the table line that holds the "*": 1 for the first element, 9 for
 * the start/cursor line. An edit gathers its answers first, then writes the element, redraws its
 * line and recomputes from it. readout_at_element tells whether the read-outs show a node or the
 * cursor.
 */
#include "entry/element_list.h"

#include <algorithm>
#include <array>
#include <string>

#include "chart/chart.h"
#include "chart/readouts.h"
#include "common/numbers.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "output/schematic.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr int kCursorLine = 9;  // readout_row of the start/cursor line, text row 21
constexpr int kMarkerColumn = 80;
constexpr int kExclusionColumn = 78;
constexpr int kLossMarkColumn = 79;  // "q" beside an element with a loss
constexpr int kKeyLegendColumn = 73;

// The questions of the element editor: a field after a blank cell, and the key of a
// one-key question echoed after its text.
constexpr int kEditFieldColumn = 63;
constexpr int kTypeEchoColumn = 80, kConnectionEchoColumn = 77;
constexpr int kLineConnectionColumn = 62, kLineConnectionKeyColumn = 78;

// The "U" box's two rows and the columns of its values.
constexpr int kParameterHeadingRow = 22, kParameterRow = 23;
// Values stand 11 columns apart (5, 16, 27, 38). The heading string in show_element_parameters is
// spaced by hand to match, so moving a column here means respacing it there.
constexpr int kParameterTypeColumn = 2, kParameterValueColumn = 5, kParameterLossColumn = 16,
              kParameterVelocityColumn = 27, kParameterReactanceColumn = 38;

constexpr std::array<const char*, 8> kKeyLegend{" A-Z", " S-X", " D-C", " F-V",
                                                " G-B", " H-N", " J-M", " K-,"};

// The "U" box, in chart-viewport pixels.
constexpr Rect kParameterBox{5, 291, 385, 322};

void print_at(State& s, int row, int column, const std::string& text) {
    s.painter.print_at(row, column, text, kWhite);
}

int text_row_of(int readout_row) { return kTableHeaderRow + readout_row; }

bool is_element_line(const State& s, int row) {
    return row >= 1 && row <= s.net.element_count && row <= kMaxElements;
}

// The field at row 23, column 63, under a caption at row 22 and a blank at column 62.
void ask_field(State& s, const std::string& caption) {
    // The answer comes back in s.entry: field_text tells an empty field from a typed 0,
    // field_value holds the number.
    s.painter.locate(kMessageCaptionRow, kMessageColumn);
    s.painter.print(caption);
    print_at(s, kMessageFieldRow, kEditFieldColumn - 1, " ");
    read_number_field(s, kMessageFieldRow, kEditFieldColumn);
}

struct LineParameters {
    double zline = 0.0;
    double velocity_factor = 0.0;
    double loss_db_per_m = 0.0;
    Connection conn = Connection::cascade;
};

// Asks impedance, velocity factor, attenuation and connection in turn. An empty impedance or
// velocity factor starts again from the impedance, so a 50 typed before an empty velocity factor
// must be typed again.
LineParameters ask_line_parameters(State& s) {
    const TextTable& t = s.texts();
    LineParameters p;
    for (;;) {
        ask_field(s, t.txt_line_impedance_caption);
        if (s.entry.field_text.empty()) {
            clear_message_area(s);
            continue;
        }
        p.zline = s.entry.field_value;
        clear_message_area(s);
        ask_field(s, t.txt_speed_factor_caption);
        if (s.entry.field_text.empty()) {
            clear_message_area(s);
            continue;
        }
        p.velocity_factor = s.entry.field_value;
        break;
    }
    clear_message_area(s);
    ask_field(s, t.txt_attenuation_caption);
    p.loss_db_per_m = s.entry.field_value;  // an empty field reads as 0
    for (;;) {
        line_connection_legend(s);
        // The text ends in two blanks, and the echo column 78 is the first of them, so printing it
        // again after a wrong key also erases that key.
        print_at(s, kMessageFieldRow, kLineConnectionColumn, "Conn.(0 1 2 3 4)  ");
        const std::string key = wait_for_key(s);
        print_at(s, kMessageFieldRow, kLineConnectionKeyColumn, key);
        s.platform.wait_seconds(1);
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '4') {
            // The enumerators carry the character codes, so '3' is cast as it stands, not as the
            // number 3.
            p.conn = static_cast<Connection>(key[0]);
            break;
        }
        s.platform.beep();
    }
    close_line_connection_legend(s);
    return p;
}

void finish_edit(State& s) {
    if (s.entry.message_area_restore_enabled) restore_message_area(s);
    s.painter.use_chart_viewport();
}

}  // namespace

void draw_key_legend(State& s) {
    for (int i = 0; i < kMaxElements; ++i)
        print_at(s, text_row_of(i + 1), kKeyLegendColumn, kKeyLegend[i]);
    s.painter.print_at(text_row_of(kCursorLine), kTableColumn,
                       std::string("start\xAA    cursor\xC4"), kYellow);
    print_at(s, text_row_of(kCursorLine), kMarkerColumn, "*");
    s.net.readout_row = kCursorLine;
}

void show_element_line(State& s, int slot, ElementField which) {
    if (slot < 1 || slot > kMaxElements) return;
    const Element& e = s.net.element(slot);
    // The mark first: the text position stays after the line, where it has always been left.
    print_at(s, text_row_of(slot), kLossMarkColumn, is_lossy(e) ? "q" : " ");
    // The table shows single precision; a 9 in the fifth, else the fourth, character of the
    // text is shown slightly lower so that the rounded mantissa does not jump up.
    const float number = static_cast<float>(field(e, which));
    const std::string plain = plain_number_text_single(number);
    double shown = number;
    // 4.999 meets the test: 0.999 * 4.999 = 4.994, which two decimals show as 4.99 and not 5.00.
    // Only the table's text is changed; the element keeps its value.
    if ((plain.size() > 4 && plain[4] == '9') || (plain.size() > 3 && plain[3] == '9'))
        shown = 0.999 * static_cast<double>(number);
    std::string line;
    line += code(e.type);
    line += ' ';
    line += format_picture(shown, "+#.##^^^^");
    line += ' ';
    line += code(e.conn);
    line += ' ';
    print_at(s, text_row_of(slot), kTableColumn, line);
}

void move_readout_to_cursor(State& s) {
    // At the cursor line already the blank would be printed over at once: the "*" alone gives
    // the same cell.
    if (s.net.readout_row != kCursorLine)
        print_at(s, text_row_of(s.net.readout_row), kMarkerColumn, " ");
    s.net.readout_row = kCursorLine;
    // The start/cursor line is no element: the flag must not say the read-outs show one.
    s.net.readout_at_element = false;
    print_at(s, text_row_of(kCursorLine), kMarkerColumn, "*");
}

void return_readouts_to_cursor(State& s) {
    if (!s.net.readout_at_element) return;
    // select_readout_row blanks the marker of the row it starts from, and the next line changes
    // that row, so the true one is blanked here.
    print_at(s, text_row_of(s.net.readout_row), kMarkerColumn, " ");
    // One step on from kMaxElements is past any element, so the selection goes to the cursor line
    // whatever the element count.
    s.net.readout_row = kMaxElements;
    select_readout_row(s);
}

void edit_element(State& s) {
    NetworkState& net = s.net;
    if (!net.start_set()) {
        s.platform.beep();
        return;
    }
    const bool replacing = is_element_line(s, net.readout_row);
    if (!replacing && net.element_count >= kMaxElements) {
        s.platform.beep();
        return;
    }
    save_message_area(s);
    if (net.element_count >= 1) s.entry.message_area_restore_enabled = true;

    const TextTable& t = s.texts();
    clear_message_area(s);
    s.painter.locate(kMessageCaptionRow, kMessageColumn);
    const std::string type_key =
        ask_one_key(s, "Comp.type(Z-L-C-T-M)", Point{kTypeEchoColumn, kMessageCaptionRow});
    // The key's character code is the enumerator's value, so the cast can give a type that does
    // not exist; is_named turns it down. An empty or longer key string gives none.
    const ElementType type =
        type_key.size() == 1 ? static_cast<ElementType>(type_key[0]) : ElementType::none;
    if (!is_named(type)) {
        s.platform.beep();
        finish_edit(s);
        return;
    }

    clear_message_area(s);
    ask_field(s, t.txt_value_caption);
    if (s.entry.field_text.empty()) {
        clear_message_area(s);
        print_at(s, kMessageFieldRow, kEditFieldColumn - 1, std::string(kMessageWidth, ' '));
        finish_edit(s);
        return;
    }
    const double value = s.entry.field_value;

    Connection conn = Connection::blank;
    double reactance = 0.0;
    LineParameters line;
    // A key other than S or P asks again, and for a Z the reactance too. Lines and transformers
    // leave the loop without that question.
    for (;;) {
        clear_message_area(s);
        if (type == ElementType::line) {
            line = ask_line_parameters(s);
            conn = line.conn;
            break;
        }
        if (type == ElementType::transformer) {
            conn = Connection::blank;
            break;
        }
        if (type == ElementType::z) {
            ask_field(s, t.txt_reactance_caption);
            reactance = s.entry.field_value;  // an empty field means X = 0
            clear_message_area(s);
        }
        s.painter.locate(kMessageCaptionRow, kMessageColumn);
        const std::string key =
            ask_one_key(s, "Conn. (Ser.-Para)", Point{kConnectionEchoColumn, kMessageCaptionRow});
        if (key == "S" || key == "P") {
            conn = static_cast<Connection>(key[0]);
            clear_message_area(s);
            break;
        }
        s.platform.beep();
    }

    const int k = replacing ? net.readout_row : ++net.element_count;
    Element& e = net.element(k);
    // A new element, or a part of another type, is another part: the loss of what the slot
    // held before (a replaced element, or one left in the slot by a new network) is not its.
    if (!replacing || e.type != type) {
        e.q0 = 0.0;
        e.q0_f0_mhz = 0.0;
        e.loss_law = LossLaw::lossless;
    }
    e.type = type;
    e.value = value;
    e.conn = conn;
    // x_or_zline is the reactance of a Z and the impedance of a line; for other types it keeps its
    // old content, which show_element_parameters does not print.
    if (type == ElementType::z) e.x_or_zline = reactance;
    if (type == ElementType::line) {
        e.x_or_zline = line.zline;
        e.velocity_factor = line.velocity_factor;
        e.loss_db_per_m = line.loss_db_per_m;
    }
    show_element_line(s, k, ElementField::value);
    move_readout_to_cursor(s);

    recompute_from_element(s, k);
    finish_edit(s);
}

// Steps the marker down one line and round. With three elements the order is 1, 2, 3, 9, 1: from 3
// the step to 4 passes the count and goes to 9, and from 9 the step to 10 wraps to 1. An empty
// network turns that 1 back into 9.
void select_readout_row(State& s) {
    NetworkState& net = s.net;
    clear_status_cell(s);
    print_at(s, text_row_of(net.readout_row), kMarkerColumn, " ");
    ++net.readout_row;
    if (net.readout_row > kCursorLine) net.readout_row = 1;
    if (net.readout_row > net.element_count) net.readout_row = kCursorLine;
    if (net.readout_row < 1) net.readout_row = kCursorLine;
    if (net.readout_row == kCursorLine) update_cursor_readout(s);
    print_at(s, text_row_of(net.readout_row), kMarkerColumn, "*");
    if (net.readout_row == kCursorLine) {
        net.readout_at_element = false;
        return;
    }
    net.readout_gamma = net.node_gamma(net.readout_row);
    compute_readouts(s);
    net.readout_at_element = true;
}

// The cursor line lies past the last slot, so there this does nothing. The flags are indexed by
// slot number, from 1.
void toggle_autotune_exclusion(State& s) {
    const int row = s.net.readout_row;
    if (row < 1 || row > kMaxElements) return;
    bool& excluded = s.analysis.autotune.excluded[static_cast<std::size_t>(row)];
    excluded = !excluded;
    s.painter.print_at(text_row_of(row), kExclusionColumn, excluded ? "X" : " ", kLightRed);
    // Counting afresh keeps excluded_count equal to the number of flags set, even if something
    // else changed the array.
    int count = 0;
    for (int slot = 1; slot <= kMaxElements; ++slot)
        if (s.analysis.autotune.excluded[static_cast<std::size_t>(slot)]) ++count;
    s.analysis.autotune.excluded_count = count;
}

void show_exclusion_marks(State& s) {
    for (int slot = 1; slot <= std::clamp(s.net.element_count, 0, kMaxElements); ++slot)
        if (s.analysis.autotune.excluded[static_cast<std::size_t>(slot)])
            s.painter.print_at(text_row_of(slot), kExclusionColumn, "X", kLightRed);
}

void show_element_parameters(State& s) {
    const int row = s.net.readout_row;
    if (row < 0 || row >= kElementSlots) return;
    const Element& e = s.net.element(row);
    {
        Painter::Guard guard(s.painter);
        s.painter.use_chart_viewport();
        // The pixels are saved before the box is drawn over them and put back after a key, so the
        // order matters.
        s.entry.element_parameter_box = s.painter.get_block(kParameterBox);
        s.painter.box(kParameterBox, kYellow);
    }
    print_at(s, kParameterHeadingRow, kParameterTypeColumn,
             "elem   val" + std::string(8, ' ') + "\xE0" + std::string(10, ' ') + "v" +
                 std::string(8, ' ') + "Zt/X");
    print_at(s, kParameterRow, kParameterTypeColumn, std::string(" ") + code(e.type));
    print_at(s, kParameterRow, kParameterValueColumn, parameter_text(e.value));
    if (e.type == ElementType::line || e.type == ElementType::z)
        print_at(s, kParameterRow, kParameterReactanceColumn, parameter_text(e.x_or_zline));
    if (e.type == ElementType::line) {
        print_at(s, kParameterRow, kParameterLossColumn, parameter_text(e.loss_db_per_m));
        print_at(s, kParameterRow, kParameterVelocityColumn, parameter_text(e.velocity_factor));
    }
    wait_for_key(s);
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    s.painter.put_block(s.entry.element_parameter_box, kParameterBox.top_left());
}

}  // namespace kalvero
