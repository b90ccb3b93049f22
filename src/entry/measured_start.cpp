/*
 * Lets a Touchstone file serve as the start, so that the start's reflection follows fo.
 * enter_measured_start asks for a name, reads the file, asks for a port if it has two, stores the
 * load, then places the marker and shows the caption. recompute_measured_start looks the load up
 * at the current fo and z0, so it must run again when either changes. StartState keeps the name,
 * port and points, and range_notice_shown records whether row 24 holds the out-of-range notice. A
 * file that cannot be taken leaves the previous start in force.
 */
#include "entry/measured_start.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "entry/message_area.h"
#include "entry/start_impedance.h"
#include "platform/api/keys.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr int kAreaWidth = 21;    // columns 60 to 80
constexpr int kFieldWidth = 20;   // columns 60 to 79
constexpr int kNoticeWidth = 20;  // row 24 from column 60
constexpr std::size_t kMaxNameLength = 1024;
// A measured one-port of a million points is some 50 MB of text; beyond this a file is not
// read, so that no file can make the program take unbounded memory.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// The texts of the measured start, code-page-437 bytes, in the order of TouchstoneFault.
struct MeasuredTexts {
    std::string_view caption;
    std::string_view refused_at;  // followed by the line number
    std::string_view too_large;
    std::string_view below;
    std::string_view above;
    std::string_view file_lost;      // a network load found its Touchstone file missing
    std::string_view file_refused;   // or no longer a file it can take
    std::string_view port_question;  // a two-port: which port
    std::string_view port_mark;      // after the range, the port of a two-port
    // Indexed by the numeric value of TouchstoneFault, so a new fault needs its text at the same
    // place in both languages.
    std::string_view faults[17];
};

// Initialized by position. A row holds 21 columns and "Refused, line " takes 14, which leaves room
// for a line number of seven digits.
constexpr MeasuredTexts kEnglish{
    "Touchstone file:",
    "Refused, line ",
    "File too large",
    "fo below the file",
    "fo above the file",
    "Touchstone not found",
    "Touchstone refused",
    "Two-port: port 1/2?",
    " port ",
    {
        "bad option line",
        "bad number",
        "need freq. and pair",
        "freq. not rising",
        "no data",
        "bad [Version]",
        "not 1 or 2 ports",
        "bad keyword",
        "keyword missing",
        "unexpected line",
        "bad reference",
        "wrong freq. count",
        "[End] missing",
        "complex reference",
        "no port 2",
        "bad port impedance",
        "not a two-port",
    },
};

constexpr MeasuredTexts kItalian{
    "File Touchstone:",
    "Rifiutato, riga ",
    "File troppo grande",
    "fo sotto il file",
    "fo sopra il file",
    "Touchstone assente",
    "Touchstone rifiutato",
    "Doppio bipolo: 1/2?",
    " porta ",
    {
        "riga opzioni errata",
        "numero errato",
        "servono f e coppia",
        "f non crescente",
        "nessun dato",
        "[Version] errata",
        "non 1 o 2 porte",
        "parola chiave errata",
        "manca parola chiave",
        "riga inattesa",
        "riferimento errato",
        "n. frequenze errato",
        "manca [End]",
        "riferim. complesso",
        "manca la porta 2",
        "imped. porta errata",
        "non doppio bipolo",
    },
};

// Any language other than 'E' gets the Italian texts.
const MeasuredTexts& texts(const State& s) { return s.language == 'E' ? kEnglish : kItalian; }

// fitted brings the text to the width, so a shorter text overwrites the whole of what stood there
// and an empty one blanks the row.
void print_line(State& s, int row, std::string_view text, int width = kAreaWidth) {
    s.painter.print_at(row, kMessageColumn, fitted(text, width), kWhite);
}

