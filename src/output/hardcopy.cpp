#include "output/hardcopy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "entry/message_area.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::array<std::uint8_t, 8> kBitMasks{1, 2, 4, 8, 16, 32, 64, 128};

constexpr std::string_view kTableHeading = "elem    conn.     val         Zt/x        a          v";
constexpr std::string_view kAnswerArrow = "     ->";

// Dot-matrix copy: bands of eight rows, each column's byte sent three times at quadruple
// density (1920 columns = 7 x 256 + 128).
constexpr int kBandRows = 8;
constexpr int kColumnRepeats = 3;
constexpr std::array<std::uint8_t, 4> kBitImage{kEsc, 'Z', 128, 7};

// Laser copy: each pixel is two dots; the big copy is the chart area alone.
constexpr int kSmallRowBytes = 160;
constexpr int kBigRowBytes = 118;
// The right edge of the chart frame, where the laser copy's progress dots run.
constexpr int kFrameEdgeX = 471;
constexpr std::uint8_t kProgressColour = 12;  // light red
constexpr std::uint8_t kFrameColour = 14;     // yellow
constexpr std::uint8_t kFailureColour = 12;

struct LostJobText {
    std::string_view english;
    std::string_view italian;
};
constexpr LostJobText kLostJob{"  Printing failed  ", "Stampa non riuscita"};
constexpr LostJobText kPrinting{"    Printing ...   ", "  Stampa in corso  "};

// Runs `send` with the message area saying that the printer is being waited for, and gives
// the message area back as it was (its saved copy too) afterwards.
template <class F>
void while_printing(State& s, F&& send) {
    const Block kept = s.entry.message_area_image;
    save_message_area(s);
    clear_message_area(s);
    s.painter.print_at(kMessageFieldRow, kMessageColumn,
                       s.language == 'E' ? kPrinting.english : kPrinting.italian);
    send();
    restore_message_area(s);
    s.entry.message_area_image = kept;
}

// The bytes of a part of a print job, sent to the printer in one go once the part is made:
// the message that it is being sent must not be on the screen that the part prints.
class PrinterStream {
  public:
    explicit PrinterStream(State& s) : s_(s) {}
    ~PrinterStream() { flush(); }
    PrinterStream(const PrinterStream&) = delete;
    PrinterStream& operator=(const PrinterStream&) = delete;

    void byte(std::uint8_t b) { buffer_.push_back(b); }
    void bytes(std::initializer_list<std::uint8_t> list) {
        for (std::uint8_t b : list) byte(b);
    }
    void text(std::string_view t) {
        for (char c : t) byte(static_cast<std::uint8_t>(c));
    }
    void escape(std::string_view sequence) {
        byte(kEsc);
        text(sequence);
    }
    void line_end() { bytes({13, 10}); }
    void flush() {
        if (buffer_.empty()) return;
        while_printing(s_, [&] { s_.platform.printer_write(buffer_); });
        buffer_.clear();
    }

  private:
    State& s_;
    std::vector<std::uint8_t> buffer_;
};

// Shown numbers whose sixth character is a 9 are raised a little, so that the picture's
// rounding does not show a value just below a round one as the one below it.
void print_table_number(PrinterStream& out, double v) {
    out.text(parameter_text(v));
    out.text(" ");
}

// One question of the menu: the caption, the arrow below it, the key echoed after the arrow.
std::string ask_printer_question(State& s, std::string_view caption) {
    s.painter.print_at(kMessageCaptionRow, kMessageColumn, caption);
    s.painter.locate(kMessageFieldRow, kMessageColumn);
    return ask_one_key(s, kAnswerArrow);
}

// Ends the job; a job that did not reach the printer is said so in the message area.
void end_print_job(State& s) {
    bool delivered = false;
    while_printing(s, [&] { delivered = s.platform.end_print_job(); });
    if (delivered) return;
    save_message_area(s);
    clear_message_area(s);
    s.platform.beep();
    s.painter.print_at(kMessageFieldRow, kMessageColumn,
                       s.language == 'E' ? kLostJob.english : kLostJob.italian, kFailureColour);
    s.platform.wait_seconds(2);
    restore_message_area(s);
}

}  // namespace

