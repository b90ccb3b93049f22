#include "files/network_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "amplifier/amplifier_command.h"
#include "chart/chart.h"
#include "chart/chart_area.h"
#include "chart/chart_geometry.h"
#include "common/numbers.h"
#include "entry/element_list.h"
#include "entry/measured_start.h"
#include "entry/message_area.h"
#include "files/network_file.h"
#include "network/network_reset.h"
#include "network/recompute.h"
#include "network/reference_entry.h"
#include "platform/files/replace_file.h"
#include "platform/graphics/colours.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr int kFileFieldEndColumn = 68;  // six characters, columns 62 to 67
constexpr double kFirstFileNumber = 1.0;
constexpr double kLastFileNumber = 999999.0;
constexpr int kNoticeSeconds = 3;
constexpr std::string_view kFileExtension = ".kvz";

// The input field's end column while a file prompt runs; put back by `restore`, or on the
// way out whatever ends the command.
class FileFieldEnd {
  public:
    explicit FileFieldEnd(State& s) : s_(s), kept_(s.entry.field_end_column) {
        s.entry.field_end_column = kFileFieldEndColumn;
    }
    ~FileFieldEnd() { restore(); }
    FileFieldEnd(const FileFieldEnd&) = delete;
    FileFieldEnd& operator=(const FileFieldEnd&) = delete;
    void restore() { s_.entry.field_end_column = kept_; }
    [[nodiscard]] int kept() const { return kept_; }

  private:
    State& s_;
    int kept_;
};

// The file-number prompt. The name of the file, or nullopt when the user cancelled with 0
// or an empty field. The message box is saved first; the caller puts it back.
std::optional<std::string> ask_file_name(State& s, const std::string& caption) {
    save_message_area(s);
    const std::optional<double> number = ask_number(s, {.caption = caption,
                                                        .label = "N=",
                                                        .colour = kWhite,
                                                        .clears_area = true,
                                                        .low = kFirstFileNumber,
                                                        .high = kLastFileNumber,
                                                        .outside = OutsideRange::ask_again,
                                                        .zero_cancels = true});
    if (!number) return std::nullopt;
    // The text as typed: 7 and 007 are two files, and so are 1E3 and 1000.
    return s.config.network_directory + s.entry.field_text + std::string(kFileExtension);
}

// A notice in the message area for the time a user needs to read it, with a beep.
void show_file_notice(State& s, const std::string& text) {
    s.platform.beep();
    s.painter.print_at(kMessageCaptionRow, kMessageColumn, text, kWhite);
    s.platform.wait_seconds(kNoticeSeconds);
}

// The reset of a new network, before the file's values come in.
void reset_for_load(State& s) {
    reset_network_state(s);
    s.analysis.autotune.excluded.fill(false);
    s.analysis.autotune.excluded_count = 0;
}

// The empty chart screen with its side-panel headings.
void rebuild_empty_screen(State& s) {
    s.chart.cursor_x = kCursorHome.x;
    s.chart.cursor_y = kCursorHome.y;
    reset_chart_screen(s);
    s.painter.print_at(kTableHeaderRow, kTableColumn, s.texts().txt_table_header, kYellow);
    s.painter.print_at(kStatusRow, kStatusLineColumn, s.texts().txt_status_line, kYellow);
    s.painter.set_colour(kWhite);
    draw_key_legend(s);
    update_cursor_readout(s);
}

// The start marker at node 0; a node whose pixel is off the screen or not a number draws
// nothing.
void draw_loaded_start_marker(State& s) {
    if (!s.net.nodes[0].locus_drawn) return;
    const std::optional<Point> at = gamma_to_pixel(s.net.node_gamma(0));
    if (!at) return;
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    put_sprite(s, s.chart.sprites.start_marker_box, {at->x - 1, at->y - 1}, DrawMode::exclusive_or);
}

void show_reference_values(State& s) {
    s.painter.print_at(kZ0Row, kReferenceColumn,
                       format_picture(s.net.z0_ohm, "#######.####") + " Ohm", kWhite);
    show_fo(s);
}

void clear_message_box(State& s) {
    s.painter.use_full_screen();
    s.painter.fill_box(kMessageBox, kBlack);
    s.painter.use_chart_viewport();
}

// The start values as the start entry left them in the message area.
void show_start_caption(State& s) {
    const StartState& st = s.start;
    Painter& p = s.painter;
    if (s.net.start_mode == StartMode::reflection) {
        p.print_at(kMessageCaptionRow, kMessageColumn,
                   "|r|= " + format_picture(st.start_shown_mag, "+#.####^^^^"), kWhite);
        p.print_at(kMessageFieldRow, kMessageColumn,
                   "phi= " + format_picture(st.start_shown_phase, "+###.##"), kWhite);
        return;
    }
    if (st.start_kind != 'I' && st.start_kind != 'A') return;
    const std::string first = st.start_kind == 'I' ? "  R= " : "  G= ";
    const std::string unit = st.start_unit == 0 ? std::string() : std::string(1, st.start_unit);
    p.print_at(kMessageCaptionRow, kMessageColumn,
               first + format_picture(st.start_shown_1, "+#.####^^^^"), kWhite);
    p.print_at(kMessageFieldRow, kMessageColumn,
               "  " + unit + "= " + format_picture(st.start_shown_2, "+#.####^^^^"), kWhite);
}

