/*
 * Reads a printer stream command by command and draws what it prints on grids of dots. Each of the
 * two languages has its own read loop, which moves a head position in dots, draws glyphs and bit
 * images on the current page and hands finished pages to a Paper. Both loops can stop at a command
 * that belongs to the other language and report where their own last command ended. Mixed streams
 * are cut into jobs this way: detect the language, read up to the switch, read that job again
 * alone, go on with the rest.
 */
#include "printout_lib.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/graphics/font.h"

namespace kalvero::printout {
namespace {

constexpr std::uint8_t kEsc = 27;

std::string at_byte(std::size_t pos) { return " at byte " + std::to_string(pos); }

// A glyph of the 8 x 14 font, each of its pixels a block of dots.
void print_glyph(Page& page, std::uint8_t code, int x, int y, int dot_w, int dot_h) {
    const Glyph& g = glyph(code);
    for (int row = 0; row < 14; ++row)
        for (int col = 0; col < 8; ++col)
            if (g[static_cast<std::size_t>(row)] & (0x80 >> col))
                page.fill(x + col * dot_w, y + row * dot_h, dot_w, dot_h);
}

// The pages as they are finished; a page with nothing on it is left out.
class Paper {
  public:
    Paper(Language language, int dpi_x, int dpi_y)
        : language_(language), dpi_x_(dpi_x), dpi_y_(dpi_y) {
        out_.language = language;
    }
    Page& page() { return page_; }
    void eject() {
        // Marked graphics keep a page even when all their dots were blank; a page that the head
        // only moved over is dropped.
        if (page_.ink_count() > 0 || page_.graphics_origin()) out_.pages.push_back(page_);
        page_ = Page(dpi_x_, dpi_y_, language_);
    }
    void warn(std::string w) { out_.warnings.push_back(std::move(w)); }
    // The last page needs no form feed, as it is ejected here. The result is moved out, so a Paper
    // is finished once and not used again.
    Printout finish() {
        eject();
        return std::move(out_);
    }

