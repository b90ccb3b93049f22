// Converts an 8 x 14 PSF console font (version 1 or 2, gzip-compressed or not, with its
// Unicode table) into the C++ table of the 256 code-page-437 glyphs.
//
//   psf_to_font FONT.psf[.gz] OUTPUT.cpp
//
// Each code-page-437 character is looked up through its Unicode character. A character the
// font lacks takes a look-alike from the tables below (another character of the font, or a
// glyph drawn here), or stays blank; either way it is named on stderr. The text dump reads
// the screen back by its glyphs, so no two characters may look alike: where the font draws
// two of them the same (double box lines drawn single, a triangle drawn as an arrow), each
// one that has a glyph drawn here takes it, and any pair still alike is named on stderr.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 14;

using GlyphRows = std::array<std::uint8_t, kHeight>;

struct Font {
    std::vector<GlyphRows> glyphs;
    std::map<char32_t, std::size_t> by_unicode;  // first glyph that lists the character
};

std::optional<std::vector<std::uint8_t>> read_gz_file(const char* path, std::string& error) {
    gzFile f = gzopen(path, "rb");  // also reads files that are not compressed
    if (!f) {
        error = std::string("cannot open ") + path;
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 16384> buf{};
    int n = 0;
    while ((n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
        data.insert(data.end(), buf.begin(), buf.begin() + n);
    const bool failed = n < 0;
    gzclose(f);
    if (failed) {
        error = std::string("cannot decompress ") + path;
        return std::nullopt;
    }
    return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

bool parse_psf(const std::vector<std::uint8_t>& d, Font& font, std::string& error) {
    std::size_t glyph_count = 0, glyph_bytes = 0, offset = 0;
    std::uint32_t height = 0, width = 0;
    bool has_table = false;
    bool psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        const std::uint8_t mode = d[2];
        glyph_count = (mode & 0x01) ? 512 : 256;
        has_table = (mode & 0x06) != 0;
        glyph_bytes = d[3];
        height = d[3];
        width = 8;
        offset = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
        psf2 = true;
        offset = le32(d, 8);
        has_table = (le32(d, 12) & 1) != 0;
        glyph_count = le32(d, 16);
        glyph_bytes = le32(d, 20);
        height = le32(d, 24);
        width = le32(d, 28);
    } else {
        error = "not a PSF font";
        return false;
    }
    if (width != kWidth || height != kHeight || glyph_bytes != kHeight) {
        error =
            "font is " + std::to_string(width) + " x " + std::to_string(height) + ", not 8 x 14";
        return false;
    }
    if (!has_table) {
        error = "font has no Unicode table";
        return false;
    }
    const std::size_t table = offset + glyph_count * glyph_bytes;
    if (offset > d.size() || glyph_count > (d.size() - offset) / glyph_bytes) {
        error = "font file is truncated";
        return false;
    }
    font.glyphs.resize(glyph_count);
    for (std::size_t g = 0; g < glyph_count; ++g)
        for (int r = 0; r < kHeight; ++r) font.glyphs[g][r] = d[offset + g * glyph_bytes + r];

    // Per glyph: single characters, then optional sequences (ignored), then a terminator.
    std::size_t at = table;
    for (std::size_t g = 0; g < glyph_count && at < d.size(); ++g) {
        bool in_sequence = false;
        while (at < d.size()) {
            if (!psf2) {
                if (at + 1 >= d.size()) {
                    at = d.size();
                    break;
                }
                const char32_t u = d[at] | (d[at + 1] << 8);
                at += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
                if (!in_sequence) font.by_unicode.emplace(u, g);
            } else {
                if (d[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (d[at] == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                const auto u = kalvero::next_utf8(d, at);
                if (u && !in_sequence) font.by_unicode.emplace(*u, g);
            }
        }
    }
    return true;
}

// Look-alikes for characters a console font may not carry, best first.
const std::map<char32_t, std::vector<char32_t>>& look_alikes() {
    static const std::map<char32_t, std::vector<char32_t>> table = {
        {0x00A0, {0x0020}},                  // no-break space
        {0x2219, {0x00B7, 0x22C5, 0x2022}},  // bullet operator
        {0x00B7, {0x2219, 0x22C5}},
        {0x03B5, {0x2208, 0x0065}},  // epsilon
        {0x03B4, {0x00F0}},          // delta
        {0x00DF, {0x03B2}},          // sharp s
        {0x03A9, {0x2126}},          // omega
        {0x00B5, {0x03BC, 0x0075}},  // micro
        {0x03A3, {0x2211}},          // sigma
        {0x03C0, {0x220F}},
        {0x2302, {0x0394}},  // house
        {0x25AC, {0x2584, 0x2580}},
        {0x25BA, {0x25B6}},
        {0x25C4, {0x25C0}},
        {0x2261, {0x039E}},  // identical to: three bars
        {0x2229, {0x03A0}},  // intersection
    };
    return table;
}

// Drawn here for characters that console fonts lack or draw like another character. Row 0
// is the top; capitals stand on row 11, as in the font.
const std::map<char32_t, GlyphRows>& hand_drawn_glyphs() {
    static const std::map<char32_t, GlyphRows> table = {
        {0x221E,  // infinity
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x00B6,  // pilcrow
         {0x00, 0x00, 0x7F, 0xDB, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x1B, 0x00, 0x00, 0x00}},
        {0x25BA,  // pointer to the right, a solid triangle unlike the arrow
         {0x00, 0x00, 0x00, 0x80, 0xC0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xC0, 0x80, 0x00, 0x00}},
        {0x25C4,  // pointer to the left
         {0x00, 0x00, 0x00, 0x02, 0x06, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x06, 0x02, 0x00, 0x00}},
        {0x25B2,  // triangle up
         {0x00, 0x00, 0x00, 0x00, 0x18, 0x3C, 0x3C, 0x7E, 0x7E, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
        {0x25BC,  // triangle down
         {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x7E, 0x7E, 0x3C, 0x3C, 0x18, 0x00, 0x00, 0x00}},
        {0x20A7,  // peseta: a P with a small t
         {0x00, 0x00, 0xF0, 0xD8, 0xD8, 0xF4, 0xCE, 0xC4, 0xC4, 0xC4, 0xC4, 0xC3, 0x00, 0x00}},
        {0x207F,  // superscript n
         {0x00, 0x00, 0xB8, 0xCC, 0xCC, 0xCC, 0xCC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x2310,  // reversed not sign
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00}},
    };
    return table;
}

// The box characters by the lines leaving the cell's centre: up, down, left, right, each
// none (0), single (1) or double (2). The two vertical arms are alike, and so are the two
// horizontal ones, in every box character of the code page.
struct BoxArms {
    int up = 0;
    int down = 0;
    int left = 0;
    int right = 0;
};

const std::map<char32_t, BoxArms>& box_characters() {
    static const std::map<char32_t, BoxArms> table = {
        {0x2500, {0, 0, 1, 1}}, {0x2502, {1, 1, 0, 0}}, {0x250C, {0, 1, 0, 1}},
        {0x2510, {0, 1, 1, 0}}, {0x2514, {1, 0, 0, 1}}, {0x2518, {1, 0, 1, 0}},
        {0x251C, {1, 1, 0, 1}}, {0x2524, {1, 1, 1, 0}}, {0x252C, {0, 1, 1, 1}},
        {0x2534, {1, 0, 1, 1}}, {0x253C, {1, 1, 1, 1}}, {0x2550, {0, 0, 2, 2}},
        {0x2551, {2, 2, 0, 0}}, {0x2552, {0, 1, 0, 2}}, {0x2553, {0, 2, 0, 1}},
        {0x2554, {0, 2, 0, 2}}, {0x2555, {0, 1, 2, 0}}, {0x2556, {0, 2, 1, 0}},
        {0x2557, {0, 2, 2, 0}}, {0x2558, {1, 0, 0, 2}}, {0x2559, {2, 0, 0, 1}},
        {0x255A, {2, 0, 0, 2}}, {0x255B, {1, 0, 2, 0}}, {0x255C, {2, 0, 1, 0}},
        {0x255D, {2, 0, 2, 0}}, {0x255E, {1, 1, 0, 2}}, {0x255F, {2, 2, 0, 1}},
        {0x2560, {2, 2, 0, 2}}, {0x2561, {1, 1, 2, 0}}, {0x2562, {2, 2, 1, 0}},
        {0x2563, {2, 2, 2, 0}}, {0x2564, {0, 1, 2, 2}}, {0x2565, {0, 2, 1, 1}},
        {0x2566, {0, 2, 2, 2}}, {0x2567, {1, 0, 2, 2}}, {0x2568, {2, 0, 1, 1}},
        {0x2569, {2, 0, 2, 2}}, {0x256A, {1, 1, 2, 2}}, {0x256B, {2, 2, 1, 1}},
        {0x256C, {2, 2, 2, 2}},
    };
    return table;
}

// Where the lines run, as in the font's single-line box characters: a single vertical line
// is columns 3-4, a single horizontal one row 7; double lines lie one either side of them.
struct Bar {
    int first_column;
    int last_column;
};
const std::vector<Bar>& vertical_bars(int kind) {
    static const std::vector<Bar> none, single{{3, 4}}, twin{{1, 2}, {5, 6}};
    return kind == 2 ? twin : kind == 1 ? single : none;
}
const std::vector<int>& horizontal_rows(int kind) {
    static const std::vector<int> none, single{7}, twin{6, 8};
    return kind == 2 ? twin : kind == 1 ? single : none;
}

// A box character drawn from its arms. Each line runs from the edge of the cell towards
// the centre until it meets a line across it: a line that goes on past the centre crosses
// or passes a line that stops; at a corner the outer lines meet each other and so do the
// inner ones.
GlyphRows draw_box(const BoxArms& a) {
    const int v = std::max(a.up, a.down);
    const int h = std::max(a.left, a.right);
    const std::vector<Bar>& bars = vertical_bars(v);
    const std::vector<int>& rows = horizontal_rows(h);
    GlyphRows g{};
    auto ink = [&g](int row, int first_column, int last_column) {
        for (int c = first_column; c <= last_column; ++c)
            g[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80 >> c);
    };
    const int centre = 7;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        // A twin bar is stopped by a horizontal arm on its own side; a single one by lines
        // going on both ways.
        const bool blocked =
            bars.size() == 2 ? (i == 0 ? a.left : a.right) != 0 : (a.left != 0 && a.right != 0);
        const bool through = a.up && a.down && (bars.size() == 1 || !blocked);
        const int near_top = rows.empty() ? centre : rows.front();
        const int near_bottom = rows.empty() ? centre : rows.back();
        int top_end = blocked ? near_top : near_bottom;       // where the upper arm stops
        int bottom_start = blocked ? near_bottom : near_top;  // where the lower arm starts
        if (through) top_end = bottom_start = centre;
        for (int r = 0; r < kHeight; ++r) {
            const bool on = through || (a.up && r <= top_end) || (a.down && r >= bottom_start);
            if (on) ink(r, b.first_column, b.last_column);
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        const bool blocked =
            rows.size() == 2 ? (i == 0 ? a.up : a.down) != 0 : (a.up != 0 && a.down != 0);
        const bool through = a.left && a.right && (rows.size() == 1 || !blocked);
        if (through) {
            ink(r, 0, kWidth - 1);
            continue;
        }
        const int near_left = bars.empty() ? centre : bars.front().last_column;
        const int near_right = bars.empty() ? centre : bars.back().first_column;
        const int far_left = bars.empty() ? centre : bars.front().first_column;
        const int far_right = bars.empty() ? centre : bars.back().last_column;
        if (a.left) ink(r, 0, blocked ? near_left : far_right);
        if (a.right) ink(r, blocked ? near_right : far_left, kWidth - 1);
    }
    return g;
}

// The glyph drawn here for a character, if any.
std::optional<GlyphRows> drawn_glyph(char32_t c) {
    if (auto it = hand_drawn_glyphs().find(c); it != hand_drawn_glyphs().end()) return it->second;
    if (auto it = box_characters().find(c); it != box_characters().end())
        return draw_box(it->second);
    return std::nullopt;
}

// The characters that are blank by nature and may share the empty glyph.
bool blank_character(char32_t c) { return c == 0x0000 || c == 0x0020 || c == 0x00A0; }

std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: psf_to_font FONT.psf[.gz] OUTPUT.cpp\n");
        return 2;
    }
    std::string error;
    const auto data = read_gz_file(argv[1], error);
    Font font;
    if (!data || !parse_psf(*data, font, error)) {
        std::fprintf(stderr, "psf_to_font: %s: %s\n", argv[1], error.c_str());
        return 1;
    }

    std::array<GlyphRows, 256> out{};
    for (int code = 1; code < 256; ++code) {  // code 0 stays blank
        const char32_t u = kalvero::kCp437ToUnicode[code];
        // Some fonts list a character but leave its glyph empty; that counts as missing.
        auto usable = [&](char32_t c) {
            auto it = font.by_unicode.find(c);
            if (it == font.by_unicode.end()) return false;
            const GlyphRows& g = font.glyphs[it->second];
            return c == 0x20 || c == 0xA0 || g != GlyphRows{};
        };
        if (usable(u)) {
            out[code] = font.glyphs[font.by_unicode.at(u)];
            continue;
        }
        std::string used = "blank";
        if (auto alt = look_alikes().find(u); alt != look_alikes().end()) {
            for (char32_t a : alt->second) {
                if (usable(a)) {
                    out[code] = font.glyphs[font.by_unicode.at(a)];
                    used = hex(a);
                    break;
                }
            }
        }
        if (used == "blank") {
            if (const auto drawn = drawn_glyph(u)) {
                out[code] = *drawn;
                used = "a drawn glyph";
            }
        }
        std::fprintf(stderr, "psf_to_font: code %d (%s) not usable in the font, using %s\n", code,
                     hex(u).c_str(), used.c_str());
    }

    // Characters drawn alike: each one with a glyph of its own here takes it.
    auto sharers = [&out](int code) {
        std::vector<int> others;
        for (int other = 0; other < 256; ++other) {
            const char32_t u = kalvero::kCp437ToUnicode[other];
            if (other != code && !blank_character(u) && out[other] == out[code])
                others.push_back(other);
        }
        return others;
    };
    std::array<bool, 256> redraw{};
    for (int code = 0; code < 256; ++code) {
        const char32_t u = kalvero::kCp437ToUnicode[code];
        const auto drawn = drawn_glyph(u);
        redraw[code] =
            !blank_character(u) && drawn && *drawn != out[code] && !sharers(code).empty();
    }
    for (int code = 0; code < 256; ++code) {
        if (!redraw[code]) continue;
        const char32_t u = kalvero::kCp437ToUnicode[code];
        out[code] = *drawn_glyph(u);
        std::fprintf(stderr, "psf_to_font: code %d (%s) looks like another in the font, drawn\n",
                     code, hex(u).c_str());
    }
    for (int code = 0; code < 256; ++code) {
        if (blank_character(kalvero::kCp437ToUnicode[code])) continue;
        for (int other : sharers(code)) {
            if (other > code)
                std::fprintf(stderr, "psf_to_font: codes %d and %d look alike\n", code, other);
        }
    }

    std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
    f << "// Generated by tools/psf_to_font.cpp from " << argv[1] << "; do not edit.\n"
      << "#include \"platform/graphics/font_data.h\"\n\n"
      << "namespace kalvero::detail {\n\n"
      << "const std::array<Glyph, 256> kCp437Glyphs = {{\n";
    for (int code = 0; code < 256; ++code) {
        f << "    {{";
        for (int r = 0; r < kHeight; ++r) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", out[code][r]);
            f << buf << (r + 1 < kHeight ? ", " : "");
        }
        f << "}},  // " << code << " " << hex(kalvero::kCp437ToUnicode[code]) << "\n";
    }
    f << "}};\n\n}  // namespace kalvero::detail\n";
    f.close();
    if (!f) {
        std::fprintf(stderr, "psf_to_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