void print_network_table(State& s) {
    PrinterStream out(s);
    out.line_end();
    out.text(kTableHeading);
    out.line_end();
    const int count = std::clamp(s.net.element_count, 0, kMaxElements);
    for (int k = 1; k <= count; ++k) {
        const Element& e = s.net.element(k);
        out.line_end();
        out.text(" ");
        out.byte(static_cast<std::uint8_t>(code(e.type)));
        out.text("       ");
        out.byte(static_cast<std::uint8_t>(code(e.conn)));
        out.text("     ");
        print_table_number(out, e.value);
        const bool line = e.type == ElementType::line;
        if (e.type == ElementType::z || line) print_table_number(out, e.x_or_zline);
        if (line) {
            print_table_number(out, e.loss_db_per_m);
            print_table_number(out, e.velocity_factor);
        }
    }
    out.line_end();
    out.line_end();
    out.text(" fo=");
    out.text(plain_number_text(s.net.fo_mhz));
    out.text(" MHz    Zo=");
    out.text(plain_number_text(s.net.z0_ohm));
    out.text(" ohm");
    out.line_end();
}

void print_screen_epson(State& s) {
    print_network_table(s);
    Painter& p = s.painter;
    p.use_full_screen();
    PrinterStream out(s);
    out.bytes({kEsc, 'w', 1});
    out.line_end();
    out.bytes({kEsc, '3', 24});  // bands 24/216 inch apart: the eight pins, no gap
    std::vector<std::uint8_t> columns(Screen::kWidth);
    // The last band reaches two rows past the screen; those read as black.
    for (int y0 = 0; y0 < Screen::kHeight; y0 += kBandRows) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            std::uint8_t pins = 0;
            for (int r = 0; r < kBandRows; ++r)
                if (p.point(x, y0 + r) > 0) pins += kBitMasks[static_cast<std::size_t>(7 - r)];
            columns[static_cast<std::size_t>(x)] = pins;
        }
        for (std::uint8_t b : kBitImage) out.byte(b);
        for (std::uint8_t pins : columns)
            for (int i = 0; i < kColumnRepeats; ++i) out.byte(pins);
        out.bytes({10, 13});
    }
    out.byte(12);  // form feed
    out.bytes({kEsc, 'w', 1});
    out.line_end();
    out.bytes({kEsc, '3', 36});
    p.use_chart_viewport();
}

void print_screen_pcl(State& s) {
    print_network_table(s);
    const bool big = s.output.big_print == 1;
    const int row_bytes = big ? kBigRowBytes : kSmallRowBytes;
    Painter& p = s.painter;
    p.use_full_screen();
    PrinterStream out(s);
    out.escape("*t300R");
    if (big) out.escape("*t150R");
    out.escape("&a1C");
    out.escape("&k1H");
    out.escape("*r1A");
    const std::string_view row_command = big ? "*b118W" : "*b160W";
    std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes));
    for (int y = 0; y < Screen::kHeight; ++y) {
        p.pset(kFrameEdgeX, y, kProgressColour);
        // Rows are stretched to about the screen's proportions: 925 raster rows for 350.
        const int row_repeat = 2 + (y % 2 == 0 ? 1 : 0) + (y % 7 == 0 ? 1 : 0);
        for (int k = 0; k < row_bytes; ++k) {
            std::uint8_t dots = 0;
            for (int m = 0; m < 4; ++m)
                if (p.point(4 * k + 3 - m, y) != 0)
                    dots += kBitMasks[static_cast<std::size_t>(2 * m)] +
                            kBitMasks[static_cast<std::size_t>(2 * m + 1)];
            row[static_cast<std::size_t>(k)] = dots;
        }
        for (int i = 0; i < row_repeat; ++i) {
            out.escape(row_command);
            for (std::uint8_t dots : row) out.byte(dots);
        }
    }
    out.escape("*rB");
    out.escape("E");  // reset, which ejects the page
    p.line({kFrameEdgeX, 0}, {kFrameEdgeX, Screen::kHeight - 1}, kFrameColour);
    p.use_chart_viewport();
}

void hardcopy_menu(State& s) {
    s.entry.message_area_restore_enabled = 1;
    save_message_area(s);
    s.output.big_print = 0;
    clear_message_area(s);
    const std::string printer = ask_printer_question(s, s.texts().txt_printer_prompt);
    bool printed = false;
    if (printer == "H") {
        clear_message_area(s);
        if (ask_printer_question(s, s.texts().txt_size_prompt) == "G") s.output.big_print = 1;
        // The prompts are gone before the picture is taken.
        restore_message_area(s);
        print_screen_pcl(s);
        printed = true;
    }
    restore_message_area(s);
    if (printer == "E") {
        print_screen_epson(s);
        printed = true;
    }
    if (printed) end_print_job(s);
}

}  // namespace kalvero
