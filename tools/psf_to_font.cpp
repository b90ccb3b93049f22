// Converts an 8 x 14 PSF console font (version 1 or 2, gzip-compressed or not, with its
// Unicode table) into the C++ table of the 256 code-page-437 glyphs.
//
//   psf_to_font FONT.psf[.gz] OUTPUT.cpp
//
// Each code-page-437 character is looked up through its Unicode character. A character the
// font lacks takes a look-alike from the tables below (another character of the font, or a
// glyph drawn here), or stays blank; either way it is named on stderr.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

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
        {0x20A7, {0x0050}},  // peseta
        {0x25AC, {0x2584, 0x2580}},
        {0x25BA, {0x25B6}},
        {0x25C4, {0x25C0}},
        {0x207F, {0x006E}},
        {0x2310, {0x00AC}},
        {0x2261, {0x039E}},  // identical to: three bars
        {0x2229, {0x03A0}},  // intersection
    };
    return table;
}

// Drawn here for characters with no look-alike in common console fonts.
const std::map<char32_t, GlyphRows>& drawn_glyphs() {
    static const std::map<char32_t, GlyphRows> table = {
        {0x221E,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x00B6,
         {0x00, 0x00, 0x7F, 0xDB, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x1B, 0x00, 0x00, 0x00}},
    };
    return table;
}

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
            if (auto it = drawn_glyphs().find(u); it != drawn_glyphs().end()) {
                out[code] = it->second;
                used = "a drawn glyph";
            }
        }
        std::fprintf(stderr, "psf_to_font: code %d (%s) not usable in the font, using %s\n", code,
                     hex(u).c_str(), used.c_str());
    }

    std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
    f << "// Generated by tools/psf_to_font.cpp from " << argv[1] << "; do not edit.\n"
      << "#include \"platform/font_data.h\"\n\n"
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