// A frequency in MHz with at most six significant digits: "1", "14.2", "0.0025", "1e+06".
std::string short_mhz(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

void show_range_notice(State& s, rf::LoadRange range) {
    StartState& st = s.start;
    if (range == rf::LoadRange::inside) {
        // Blanks row 24 only if the notice is there; otherwise it may hold another text.
        if (st.range_notice_shown) print_line(s, kMessageHintRow, "", kNoticeWidth);
        st.range_notice_shown = false;
        return;
    }
    print_line(s, kMessageHintRow, range == rf::LoadRange::below ? texts(s).below : texts(s).above,
               kNoticeWidth);
    st.range_notice_shown = true;
}

// A two-port's port: "1" or "2"; Esc gives nullopt, any other key is passed over.
std::optional<int> ask_port(State& s) {
    print_line(s, kMessageCaptionRow, texts(s).port_question);
    print_line(s, kMessageFieldRow, "");
    print_line(s, kMessageHintRow, s.texts().txt_esc_prompt, kNoticeWidth);
    for (;;) {
        const std::string key = wait_for_key(s);
        if (key == "1" || key == "2") {
            print_line(s, kMessageHintRow, "", kNoticeWidth);
            return key == "1" ? 1 : 2;
        }
        if (is_key(key, keys::kEsc)) {
            print_line(s, kMessageHintRow, "", kNoticeWidth);
            return std::nullopt;
        }
    }
}

}  // namespace

// Reads the whole file and parses it for the given port. A missing file, a directory and a read
// error all give the default fault; one too big or refused by the parser gives its own, and the
// parser's carries the line number.
std::variant<rf::MeasuredLoad, MeasuredFileFault> read_measured_file(const std::string& path,
                                                                     int port) {
    std::error_code ec;
    // Only a regular file: a directory reads as nothing, and a pipe could wait for ever.
    if (!std::filesystem::is_regular_file(path, ec)) return MeasuredFileFault{};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return MeasuredFileFault{};
    if (size > kMaxFileBytes) return MeasuredFileFault{MeasuredFileFault::Kind::too_large, {}};
    std::ifstream in(path, std::ios::binary);
    if (!in) return MeasuredFileFault{};
    std::string bytes;
    char chunk[1 << 16];
    // The last read usually fails for want of a full chunk yet still delivers bytes, so gcount
    // decides. A file of 70,000 bytes gives 65,536, then a failed read with 4,464, then nothing.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked again while reading, as the file can grow after its size was taken; bytes passes
        // the limit by one chunk at most.
        if (bytes.size() > kMaxFileBytes)
            return MeasuredFileFault{MeasuredFileFault::Kind::too_large, {}};
    }
    // End of file sets eof and fail but not bad; bad means the read itself broke.
    if (in.bad()) return MeasuredFileFault{};
    rf::TouchstoneResult parsed = rf::parse_touchstone(bytes, port);
    if (auto* error = std::get_if<rf::TouchstoneError>(&parsed))
        return MeasuredFileFault{MeasuredFileFault::Kind::refused, *error};
    return std::get<rf::MeasuredLoad>(std::move(parsed));
}

// Only stores the start; nothing is looked up or drawn until recompute_measured_start runs. The
// load is moved in, and start_mode makes the later functions treat it as in force.
void take_measured_start(NetworkState& net, StartState& start, const std::string& path,
                         rf::MeasuredLoad load, int port) {
    start.start_file = path;
    start.start_port = port;
    start.start_load = std::move(load);
    net.start_mode = StartMode::measured;
}

void take_measured_start(State& s, const std::string& path, rf::MeasuredLoad load, int port) {
    take_measured_start(s.net, s.start, path, std::move(load), port);
}

void recompute_measured_start(State& s) {
    const StartState& st = s.start;
    if (s.net.start_mode != StartMode::measured || st.start_load.points.empty()) return;
    const rf::LoadAtFrequency at = rf::load_at_frequency(st.start_load, s.net.fo_mhz, s.net.z0_ohm);
    place_start_marker(s, at.gamma);
    show_range_notice(s, at.range);
}

void show_range_notice_again(State& s) {
    if (!s.start.range_notice_shown || s.net.start_mode != StartMode::measured ||
        s.start.start_load.points.empty())
        return;
    show_range_notice(s,
                      rf::load_at_frequency(s.start.start_load, s.net.fo_mhz, s.net.z0_ohm).range);
}

