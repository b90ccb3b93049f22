#include "settings/config.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/regular_file.h"

namespace kalvero {
namespace {

constexpr std::size_t kMaxTextItem = 255;
// Ten short items never come near this; a larger file is read only this far.
constexpr std::size_t kMaxConfigBytes = 1 << 20;
constexpr char kEndOfFile = 26;  // a DOS editor's end-of-text mark

// The items of the file in order. Items end at a comma or a line end (CR, LF or CR LF);
// spaces and tabs before an item are skipped. A quoted item ends at its closing quote and
// whatever follows it up to the separator is skipped. A separator at the very end of the
// file does not start another item.
std::vector<std::string> split_items(std::string_view text) {
    if (const auto eof = text.find(kEndOfFile); eof != std::string_view::npos)
        text = text.substr(0, eof);
    std::vector<std::string> items;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto at_separator = [&](std::size_t k) {
        return k < n && (text[k] == ',' || text[k] == '\r' || text[k] == '\n');
    };
    auto skip_separator = [&] {
        if (i >= n) return;
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
    };
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string item;
        if (i < n && text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"' && text[i] != '\r' && text[i] != '\n')
                item.push_back(text[i++]);
            if (i < n && text[i] == '"') ++i;
            while (i < n && !at_separator(i)) ++i;
        } else {
            while (i < n && !at_separator(i)) item.push_back(text[i++]);
        }
        if (item.size() > kMaxTextItem) item.resize(kMaxTextItem);
        items.push_back(std::move(item));
        skip_separator();
    }
    return items;
}

// A number item: its leading decimal number; nullopt (the setting keeps its value) when the
// item does not begin with one.
std::optional<double> number_item(const std::string& item) {
    const NumberRead r = read_number_prefix(item);
    if (r.length == 0) return std::nullopt;
    return r.value;
}

// Settings 5 to 10 go to the nearest integer, a half to the even one. Values far outside
// any valid range are first brought into the int16 range, so the limits still see them as
// too large or too small.
std::optional<int> integer_item(const std::string& item) {
    const auto v = number_item(item);
    if (!v) return std::nullopt;
    return round_to_int16(std::clamp(*v, -32768.0, 32767.0));
}

}  // namespace

void apply_configuration_limits(Config& c) {
    if (c.light_speed_m_per_us == 0 || !std::isfinite(c.light_speed_m_per_us))
        c.light_speed_m_per_us = kDefaultLightSpeed;
    if (!std::isfinite(c.default_points_per_arc)) c.default_points_per_arc = 20.0;
    c.default_points_per_arc = std::clamp(c.default_points_per_arc, 1.0, 100.0);
    c.run_repeat_code = std::clamp(c.run_repeat_code, 0, 32);
    c.exit_repeat_code = std::clamp(c.exit_repeat_code, 0, 32);
}

void parse_configuration(std::string_view text, Config& c) {
    const std::vector<std::string> items = split_items(text);
    auto item = [&](std::size_t k) -> const std::string* {
        return k < items.size() ? &items[k] : nullptr;
    };
    if (auto* it = item(0))
        if (auto v = number_item(*it)) c.light_speed_m_per_us = *v;
    if (auto* it = item(1))
        if (auto v = number_item(*it)) c.default_points_per_arc = *v;
    if (auto* it = item(2)) c.network_directory = *it;
    if (auto* it = item(3)) c.language = *it;
    if (auto* it = item(4))
        if (auto v = integer_item(*it)) c.run_repeat_code = *v;
    if (auto* it = item(5))
        if (auto v = integer_item(*it)) c.exit_repeat_code = *v;
    for (std::size_t k = 0; k < c.layer_colours.size(); ++k)
        if (auto* it = item(6 + k))
            if (auto v = integer_item(*it)) c.layer_colours[k] = *v;
    apply_configuration_limits(c);
}

void read_configuration_file(Config& config) {
    // A named pipe, a device or a directory is no configuration: read as no file, not waited for.
    if (const std::optional<std::string> text = read_regular_file("kvz.cfg", kMaxConfigBytes))
        parse_configuration(*text, config);
    else
        apply_configuration_limits(config);
}

}  // namespace kalvero