  private:
    Language language_;
    int dpi_x_;
    int dpi_y_;
    Printout out_;
    // Members are initialised in the order they are declared, so this one must stay below the
    // resolutions and the language it is built from.
    Page page_{dpi_x_, dpi_y_, language_};
};

// Where a stream read in one language was found to go on in the other: just after the last
// command of its own language (the whole stream when it does not).
struct Part {
    Printout printout;
    // Zero means that no command was completed before the switch, which the caller has to handle,
    // as cutting there would make no progress.
    std::size_t end = 0;
};

// ESC and a parameterised "*", "&", "(" or ")" group: a laser command.
bool laser_command_at(std::span<const std::uint8_t> bytes, std::size_t esc) {
    if (esc + 2 >= bytes.size()) return false;
    const std::uint8_t c = bytes[esc + 1];
    // The third byte settles it, since ESC * also starts a dot-matrix bit image: there a small
    // mode number follows, here a group character from 96 to 126, such as the b of ESC * b.
    return (c == '*' || c == '&' || c == '(' || c == ')') && bytes[esc + 2] >= 96 &&
           bytes[esc + 2] <= 126;
}

// ---- dot matrix -------------------------------------------------------------------------

constexpr int kDotMatrixDpiX = 240;
// At 216 rows per inch, feeds given in 1/216 inch are used as row counts without scaling.
constexpr int kDotMatrixDpiY = 216;
constexpr int kPinPitch = 3;             // 1/72 inch between pins
constexpr int kCharacterWidth = 24;      // 10 characters per inch
constexpr int kDefaultLineSpacing = 36;  // 1/6 inch

// Parameter bytes of the commands that only set modes (and print nothing we draw).
int dot_matrix_parameters(std::uint8_t command) {
    // Zero and -1 differ: zero is a known command with nothing after it, -1 an unknown one that
    // gets a warning. A wrong count would make parameter bytes print as text or swallow text that
    // should print.
    switch (command) {
        case 'w':
        case 'W':
        case '-':
        case 'x':
        case '!':
        case 'S':
        case 'p':
        case 'k':
        case 't':
        case 'R':
        case 'Q':
        case 'l':
        case 'N':
        case 'U':
        case 'q':
        case 'r':
        case 'I':
        case 'i':
        case 's':
        case '/':
        case 'a':
        case 'm':
            return 1;
        case '@':
        case 'E':
        case 'F':
        case 'G':
        case 'H':
        case '4':
        case '5':
        case 'M':
        case 'P':
        case 'g':
        case 'T':
        case '8':
        case '9':
        case '<':
        case 'O':
        case '#':
        case '=':
        case '>':
        case '6':
        case '7':
            return 0;
        default:
            return -1;
    }
}

// Units of 1/240 inch per bit-image column, 0 for a density this reader does not print.
int column_step(std::uint8_t command, std::uint8_t mode) {
    // The four letter commands have a fixed density and ignore the mode; only ESC * gets to the
    // second switch. A step of 4 is 240 / 4 = 60 columns per inch, a step of 3 is 80.
    switch (command) {
        case 'K':
            return 4;
        case 'L':
        case 'Y':
            return 2;
        case 'Z':
            return 1;
        default:
            break;
    }
    switch (mode) {
        case 0:
            return 4;
        case 1:
        case 2:
            return 2;
        case 3:
            return 1;
        case 4:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

bool Page::ink(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    // Rows lie stride_ apart, not width_ apart, because the buffer holds spare room to the right.
    return dots_[static_cast<std::size_t>(y) * stride_ + x] != 0;
}

long Page::ink_count() const {
    // Counting the spare room too is harmless: it is filled with zeros, and setting a dot always
    // takes the page's size out to that dot.
    return static_cast<long>(std::count(dots_.begin(), dots_.end(), 1));
}

// Room grows in steps, so that a page filled dot by dot is not copied at every dot.
void Page::grow(int x, int y) {
    if (x < stride_ && y < rows_) return;
    // Only the side that is too short grows, by half plus 64 or straight to the dot if that is
    // further. A stride of 64 asked for x = 64 becomes max(65, 64 + 32 + 64) = 160.
    const int stride = x < stride_ ? stride_ : std::max(x + 1, stride_ + stride_ / 2 + 64);
    const int rows = y < rows_ ? rows_ : std::max(y + 1, rows_ + rows_ / 2 + 64);
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(stride) * rows, 0);
    // The rows are copied one at a time, as a new stride moves the start of every row but the
    // first.
    for (int row = 0; row < rows_; ++row)
        std::copy_n(dots_.begin() + static_cast<std::ptrdiff_t>(row) * stride_, stride_,
                    grown.begin() + static_cast<std::ptrdiff_t>(row) * stride);
    dots_ = std::move(grown);
    stride_ = stride;
    rows_ = rows;
}

// Extends the size without ink. Positions left of or above the sheet are ignored, and (0, 0)
// already makes a page of 1 x 1.
void Page::reach(int x, int y) {
    if (x < 0 || y < 0) return;
    grow(x, y);
    width_ = std::max(width_, x + 1);
    height_ = std::max(height_, y + 1);
}

void Page::set(int x, int y) {
    if (x < 0 || y < 0) return;
    reach(x, y);
    dots_[static_cast<std::size_t>(y) * stride_ + x] = 1;
}

// The far corner is set first, so the buffer grows at most once for the whole block. Parts at
// negative positions are clipped dot by dot.
void Page::fill(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    set(x + w - 1, y + h - 1);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) set(col, row);
}

Language detect_language(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        // Text before the first ESC is passed over, and that first ESC alone decides the language.
        if (bytes[i] != kEsc) continue;
        const std::uint8_t c = bytes[i + 1];
        // ESC E is a dot-matrix command as well, so it counts as the laser reset only as the very
        // first bytes.
        if (c == 'E' && i == 0) return Language::laser;
        if ((c == '*' || c == '&' || c == '(' || c == ')') && i + 2 < bytes.size() &&
            bytes[i + 2] >= 96 && bytes[i + 2] <= 126)
            return Language::laser;
        return Language::dot_matrix;
    }
    return Language::dot_matrix;
}

namespace {

// Reads `bytes` as dot-matrix commands; with `stop_at_laser`, up to the first laser command.
Part read_dot_matrix(std::span<const std::uint8_t> bytes, bool stop_at_laser) {
    Paper paper(Language::dot_matrix, kDotMatrixDpiX, kDotMatrixDpiY);
    int x = 0, y = 0, spacing = kDefaultLineSpacing;
    std::size_t i = 0;
    std::size_t command_end = 0;
    // Gives -1 at the end of the stream, so a command cut short ends the reading and what was
    // drawn before it is kept.
    auto next = [&]() -> int { return i < bytes.size() ? bytes[i++] : -1; };
    while (i < bytes.size()) {
        const std::size_t at = i;
        // Tested only where a new command or character may start, so an ESC value inside bit-image
        // data cannot split the stream. The end returned is that of the last command, which leaves
        // any text since then to the next job.
        if (stop_at_laser && bytes[at] == kEsc && laser_command_at(bytes, at))
            return {paper.finish(), command_end};
        const std::uint8_t b = bytes[i++];
        if (b == 13) {
            x = 0;
        } else if (b == 10) {
            // A line feed also returns the head to the left edge here; in the laser reader it only
            // moves down.
            x = 0;
            y += spacing;
        } else if (b == 12) {
            paper.eject();
            x = y = 0;
        } else if (b == 8) {
            x = std::max(0, x - kCharacterWidth);
        } else if (b == 9) {
            // Tab stops are fixed at every 8 characters, or 192 dots: from x = 200 the head goes
            // to (1 + 1) * 192 = 384, and from a stop it goes on to the next one.
            x = (x / (8 * kCharacterWidth) + 1) * 8 * kCharacterWidth;
        } else if (b == kEsc) {
            const int c = next();
            if (c < 0) break;
            const auto command = static_cast<std::uint8_t>(c);
            if (command == 'K' || command == 'L' || command == 'Y' || command == 'Z' ||
                command == '*') {
                const int mode = command == '*' ? next() : 0;
                const int lo = next(), hi = next();
                if (mode < 0 || lo < 0 || hi < 0) break;
                // The count comes low byte first: 64 then 1 gives 64 + 256 = 320 columns.
                const int columns = lo + 256 * hi;
                const int step = column_step(command, static_cast<std::uint8_t>(mode));
                if (step == 0) {
                    paper.warn("bit image mode " + std::to_string(mode) + " skipped" + at_byte(at));
                    // The data must still be stepped over, or it would be read as text and
                    // commands. Modes from 32 up are taken as three bytes per column, so 100
                    // columns skip 300 bytes.
                    i = std::min(bytes.size(),
                                 i + static_cast<std::size_t>(columns) * (mode >= 32 ? 3 : 1));
                    // Set here as well, because the continue bypasses the update that other
                    // commands reach below.
                    command_end = i;
                    continue;
                }
                // Marked before any column is drawn, so a blank image still records its place and
                // keeps its page.
                paper.page().mark_graphics(x, y);
                for (int col = 0; col < columns && i < bytes.size(); ++col) {
                    const std::uint8_t pins = bytes[i++];
                    for (int pin = 0; pin < 8; ++pin)
                        if (pins & (0x80 >> pin))
                            paper.page().fill(x + col * step, y + pin * kPinPitch, step, kPinPitch);
                }
                // The head moves by the full count, blank columns included: 320 columns at step 2
                // are 640 dots.
                x += columns * step;
            } else if (command == '0') {
                spacing = 27;
            } else if (command == '1') {
                spacing = 21;
            } else if (command == '2' || command == '@') {
                // ESC @ restores only the line spacing; the head stays where it is.
                spacing = kDefaultLineSpacing;
            } else if (command == '3' || command == 'A' || command == 'J' || command == 'j') {
                const int n = next();
                if (n < 0) break;
                // The first two set the spacing for later line feeds, in 1/216 and 1/72 inch, so
                // ESC A 12 gives 36 rows. The other two move the head at once, down or up, and
                // stop at the top edge.
                if (command == '3') spacing = n;
                if (command == 'A') spacing = n * kPinPitch;
                if (command == 'J') y += n;
                if (command == 'j') y = std::max(0, y - n);
            } else if (command == '$' || command == '\\') {
                const int lo = next(), hi = next();
                if (lo < 0 || hi < 0) break;
                // The relative move reads these 16 bits as signed, in 1/120 inch: bytes 246 and
                // 255 give 65526, which is -10, so the head goes 20 dots left.
                const int n = lo + 256 * hi;
                if (command == '$')
                    x = n * 4;  // 1/60 inch
                else
                    x = std::max(0, x + 2 * static_cast<std::int16_t>(n));
            } else if (command == 'C') {
                // A first byte of zero announces a second one. Both are only consumed, as the page
                // length has no effect here.
                if (next() == 0) next();
            } else if (command == 'B' || command == 'D') {
                // The list of tab stops runs to a zero byte and is dropped; tabs keep their fixed
                // stops.
                while (i < bytes.size() && bytes[i++] != 0) {
                }
            } else if (const int n = dot_matrix_parameters(command); n >= 0) {
                i = std::min(bytes.size(), i + static_cast<std::size_t>(n));
            } else {
                paper.warn("unknown command ESC " + std::to_string(command) + at_byte(at));
            }
            // Text and plain control codes do not come through here, so they never move the end of
            // the job.
            command_end = i;
        } else if (b >= 32) {
            // A glyph is 8 * 3 = 24 dots wide, exactly one character step, and 14 * 2 = 28 rows
            // high. A space only moves the head.
            if (b != ' ') print_glyph(paper.page(), b, x, y, 3, 2);
            x += kCharacterWidth;
        }
        paper.page().reach(x, y);
    }
    return {paper.finish(), bytes.size()};
}

}  // namespace

Printout decode_dot_matrix(std::span<const std::uint8_t> bytes) {
    return read_dot_matrix(bytes, false).printout;
}

// ---- laser ------------------------------------------------------------------------------

namespace {

constexpr int kLaserDpi = 300;

struct Value {
    double number = 0.0;
    // Set by a plus or minus sign in the stream, which makes a position relative to the current
    // one.
    bool signed_value = false;
    [[nodiscard]] int whole() const {
        return std::isfinite(number) ? static_cast<int>(std::lround(number)) : 0;
    }
};

struct LaserState {
    int x = 0;
    int y = 0;
    // At 300 dots per inch, 12 / 120 inch is a step of 30 dots.
    int hmi_120 = 12;    // horizontal motion, 1/120 inch (10 characters per inch)
    int line_dots = 50;  // 6 lines per inch
    int raster_dpi = 75;
    bool raster_on = false;
    int raster_x0 = 0;
    // Raster rows advance this position and leave y alone until the raster ends.
    int raster_y = 0;
};

}  // namespace

namespace {

// A command of the dot-matrix language that the laser language does not have (the laser
// commands proper are told apart before).
bool dot_matrix_only_command(std::uint8_t c) {
    // These are accepted by the laser reader too, so they cannot show that the language has
    // changed.
    if (c == 'E' || c == '9' || c == '=' || c == 'Y' || c == 'Z') return false;
    return c == 'K' || c == 'L' || c == '*' || c == '0' || c == '1' || c == '2' || c == '3' ||
           c == 'A' || c == 'J' || c == 'j' || c == '$' || c == '\\' || c == 'C' || c == 'B' ||
           c == 'D' || dot_matrix_parameters(c) >= 0;
}

// Reads `bytes` as laser commands; with `stop_at_dot_matrix`, up to the first command that
// only the dot-matrix language has.
Part read_laser(std::span<const std::uint8_t> bytes, bool stop_at_dot_matrix) {
    Paper paper(Language::laser, kLaserDpi, kLaserDpi);
    LaserState st;
    std::size_t i = 0;
    std::size_t command_end = 0;
    auto position = [](int base, const Value& v, int scaled) {
        return v.signed_value ? base + scaled : scaled;
    };
    while (i < bytes.size()) {
        const std::size_t at = i;
        const std::uint8_t b = bytes[i++];
        if (b == 13) {
            st.x = 0;
        } else if (b == 10) {
            // Only y changes; the column is kept until a carriage return.
            st.y += st.line_dots;
        } else if (b == 12) {
            paper.eject();
            st.x = st.y = 0;
        } else if (b == kEsc) {
            if (i >= bytes.size()) break;
            // The laser test comes first because ESC * belongs to both languages. The command byte
            // is not consumed yet, and the end returned is that of the last laser command.
            if (stop_at_dot_matrix && !laser_command_at(bytes, at) &&
                dot_matrix_only_command(bytes[i]))
                return {paper.finish(), command_end};
            const std::uint8_t c = bytes[i++];
            // Bytes 33 to 47 open a parameterised command; anything else is complete with this one
            // byte.
            if (c < 33 || c > 47) {
                if (c == 'E') {
                    paper.eject();
                    // A reset ejects the page and restores every default, including head position,
                    // spacing and raster resolution.
                    st = LaserState{};
                } else if (c != '9' && c != '=' && c != 'Y' && c != 'Z') {
                    paper.warn("unknown command ESC " + std::to_string(c) + at_byte(at));
                }
                command_end = i;
                continue;
            }
            if (i >= bytes.size()) break;
            const std::uint8_t group = bytes[i++];
            // Value and parameter letters; a lower-case letter joins the next command to it.
            for (;;) {
                Value v;
                std::size_t start = i;
                if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) {
                    v.signed_value = true;
                    ++i;
                }
                while (i < bytes.size() && (std::isdigit(bytes[i]) || bytes[i] == '.')) ++i;
                v.number = std::atof(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(i))
                                         .c_str());
                if (i >= bytes.size()) break;
                const std::uint8_t letter = bytes[i++];
                const bool more = letter >= 96 && letter <= 126;
                // Subtracting 32 turns a lower-case letter into its capital, and the loop goes on
                // with the same group. ESC * p 100x200Y, sent without spaces, thus sets x to 100
                // and then y to 200.
                const int parameter = more ? letter - 32 : letter;
                const int n = v.whole();
                if (c == '*' && group == 't' && parameter == 'R') {
                    st.raster_dpi = n;
                } else if (c == '*' && group == 'r' && parameter == 'A') {
                    st.raster_on = true;
                    // Value 1 starts the rows at the head's column, other values at the left edge.
                    st.raster_x0 = n == 1 ? st.x : 0;
                    st.raster_y = st.y;
                } else if (c == '*' && group == 'r' && (parameter == 'B' || parameter == 'C')) {
                    // The head continues below the last raster row; without an open raster it
                    // stays put.
                    if (st.raster_on) st.y = st.raster_y;
                    st.raster_on = false;
                } else if (c == '*' && group == 'b' && (parameter == 'W' || parameter == 'Y')) {
                    // A row sent without a start command opens the raster itself, at the left edge
                    // and the current height.
                    if (!st.raster_on) {
                        st.raster_on = true;
                        st.raster_x0 = 0;
                        st.raster_y = st.y;
                    }
                    // One bit becomes a square of this many dots: 300 / 75 = 4 at the default
                    // resolution. The lower bound of 1 covers resolutions above 300, where the
                    // division gives 0.
                    const int scale =
                        st.raster_dpi > 0 ? std::max(1, kLaserDpi / st.raster_dpi) : 1;
                    if (parameter == 'Y') {
                        st.raster_y += n * scale;
                    } else {
                        paper.page().mark_graphics(st.raster_x0, st.raster_y);
                        // The row's bytes are consumed here, so their values are never taken for
                        // commands.
                        for (int k = 0; k < n && i < bytes.size(); ++k) {
                            const std::uint8_t dots = bytes[i++];
                            for (int bit = 0; bit < 8; ++bit)
                                if (dots & (0x80 >> bit))
                                    paper.page().fill(st.raster_x0 + (8 * k + bit) * scale,
                                                      st.raster_y, scale, scale);
                        }
                        st.raster_y += scale;
                        // A blank row still adds to the page's height: after a first row at scale
                        // 4, y = 3 is reached and the page is 4 dots high.
                        paper.page().reach(st.raster_x0, st.raster_y - 1);
                    }
                } else if (c == '*' && group == 'p' && parameter == 'X') {
                    st.x = position(st.x, v, n);
                } else if (c == '*' && group == 'p' && parameter == 'Y') {
                    st.y = position(st.y, v, n);
                } else if (c == '&' && group == 'a' && parameter == 'C') {
                    // Multiplying before dividing keeps half dots: two columns of 7/120 inch give
                    // 2 * 7 * 300 / 120 = 35 dots, not 2 * 17.
                    st.x = std::max(0, position(st.x, v, n * st.hmi_120 * kLaserDpi / 120));
                } else if (c == '&' && group == 'a' && parameter == 'R') {
                    st.y = std::max(0, position(st.y, v, n * st.line_dots));
                } else if (c == '&' && group == 'k' && parameter == 'H') {
                    st.hmi_120 = std::max(0, n);
                } else if (c == '&' && group == 'l' && parameter == 'D' && n > 0) {
                    // The test for n > 0 above guards this division. It rounds down, so 8 lines
                    // per inch give 37 dots.
                    st.line_dots = kLaserDpi / n;
                } else if (parameter == 'W') {
                    // Any other command with a data block: its bytes are not printed.
                    i = std::min(bytes.size(), i + static_cast<std::size_t>(std::max(0, n)));
                } else {
                    paper.warn("command ESC " + std::string(1, static_cast<char>(c)) +
                               static_cast<char>(group) + " " + static_cast<char>(parameter) +
                               " skipped" + at_byte(at));
                }
                if (!more) break;
            }
            // Set once the whole chain of joined commands has been read, so a job is never cut
            // inside one.
            command_end = i;
        } else if (b >= 32) {
            if (b != ' ') print_glyph(paper.page(), b, st.x, st.y, 3, 3);
            st.x += st.hmi_120 * kLaserDpi / 120;
        }
        paper.page().reach(st.x, st.y);
    }
    return {paper.finish(), bytes.size()};
}

}  // namespace

Printout decode_laser(std::span<const std::uint8_t> bytes) {
    return read_laser(bytes, false).printout;
}

Printout decode(std::span<const std::uint8_t> bytes) {
    Printout all;
    bool first = true;
    while (!bytes.empty()) {
        const Language language = detect_language(bytes);
        // Both readers must keep the same signature to be chosen this way.
        const auto read = language == Language::laser ? read_laser : read_dot_matrix;
        // The first read finds where the job ends. It may also have drawn text that belongs to the
        // next job, which would then print twice; hence the second read over the job's own bytes.
        Part part = read(bytes, true);
        // A switch before any command of the part's own language cannot split it.
        if (part.end == 0) part = {read(bytes, false).printout, bytes.size()};
        // What was read past the end belongs to the next job: the part is read again alone.
        if (part.end < bytes.size()) part.printout = read(bytes.first(part.end), false).printout;
        if (first) all.language = language;
        first = false;
        for (Page& page : part.printout.pages) all.pages.push_back(std::move(page));
        for (std::string& w : part.printout.warnings) all.warnings.push_back(std::move(w));
        // The end is above zero by now, so each round shortens the stream and the loop finishes.
        bytes = bytes.subspan(part.end);
    }
    return all;
}

}  // namespace kalvero::printout
