#include "platform/sdl/sdl_keyboard.h"

#include <utility>

#include "platform/api/keys.h"
#include "platform/graphics/cp437.h"

namespace kalvero {
namespace {

// Extended keys by physical key; the keypad's navigation keys count when Num Lock is off.
int scan_code_of(SDL_Scancode sc, Uint16 mod) {
    switch (sc) {
        case SDL_SCANCODE_UP:
            return scan::kUp;
        case SDL_SCANCODE_DOWN:
            return scan::kDown;
        case SDL_SCANCODE_LEFT:
            return scan::kLeft;
        case SDL_SCANCODE_RIGHT:
            return scan::kRight;
        case SDL_SCANCODE_HOME:
            return scan::kHome;
        case SDL_SCANCODE_END:
            return scan::kEnd;
        case SDL_SCANCODE_PAGEUP:
            return scan::kPgUp;
        case SDL_SCANCODE_PAGEDOWN:
            return scan::kPgDn;
        case SDL_SCANCODE_INSERT:
            return scan::kIns;
        case SDL_SCANCODE_DELETE:
            return scan::kDel;
        default:
            break;
    }
    if (mod & KMOD_NUM) return 0;
    switch (sc) {
        case SDL_SCANCODE_KP_8:
            return scan::kUp;
        case SDL_SCANCODE_KP_2:
            return scan::kDown;
        case SDL_SCANCODE_KP_4:
            return scan::kLeft;
        case SDL_SCANCODE_KP_6:
            return scan::kRight;
        case SDL_SCANCODE_KP_7:
            return scan::kHome;
        case SDL_SCANCODE_KP_1:
            return scan::kEnd;
        case SDL_SCANCODE_KP_9:
            return scan::kPgUp;
        case SDL_SCANCODE_KP_3:
            return scan::kPgDn;
        case SDL_SCANCODE_KP_0:
            return scan::kIns;
        case SDL_SCANCODE_KP_PERIOD:
            return scan::kDel;
        default:
            return 0;
    }
}

// The poll result of a key press that produces no text: control keys and extended keys.
// Printable characters come from text-input events instead, so that the keyboard layout
// and Shift decide them ("#", "$", "?" arrive as typed).
std::string control_key_of(const SDL_Keysym& k) {
    switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return key_text(keys::kEnter);
        case SDLK_ESCAPE:
            return key_text(keys::kEsc);
        case SDLK_TAB:
            return key_text(keys::kTab);
        case SDLK_BACKSPACE:
            return key_text(keys::kBackspace);
        default:
            break;
    }
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool alt = (k.mod & (KMOD_ALT | KMOD_GUI | KMOD_MODE)) != 0;
    if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z) {
        return key_text(keys::ctrl(static_cast<char>('A' + (k.sym - SDLK_a))));
    }
    if (const int scan_code = scan_code_of(k.scancode, k.mod); scan_code != 0) {
        return extended_key(scan_code);
    }
    return {};
}

int function_key_of(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return sc - SDL_SCANCODE_F1 + 1;
    return 0;
}

bool is_modifier(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_MODE:
        case SDL_SCANCODE_CAPSLOCK:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

}  // namespace

void SdlKeyboard::key_down(const SDL_KeyboardEvent& k, std::int64_t now_ms) {
    const bool is_repeat = k.repeat != 0;
    if (const int f = function_key_of(k.keysym.scancode); f != 0) {
        // A held function key does not run its command again and again.
        if (!is_repeat) function_keys_.push_back(f);
        return;
    }
    if (k.keysym.scancode == SDL_SCANCODE_F12) {
        // Not a key of the program: the window takes a picture of the screen.
        if (!is_repeat) ++picture_presses_;
        return;
    }
    if (own_repeat_ && is_repeat) {
        // This repeat's text, if any, follows at once; a held Shift has none.
        drop_next_text_ = !is_modifier(k.keysym.scancode);
        return;
    }
    drop_next_text_ = false;
    std::string key = control_key_of(k.keysym);
    if (own_repeat_ && !is_modifier(k.keysym.scancode)) {
        // The last key pressed is the one that repeats, as on the keyboard itself.
        held_scancode_ = k.keysym.scancode;
        held_key_ = key;
        text_belongs_to_held_ = key.empty();
        repeater_.press(now_ms);
    }
    if (!key.empty()) queue_key(std::move(key), is_repeat);
}

void SdlKeyboard::key_up(const SDL_KeyboardEvent& k) {
    if (k.keysym.scancode != held_scancode_) return;
    repeater_.release();
    held_scancode_ = SDL_SCANCODE_UNKNOWN;
    text_belongs_to_held_ = false;
}

void SdlKeyboard::text_input(const char* utf8) {
    if (drop_next_text_) {
        drop_next_text_ = false;
        return;
    }
    const std::string chars = utf8_to_cp437(utf8);
    for (char c : chars) queue_key(std::string(1, c), false);
    if (text_belongs_to_held_ && chars.size() == 1) held_key_ = chars;
    text_belongs_to_held_ = false;
}

void SdlKeyboard::focus_lost() {
    // The key-up of a held key goes to another window now.
    repeater_.release();
    held_scancode_ = SDL_SCANCODE_UNKNOWN;
}

void SdlKeyboard::set_repeat(int rate_code) {
    // Codes the keyboard does not know leave the repeat as it is.
    if (!is_typematic_code(rate_code)) return;
    own_repeat_ = true;
    repeater_.set_code(rate_code);
}

void SdlKeyboard::queue_due_repeats(std::int64_t now_ms) {
    if (!own_repeat_) return;
    for (int n = repeater_.take_due(now_ms); n > 0; --n) {
        if (!held_key_.empty()) queue_key(held_key_, true);
    }
}

std::int64_t SdlKeyboard::ms_until_repeat(std::int64_t now_ms) const {
    return own_repeat_ ? repeater_.ms_until_next(now_ms) : -1;
}

std::string SdlKeyboard::take_key() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

bool SdlKeyboard::take_picture_press() {
    if (picture_presses_ == 0) return false;
    --picture_presses_;
    return true;
}

int SdlKeyboard::take_function_key() {
    if (function_keys_.empty()) return 0;
    const int k = function_keys_.front();
    function_keys_.pop_front();
    return k;
}

void SdlKeyboard::queue_key(std::string key, bool is_repeat) {
    if (is_repeat && keys_.size() >= kKeyBufferRepeats) return;
    keys_.push_back(std::move(key));
}

}  // namespace kalvero