// The first and last points give the range because the frequencies rise. A two-port from 1 to 30
// MHz at port 2 shows "f 1-30 MHz port 2", 17 of the 21 columns.
void show_measured_caption(State& s) {
    const rf::MeasuredLoad& load = s.start.start_load;
    if (load.points.empty()) return;
    print_line(s, kMessageCaptionRow, s.start.start_file);
    std::string range = "f " + short_mhz(load.points.front().freq_mhz) + "-" +
                        short_mhz(load.points.back().freq_mhz) + " MHz";
    if (load.ports == 2)
        range += std::string(texts(s).port_mark) + std::to_string(s.start.start_port);
    print_line(s, kMessageFieldRow, range);
}

void show_measured_fault(State& s, const MeasuredFileFault& fault) {
    const MeasuredTexts& t = texts(s);
    s.platform.beep();
    clear_message_area(s);
    switch (fault.kind) {
        case MeasuredFileFault::Kind::not_found:
            print_line(s, kMessageCaptionRow, s.texts().txt_file_not_found);
            break;
        case MeasuredFileFault::Kind::too_large:
            print_line(s, kMessageCaptionRow, t.too_large);
            break;
        case MeasuredFileFault::Kind::refused: {
            const auto index = static_cast<std::size_t>(fault.error.fault);
            print_line(s, kMessageCaptionRow,
                       std::string(t.refused_at) + std::to_string(fault.error.line));
            // A fault with no text in the table leaves this row blank, since the area was cleared
            // above.
            if (index < std::size(t.faults)) print_line(s, kMessageFieldRow, t.faults[index]);
            break;
        }
    }
}

// Uses only row 24, leaving the rest of the message area as it stands. A file that is too large
// counts as refused.
void show_measured_file_lost(State& s, const MeasuredFileFault& fault) {
    s.platform.beep();
    const MeasuredTexts& t = texts(s);
    print_line(s, kMessageHintRow,
               fault.kind == MeasuredFileFault::Kind::not_found ? t.file_lost : t.file_refused,
               kNoticeWidth);
}

void enter_measured_start(State& s) {
    save_message_area(s);
    clear_status_cell(s);
    clear_message_area(s);
    print_line(s, kMessageCaptionRow, texts(s).caption);
    print_line(s, kMessageHintRow, s.texts().txt_esc_prompt, kNoticeWidth);
    const std::optional<std::string> name =
        read_text_field(s, kMessageFieldRow, kMessageColumn, kFieldWidth, kMaxNameLength);
    print_line(s, kMessageHintRow, "", kNoticeWidth);
    // Row 24 has just been blanked, so the flag must say so too.
    s.start.range_notice_shown = false;
    // Esc, or Enter on an empty field: nothing is asked for and nothing changes.
    if (!name || name->empty()) {
        restore_message_area(s);
        return;
    }
    // Read before the port is asked for, since the number of ports is known only after parsing.
    std::variant<rf::MeasuredLoad, MeasuredFileFault> read = read_measured_file(*name);
    if (auto* fault = std::get_if<MeasuredFileFault>(&read)) {
        // The start and the network stay as they were; the reason stays in view.
        show_measured_fault(s, *fault);
        return;
    }
    int port = 1;
    if (std::get<rf::MeasuredLoad>(read).ports == 2) {
        const std::optional<int> chosen = ask_port(s);
        if (!chosen) {
            restore_message_area(s);
            return;
        }
        port = *chosen;
        // Port 1 is what the first read already gave. Port 2 needs a second read, which can fail
        // where the first did not, hence the second check.
        if (port == 2) read = read_measured_file(*name, port);
        if (auto* fault = std::get_if<MeasuredFileFault>(&read)) {
            show_measured_fault(s, *fault);
            return;
        }
    }
    s.entry.message_area_restore_enabled = true;
    // Both fault checks have passed, so std::get cannot throw. The start is stored first because
    // recompute_measured_start reads start_mode and the points from the state.
    take_measured_start(s, *name, std::get<rf::MeasuredLoad>(std::move(read)), port);
    recompute_measured_start(s);
    clear_message_area(s);
    show_measured_caption(s);
}

}  // namespace kalvero