// A start saved from a Touchstone file (a fixed R + jX, and the keyword section naming the
// file) follows that file again when it can still be taken; otherwise the fixed start stays
// and row 24 says why.
void follow_measured_file_again(State& s, const KeywordSection& section,
                                const std::string& network_path) {
    // Without the network file's own path the name cannot be resolved.
    if (network_path.empty()) return;
    if (!s.net.start_set()) return;
    const std::optional<FollowedStart> followed =
        follow_saved_measured_start(s.net, s.start, section, network_path);
    if (!followed) return;
    if (followed->fault) return show_measured_file_lost(s, *followed->fault);
    clear_message_area(s);
    show_measured_caption(s);
}

// What a loaded network shows on the cleared screen before its start's caption: the chart's
// first layer, the start marker, the cursor at home, Z0 and fo, every element's line.
void show_loaded_network(State& s) {
    s.net.drawn_points_per_arc = s.net.points_per_arc;
    toggle_layer(s, 0);
    draw_loaded_start_marker(s);
    s.chart.cursor_x = kCursorHome.x;
    s.chart.cursor_y = kCursorHome.y;
    show_cursor(s);
    show_reference_values(s);
    for (int slot = 1; slot <= s.net.element_count; ++slot)
        show_element_line(s, slot, ElementField::value);
    clear_message_box(s);
}

// A keyword line with values it cannot have: dropped, and said once, on row 24.
void show_bad_keyword_line(State& s, int line) {
    s.platform.beep();
    const std::string text = s.language == 'E' ? "Line " + std::to_string(line) + " ignored"
                                               : "Riga " + std::to_string(line) + " ignorata";
    s.painter.print_at(kMessageHintRow, kMessageColumn, fitted(text, 20), kWhite);
}

}  // namespace

void load_working_state(State& s, const NetworkFileLines& lines, int field_end_column,
                        const std::string& network_path) {
    reset_for_load(s);
    rebuild_empty_screen(s);
    take_network_file_values(s, lines);
    // The elements' losses before anything is computed or shown from them.
    KeywordSection section = keyword_section(lines);
    take_lossy_lines(s.net, section);
    show_loaded_network(s);
    show_start_caption(s);
    s.entry.field_end_column = field_end_column;
    s.net.kept_file_lines = section.kept;
    if (section.bad_line) show_bad_keyword_line(s, *section.bad_line);
    follow_measured_file_again(s, section, network_path);
    refresh_after_fo_change(s);
    apply_layer_colours(s);
}

void redraw_network_as_loaded(State& s) {
    NetworkState& net = s.net;
    // The screen is cleared: no locus is on it any more, and nothing waits to be drawn.
    cancel_deferred_recompute(net);
    for (int node = 1; node < kNodeSlots; ++node)
        net.nodes[static_cast<std::size_t>(node)].locus_drawn = false;
    s.analysis.circle.circle_pending = false;
    forget_amplifier_circles(s, true);
    rebuild_empty_screen(s);
    show_loaded_network(s);
    if (net.start_mode == StartMode::measured) {
        clear_message_area(s);
        show_measured_caption(s);
    } else {
        show_start_caption(s);
    }
    refresh_after_fo_change(s);
    apply_layer_colours(s);
}

void save_network(State& s) {
    FileFieldEnd field_end(s);
    if (const std::optional<std::string> name = ask_file_name(s, s.texts().txt_save_caption)) {
        // The old file is replaced only by a complete new one; a failure is said, not hidden.
        if (!replace_file(*name, network_file_text(s) + keyword_section_text(s, *name)))
            show_file_notice(s, s.texts().txt_save_failed);
    }
    restore_message_area(s);
    field_end.restore();
}

void load_network(State& s) {
    FileFieldEnd field_end(s);
    // Cancel, a file that cannot be opened and a file of another kind all end alike: the
    // message box put back, the layer colours applied again, the working state unchanged.
    auto end_without_loading = [&] {
        restore_message_area(s);
        field_end.restore();
        apply_layer_colours(s);
    };
    const std::optional<std::string> name = ask_file_name(s, s.texts().txt_load_caption);
    if (!name) return end_without_loading();
    const std::optional<NetworkFileLines> lines = read_network_file(*name);
    if (!lines) {
        show_file_notice(s, s.texts().txt_file_not_found);
        return end_without_loading();
    }
    if (!has_file_signature(*lines)) return end_without_loading();

    load_working_state(s, *lines, field_end.kept(), *name);
}

}  // namespace kalvero
