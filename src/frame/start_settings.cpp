// The settings of the running program: kvz.cfg, the language and the key repeat.

#include <string>

#include "frame/frame.h"
#include "settings/config.h"
#include "settings/text_table.h"
#include "state.h"

namespace kalvero {
namespace {

// The language menu: the program's name at the top, the question in the middle.
constexpr int kNameRow = 1, kNameColumn = 21;
constexpr int kLanguageRow = 15, kLanguageColumn = 14;

}  // namespace

void read_configuration(State& s) {
    read_configuration_file(s.config);
    s.net.light_speed_m_per_us = s.config.light_speed_m_per_us;
}

void settle_language(State& s) {
    const std::string& lang = s.config.language;
    char chosen = 0;
    if (lang == "i" || lang == "I" || lang == "e" || lang == "E") {
        chosen = lang[0];
    } else {
        Painter& p = s.painter;
        p.print_at(kNameRow, kNameColumn, "KALVERO", kWhite);
        p.print_at(kLanguageRow, kLanguageColumn, "Language/Linguaggio   I=Italiano E=English",
                   kWhite);
        while (chosen == 0) {
            const std::string key = s.platform.poll_key();
            if (key == "i" || key == "I" || key == "e" || key == "E") chosen = key[0];
        }
    }
    // The screen is cleared; the palette stays as it is.
    {
        Painter::Guard guard(s.painter);
        s.painter.use_full_screen();
        s.painter.clear_clip();
    }
    s.language = chosen == 'e' || chosen == 'E' ? 'E' : 'I';
    s.config.language = std::string(1, s.language);
    s.text = &text_table(s.language);
}

void set_key_repeat(State& s, int code) {
    if (code >= 0 && code <= 31) s.platform.set_key_repeat(code);
}

}  // namespace kalvero
