#include "platform/web/web_keys.h"

#include <array>
#include <utility>

#include "platform/api/keys.h"
#include "platform/graphics/cp437.h"

namespace kalvero {
namespace {

struct NamedScan {
    std::string_view key;
    int scan_code;
};

// The extended keys by value; the keypad's navigation keys, with Num Lock off, come with
// these values too.
constexpr std::array<NamedScan, 10> kExtendedKeys = {{
    {"ArrowUp", scan::kUp},
    {"ArrowDown", scan::kDown},
    {"ArrowLeft", scan::kLeft},
    {"ArrowRight", scan::kRight},
    {"Home", scan::kHome},
    {"End", scan::kEnd},
    {"PageUp", scan::kPgUp},
    {"PageDown", scan::kPgDn},
    {"Insert", scan::kIns},
    {"Delete", scan::kDel},
}};

// 'A'..'Z' of a letter key by its physical position ("KeyQ"), so that ctrl and alt with a
// letter mean the same whatever the layout puts there; 0 for other keys.
char letter_of(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code[3];
    return 0;
}

// 1..12 for "F1".."F12", else 0.
int function_number(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

BrowserKeyAction poll_action(std::string poll) {
    BrowserKeyAction a;
    a.kind = BrowserKeyAction::Kind::key;
    a.poll = std::move(poll);
    return a;
}

}  // namespace

BrowserKeyAction browser_key_action(const BrowserKeyPress& press) {
    BrowserKeyAction none;
    if (press.meta) return none;  // the system's and the browser's own shortcuts
    if (const int f = function_number(press.code); f != 0) {
        if (press.ctrl || press.alt) return none;
        if (f <= 10) {
            BrowserKeyAction a;
            a.kind = BrowserKeyAction::Kind::function_key;
            a.function_key = f;
            return a;
        }
        if (f == 12) {
            BrowserKeyAction a;
            a.kind = BrowserKeyAction::Kind::picture;
            return a;
        }
        return none;  // F11: the browser's full screen
    }
    if (press.key == "Enter") return poll_action(key_text(keys::kEnter));
    if (press.key == "Escape") return poll_action(key_text(keys::kEsc));
    if (press.key == "Backspace") return poll_action(key_text(keys::kBackspace));
    if (press.key == "Tab") {
        if (press.ctrl || press.alt) return none;  // switching tabs and windows
        return poll_action(key_text(keys::kTab));
    }
    if (press.ctrl != press.alt) {
        // ctrl or alt with a letter; ctrl and alt together are AltGr on many layouts and
        // give a character below.
        if (const char letter = letter_of(press.code); letter != 0)
            return poll_action(key_text(keys::ctrl(letter)));
    }
    for (const NamedScan& k : kExtendedKeys) {
        if (press.key == k.key) return poll_action(extended_key(k.scan_code));
    }
    if (press.ctrl != press.alt) return none;  // the browser's shortcuts with digits, signs
    // A character the layout gives (a value of one code point, which is at most 4 bytes);
    // names of other keys ("Shift", "CapsLock", "Dead") are longer words.
    if (press.key.empty() || press.key.size() > 4) return none;
    const unsigned char lead = static_cast<unsigned char>(press.key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length != press.key.size()) return none;
    std::string chars = utf8_to_cp437(press.key);
    if (chars.size() != 1) return none;
    return poll_action(std::move(chars));
}

std::string_view browser_key_name(std::string_view name) {
    if (name == "<ctrl-T>") return "<alt-T>";
    if (name == "<ctrl-W>") return "<alt-W>";
    if (name == "<ctrl-N>") return "<alt-N>";
    return name;
}

}  // namespace kalvero
