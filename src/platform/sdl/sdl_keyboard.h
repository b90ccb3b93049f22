#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/sdl/window_timing.h"

namespace kalvero {

// The window's keyboard: SDL's key and text events become the poll results of the platform
// interface, queued until the program polls, with the key repeat of the configured rate.
class SdlKeyboard {
  public:
    // The keyboard buffer holds this many keys; auto-repeats beyond it are dropped (typed
    // keys never are), so a held key stops soon after it is let go even when the program is
    // slow.
    static constexpr std::size_t kKeyBufferRepeats = 15;

    void start_text_input() { SDL_StartTextInput(); }
    void key_down(const SDL_KeyboardEvent& k, std::int64_t now_ms);
    void key_up(const SDL_KeyboardEvent& k);
    void text_input(const char* utf8);
    void focus_lost();

    void set_repeat(int rate_code);
    // Queues the repeats of the held key that fell due by now (when the rate is ours).
    void queue_due_repeats(std::int64_t now_ms);
    // Milliseconds until our own repeat's next key, or -1 when none is coming.
    [[nodiscard]] std::int64_t ms_until_repeat(std::int64_t now_ms) const;

    [[nodiscard]] bool has_key() const { return !keys_.empty(); }
    // The oldest queued key, or "" when none.
    [[nodiscard]] std::string take_key();
    // The oldest function key pressed (1..10) and not yet taken, or 0.
    [[nodiscard]] int take_function_key();
    // True once for every press of F12 (the picture key) since the last call.
    [[nodiscard]] bool take_picture_press();

  private:
    void queue_key(std::string key, bool is_repeat);

    std::deque<std::string> keys_;
    std::deque<int> function_keys_;
    int picture_presses_ = 0;

    // Our own repeat when a rate code was set; otherwise the system's repeat as SDL sends it.
    bool own_repeat_ = false;
    TypematicRepeater repeater_;
    SDL_Scancode held_scancode_ = SDL_SCANCODE_UNKNOWN;
    std::string held_key_;
    bool text_belongs_to_held_ = false;  // the held key's text input is still to come
    bool drop_next_text_ = false;        // the text input of a key repeat we ignore
};

}  // namespace kalvero
