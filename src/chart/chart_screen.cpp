/*
 * Converts between reflection coefficients and viewport pixels, loads the chart picture, captures
 * the sprites and moves the cursor. Picture layers, circle dots and the cursor are drawn by
 * exclusive-or, so drawing the same thing again takes it away and leaves what lay beneath.
 * State::chart holds the picture words, the sprites and the cursor; the sprites must be made
 * before they are put, and the picture loaded before a layer is drawn. The cursor position reaches
 * the read-outs as a reflection coefficient in State::net.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "chart/chart.h"
#include "chart/readouts.h"
#include "common/numbers.h"
#include "common/regular_file.h"
#include "entry/element_list.h"
#include "entry/message_area.h"
#include "state.h"

namespace kalvero {

namespace {

// Byte 0 is the signature and bytes 5 and 6 hold the data length; bytes 1 to 4 are not looked at.
constexpr std::size_t kHeaderBytes = 7;
constexpr std::uint8_t kMemoryImageSignature = 0xFD;

// XOR at a screen pixel given as viewport-relative arguments; pixels off the screen are
// skipped. The viewport clip is deliberately not applied.
void xor_screen_pixel(State& s, int screen_x, int screen_y, std::uint8_t mask) {
    if (!Screen::contains(screen_x, screen_y)) return;
    s.screen.xor_pixel(screen_x, screen_y, mask);
}

// Text sprites are printed in the screen's first cells and taken from there.
constexpr int kSpriteTextRow = 1, kSpriteTextColumn = 1;

// Adds one, saturating, so that an argument at the top of the int range cannot overflow.
int plus_one(int v) { return v == std::numeric_limits<int>::max() ? v : v + 1; }

// A captured text sprite keeps only the printed cells: sprite rows 0..12 (glyph rows 1..13)
// of the first `characters` cells. Everything else is 0 whatever the screen held there.
void keep_printed_cells(Block& b, int characters) {
    constexpr int kGlyphRowsInSprite = Screen::kCellHeight - 1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (y >= kGlyphRowsInSprite || x >= characters * Screen::kCellWidth)
                b.pixels[static_cast<std::size_t>(y) * b.width + x] = 0;
}

// The block is two cells wide and starts at y 1, leaving out the top pixel line of the cell. A
// bottom_row of 15 gives 15 rows and 30 gives 30; the rows below the glyph are set to 0, so under
// exclusive-or they change nothing. The text itself stays on the screen until the caller prints
// over it.
Block make_text_sprite(State& s, std::string_view text, std::uint8_t colour, int bottom_row) {
    s.painter.print_at(kSpriteTextRow, kSpriteTextColumn, text, colour);
    Block b = s.painter.get_block({0, 1, 15, bottom_row});
    keep_printed_cells(b, static_cast<int>(text.size()));
    return b;
}

Block make_dot(State& s, std::uint8_t colour) {
    s.painter.pset(10, 10, colour);
    Block b = s.painter.get_block({10, 10, 10, 10});
    s.painter.clear_clip();
    return b;
}

// Linux keeps a link to the running program at /proc/self/exe. When it cannot be read the path is
// empty, and load_chart_picture then gives up on the installed data.
std::filesystem::path executable_directory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

}  // namespace

// Screen rows grow downwards, so the imaginary part changes sign. For 0.5 + 0.5i, x is 116 + 234 =
// 350 and y is -86 + 173 = 87.
Complex gamma_to_viewport(Complex g) {
    return {kChartRadiusX * g.re + kChartCentre.x, -kChartRadiusY * g.im + kChartCentre.y};
}

std::optional<Point> gamma_to_pixel(Complex gamma) {
    const Complex v = gamma_to_viewport(gamma);
    const std::optional<int> x = round_to_int16(v.re);
    const std::optional<int> y = round_to_int16(v.im);
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

// The inverse of gamma_to_viewport: (350, 87) gives 116 / 232 = 0.5 and 86 / 172 = 0.5. The
// arguments are doubles, so dividing by the integer radii keeps the fraction.
Complex pixel_to_gamma(double x, double y) {
    return {(x - kChartCentre.x) / kChartRadiusX, -(y - kChartCentre.y) / kChartRadiusY};
}

void reset_chart_screen(State& s) {
    s.screen.reset_mode();
    draw_chart_frame(s);
    s.painter.use_chart_viewport();
}

void draw_chart_frame(State& s) {
    Painter::Guard guard(s.painter);
    // The frame runs one pixel outside the viewport, where the viewport's clip would cut it off.
    s.painter.use_full_screen();
    s.painter.box(kChartFrame, kYellow);
}

// Adding one turns a viewport coordinate into a screen coordinate, as the viewport starts at
// screen pixel (1, 1).
void invert_pixel(State& s, int x, int y) { xor_screen_pixel(s, plus_one(x), plus_one(y), 15); }

void xor_pixel_mask10(State& s, int x, int y) { xor_screen_pixel(s, plus_one(x), plus_one(y), 10); }

// Here x is already a screen column and gets no offset: x 10 here and x 9 in invert_pixel reach
// the same column.
void xor_pixel_mask8(State& s, int x, int y) { xor_screen_pixel(s, x, plus_one(y), 8); }

void put_sprite(State& s, const Block& sprite, Point top_left, DrawMode mode) {
    Painter::Guard guard(s.painter);
    // The mode is changed under the guard, so the caller's own drawing mode is back on return. The
    // viewport is the caller's, and top_left counts from it.
    s.painter.set_mode(mode);
    s.painter.put_block(sprite, top_left);
}

void put_circle_dot(State& s, Complex gamma) {
    if (const std::optional<Point> p = gamma_to_pixel(gamma))
        put_sprite(s, s.chart.sprites.circle_dot, *p, DrawMode::exclusive_or);
}

void make_letter_sprites(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    ChartSprites& sp = s.chart.sprites;
    // Each in the colour of its layer's bit, so that it shows in the layer's colour.
    sp.indicator_z = make_text_sprite(s, "Z", kBlue, 15);
    sp.indicator_y = make_text_sprite(s, "Y", kGreen, 15);
    sp.indicator_r = make_text_sprite(s, "R", kRed, 15);
    sp.indicator_q = make_text_sprite(s, "Q", kDarkGrey, 15);
    constexpr std::array<std::string_view, 4> kLabels{".5", "1 ", "2 ", "5 "};
    for (std::size_t k = 0; k < kLabels.size(); ++k)
        sp.q_labels[k] = make_text_sprite(s, kLabels[k], kDarkGrey, 30);
    // Two blanks cover both cells the sprite texts were printed in, which end up empty whatever
    // they held before.
    s.painter.print_at(kSpriteTextRow, kSpriteTextColumn, "  ");
}

void make_dot_sprites(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    ChartSprites& sp = s.chart.sprites;
    sp.cursor_dot = make_dot(s, kWhite);
    sp.circle_dot = make_dot(s, kGreen);
    sp.end_marker_dot = make_dot(s, kYellow);
    sp.mark_dot = make_dot(s, kLightGreen);
    constexpr Rect kMarkerBox{10, 10, 12, 12};
    s.painter.box(kMarkerBox, kLightRed);
    sp.start_marker_box = s.painter.get_block(kMarkerBox);
    s.painter.clear_clip();
}

bool load_chart_picture_file(ChartPicture& picture, const std::filesystem::path& path) {
    constexpr std::size_t kBufferBytes = sizeof(picture.words);
    // A named pipe, a device or a directory is passed over as a missing file, never waited for.
    const std::optional<std::string> bytes =
        read_regular_file(path.string(), kHeaderBytes + kBufferBytes);
    if (!bytes) return false;
    // From here on the file counts as found, even when it is too short or foreign.
    // load_chart_picture then stops at it and does not try the next place.
    if (bytes->size() < kHeaderBytes) return true;
    const std::string_view header(bytes->data(), kHeaderBytes);
    if (static_cast<std::uint8_t>(header[0]) != kMemoryImageSignature) return true;
    // The low byte comes first: 0x34 in byte 5 and 0x12 in byte 6 declare 0x1234 = 4660 bytes.
    const std::size_t declared =
        static_cast<std::uint8_t>(header[5]) |
        (static_cast<std::size_t>(static_cast<std::uint8_t>(header[6])) << 8);
    // The declared length comes from the file, so it is capped at the buffer to keep the word
    // index below in range. A file that ends sooner simply gives fewer words.
    const std::size_t wanted = declared < kBufferBytes ? declared : kBufferBytes;
    const std::string_view data = std::string_view(*bytes).substr(kHeaderBytes, wanted);
    // Only whole words are taken; a lone trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto lo = static_cast<std::uint8_t>(data[i]);
        const auto hi = static_cast<std::uint8_t>(data[i + 1]);
        // The bytes are joined unsigned and only then read as signed: 0xFF, 0xFF becomes -1, a
        // word draw_picture_layer passes over.
        picture.words[i / 2] =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    return true;
}

void load_chart_picture(State& s) {
    // The current directory first; then the data that is installed with the program.
    if (load_chart_picture_file(s.chart.picture, "kvz.pic")) return;
    const std::filesystem::path exe_dir = executable_directory();
    if (exe_dir.empty()) return;
    if (load_chart_picture_file(s.chart.picture, exe_dir / "data" / "kvz.pic")) return;
    (void)load_chart_picture_file(s.chart.picture,
                                  exe_dir / ".." / "share" / "kalvero" / "kvz.pic");
}

// Flips one colour bit per layer, 1, 2 or 4, so a layer can be drawn or taken away without
// disturbing the others where they cross. Other layer numbers draw nothing.
void draw_picture_layer(State& s, int layer) {
    if (layer < 0 || layer > 2) return;
    const int last = s.chart.picture.layer_lengths[static_cast<std::size_t>(layer)];
    // The stored length is the index of the last word, not a count, so the loop includes it. The
    // cap keeps a larger value from running on into the next layer's words.
    const int end = std::min(last, kPictureLayerWords - 1);
    const auto mask = static_cast<std::uint8_t>(1 << layer);
    const std::int16_t* words =
        &s.chart.picture.words[static_cast<std::size_t>(layer) * kPictureLayerWords];
    int row = 0;
    for (int i = 0; i <= end; ++i) {
        const int w = words[i];
        // A marker sets the row for the columns that follow it: 1010 selects viewport row 10,
        // screen row 11, and a later 300 flips the pixel at (300, 11). Words that are negative, or
        // lie between the screen width and 999, draw nothing.
        if (is_row_marker(w)) {
            row = marked_screen_row(w);
        } else if (w >= 0 && w < Screen::kWidth && row < Screen::kHeight) {
            s.screen.xor_pixel(w, row, mask);
        }
    }
}

// Inverting twice removes the dot, so this is for a cursor that is not on the screen at the
// moment.
void show_cursor(State& s) {
    invert_pixel(s, s.chart.cursor_x, s.chart.cursor_y);
    update_cursor_readout(s);
}

// The step is tried on copies and kept only inside kCursorBox, x 2..466 and y 1..345. At y 1 a
// move up gives 0 and is refused. Unlike show_cursor, this does not refresh the read-outs.
void move_cursor(State& s, Direction d) {
    ChartState& c = s.chart;
    int x = c.cursor_x, y = c.cursor_y;
    bool allowed = false;
    switch (d) {
        case Direction::up:
            allowed = --y >= kCursorBox.y0;
            break;
        case Direction::down:
            allowed = ++y <= kCursorBox.y1;
            break;
        case Direction::left:
            allowed = --x >= kCursorBox.x0;
            break;
        case Direction::right:
            allowed = ++x <= kCursorBox.x1;
            break;
    }
    if (allowed) {
        // The cursor dot is one pixel of colour 15 drawn by XOR: the same as inverting it.
        invert_pixel(s, c.cursor_x, c.cursor_y);
        c.cursor_x = x;
        c.cursor_y = y;
        invert_pixel(s, c.cursor_x, c.cursor_y);
    }
    // The mark follows the cursor even when the move was refused, so a mark set elsewhere returns
    // to the cursor.
    c.mark_x = c.cursor_x;
    c.mark_y = c.cursor_y;
}

void update_cursor_readout(State& s) {
    clear_status_cell(s);
    if (s.net.readout_row != 9) move_readout_to_cursor(s);
    // compute_readouts is handed only the state, so the coefficient under the cursor has to be
    // stored before the call.
    s.net.readout_gamma = pixel_to_gamma(s.chart.cursor_x, s.chart.cursor_y);
    compute_readouts(s);
}

}  // namespace kalvero
