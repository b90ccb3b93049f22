/*
 * Runs the program's screen, keyboard, beep and printer on an SDL window. The program drives it
 * all by polling for keys or waiting: both go through service, which reads SDL events, adds due
 * key repeats, shows a changed picture and closes a quiet sound device. Key events fill two queues
 * that poll_key and take_function_key empty. A frame is drawn either into the window surface,
 * changed part only, or through a texture and renderer, as open decided. Closing the window ends
 * in a ProgramExit exception thrown from service.
 */
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/font.h"
#include "platform/printer_file.h"
#include "platform/utf8.h"
#include "platform/window_geometry.h"
#include "platform/window_timing.h"

namespace kalvero {
namespace {

using Clock = std::chrono::steady_clock;

// The keyboard buffer holds this many keys; auto-repeats beyond it are dropped (typed keys
// never are), so a held key stops soon after it is let go even when the program is slow.
constexpr std::size_t kKeyBufferRepeats = 15;
// SDL is asked for new events at most this often; polls in between only read our queue.
// Asking costs a round of socket calls, so an idle program asks less often.
constexpr std::int64_t kPumpIntervalUs = 500;
// Used once the throttle counts the program as idle, 8 ms instead of half a millisecond between
// pumps.
constexpr std::int64_t kIdlePumpIntervalUs = 8000;
// While waiting whole seconds, the window is looked after at least this often.
constexpr int kWaitSliceMs = 10;

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 150;
constexpr int kBeepSampleRate = 44100;
// As a share of full scale: the samples peak at 0.2 * 32767, rounded to 6553.
constexpr double kBeepAmplitude = 0.2;
// The audio device is opened for a beep and closed once it has been quiet this long.
constexpr std::int64_t kAudioIdleCloseMs = 2000;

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
    // With Num Lock on the keypad types digits and a point, which come as text; 0 says there is no
    // extended key.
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
            return "\r";
        case SDLK_ESCAPE:
            return "\x1b";
        case SDLK_TAB:
            return "\t";
        case SDLK_BACKSPACE:
            return "\b";
        default:
            break;
    }
    // Ctrl together with Alt, GUI or AltGr makes no control code, since such combinations type
    // ordinary characters on some keyboard layouts.
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool alt = (k.mod & (KMOD_ALT | KMOD_GUI | KMOD_MODE)) != 0;
    if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z) {
        // Letters map to codes 1 to 26: Ctrl+C is 'c' - 'a' + 1 = 3.
        return std::string(1, static_cast<char>(k.sym - SDLK_a + 1));
    }
    if (const int scan_code = scan_code_of(k.scancode, k.mod); scan_code != 0) {
        return extended_key(scan_code);
    }
    // An empty result tells handle_key_down that the key's character, if it has one, will come in
    // a text event.
    return {};
}

// The number 1 to 10 of a function key, or 0 for any other key, F11 and F12 included. It relies on
// SDL numbering F1 to F10 in one unbroken run.
int function_key_of(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return sc - SDL_SCANCODE_F1 + 1;
    return 0;
}

// Keys that type nothing by themselves, the lock keys included. They must not take over the repeat
// from a character key that is held down, nor make the next text event be dropped.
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

// Decodes UTF-8 text into code-page-437 bytes; characters the code page lacks and control
// characters are left out.
std::vector<std::uint8_t> text_to_cp437(const char* utf8) {
    // The reverse table is built on the first call and kept. Filling it from 255 down to 128 lets
    // the lowest code win if two codes share a character, because later writes replace earlier
    // ones.
    static const std::unordered_map<char32_t, std::uint8_t> upper = [] {
        std::unordered_map<char32_t, std::uint8_t> m;
        for (int c = 255; c >= 128; --c) m[cp437_to_unicode(static_cast<std::uint8_t>(c))] = c;
        return m;
    }();
    std::vector<std::uint8_t> out;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(utf8),
                                              std::strlen(utf8));
    // The loop has no step of its own: next_utf8 moves the position on, also when it finds no
    // valid character.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::optional<char32_t> cp = next_utf8(bytes, at);
        if (!cp) continue;
        // Printable ASCII has the same codes in both sets; 127 and the codes below 32 fall through
        // to the table of upper codes.
        if (*cp >= 32 && *cp < 127) {
            out.push_back(static_cast<std::uint8_t>(*cp));
        } else if (auto it = upper.find(*cp); it != upper.end()) {
            out.push_back(it->second);
        }
    }
    return out;
}

// Owns the window, the sound device and the queues of typed keys. Construction opens no window;
// open must succeed before the platform is used, and the destructor copes with an open that
// stopped halfway.
class SdlPlatform final : public Platform {
  public:
    explicit SdlPlatform(const WindowOptions& options) : printer_(options.printer_path) {}
    ~SdlPlatform() override;

    bool open(std::string& error);

    Screen& screen() override { return screen_; }
    std::string poll_key() override;
    int take_function_key() override;
    void set_key_repeat(int rate_code) override;
    bool blinks_by_time() const override { return true; }
    // Counted from construction on a steady clock, so a change of the system time neither shortens
    // a wait nor stalls the key repeat.
    std::int64_t now_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }
    void printer_write(std::span<const std::uint8_t> bytes) override { printer_.write(bytes); }
    void end_print_job() override;

  protected:
    void do_beep() override;
    void do_wait_seconds(int seconds) override;

  private:
    [[nodiscard]] std::int64_t now_us() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
    }
    // Everything a poll or a wait does besides taking a key: events, repeats, frames, sound.
    void service(bool force_pump);
    void handle(const SDL_Event& e);
    void handle_key_down(const SDL_KeyboardEvent& k);
    void handle_text(const char* utf8);
    void queue_key(std::string key, bool is_repeat);
    void rest(int max_ms);
    void present_if_due();
    void present();
    void present_to_surface();
    void present_with_renderer();
    bool create_texture();
    void close_audio_when_quiet();

    Screen screen_;
    PrinterFile printer_;
    // The last printer message written to the terminal, kept so that the same one is not repeated
    // for each job.
    std::string reported_printer_error_;
    Clock::time_point start_ = Clock::now();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Drawing into the window's own pixels: what they show, and how the screen maps on them.
    bool use_surface_ = false;
    SDL_Surface* surface_ = nullptr;
    // No real surface has a size of -1, so the first frame builds the scaling maps.
    int surface_w_ = -1;
    int surface_h_ = -1;
    WindowRect picture_;
    // Indexed by the pixel's offset inside picture_, not inside the window; the value is the
    // screen column. source_y_ does the same for rows.
    std::vector<int> source_x_;
    std::vector<int> source_y_;
    // The colour indices last taken over from the screen, against which the next frame is
    // compared. It must hold a full screen, because changed_area reports no change for a buffer
    // that is too short.
    std::vector<std::uint8_t> shown_pixels_ =
        std::vector<std::uint8_t>(static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight, 0);
    std::array<std::uint8_t, 16> shown_palette_{};
    // Raised by a new surface, a new palette or a dirty window, and lowered only after a frame has
    // been drawn to its end.
    bool redraw_all_ = true;
    bool video_ready_ = false;
    bool audio_ready_ = false;
    SDL_AudioDeviceID audio_ = 0;
    int audio_rate_ = kBeepSampleRate;
    std::int64_t audio_quiet_from_ms_ = 0;

    // Each entry is the full result of one poll_key call, oldest first. Function keys wait in
    // their own queue and so are not returned by poll_key.
    std::deque<std::string> keys_;
    std::deque<int> function_keys_;
    // Event handling only raises this flag; service throws after the event loop has finished.
    bool quit_ = false;

    // Our own repeat when a rate code was set; otherwise the system's repeat as SDL sends it.
    bool own_repeat_ = false;
    TypematicRepeater repeater_;
    SDL_Scancode held_scancode_ = SDL_SCANCODE_UNKNOWN;
    // What each repeat puts in the queue. It is empty while the text of a fresh press is awaited,
    // and stays empty for a key that types nothing.
    std::string held_key_;
    bool text_belongs_to_held_ = false;  // the held key's text input is still to come
    bool drop_next_text_ = false;        // the text input of a key repeat we ignore

    IdleThrottle throttle_;
    FramePacer pacer_;
    std::uint64_t shown_changes_ = 0;
    bool texture_stale_ = true;
    bool window_dirty_ = true;
    // One interval in the past, so the first service call reads events at once.
    std::int64_t last_pump_us_ = -kPumpIntervalUs;
    // Negative until the first poll has returned, when there is no caller time to measure yet.
    std::int64_t last_return_us_ = -1;
    std::uint64_t changes_at_last_poll_ = 0;
};

// Things go in reverse order of dependence: texture, renderer, window, then the subsystems. The
// checks let this run after open has failed at any step.
SdlPlatform::~SdlPlatform() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (audio_ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (video_ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// Sets up video, sound, window and one of the two drawing paths, then shows the first frame. On
// failure it leaves what it has made to the destructor.
bool SdlPlatform::open(std::string& error) {
    // The hints come before the subsystem and the window, because SDL looks at them while it
    // creates things; set later, some would have no effect.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's pixels are the system's own buffer, not a texture in disguise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    video_ready_ = true;
    // No sound is no error: beeps are then silent.
    audio_ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;

    // The usable area leaves out panels and docks; the plain desktop size is the second choice. If
    // both queries fail the sizes stay 0, and start_window_size falls back to its largest size.
    int desktop_w = 0;
    int desktop_h = 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        desktop_w = usable.w;
        desktop_h = usable.h;
    } else if (SDL_DisplayMode mode; SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        desktop_w = mode.w;
        desktop_h = mode.h;
    }
    const WindowSize size = start_window_size(desktop_w, desktop_h);
    // Shared by both drawing paths, since the renderer path needs a second window of the same
    // size.
    auto create_window = [&] {
        window_ = SDL_CreateWindow("KALVERO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_)
            SDL_SetWindowMinimumSize(window_, kSmallestWindowSize.w, kSmallestWindowSize.h);
        return window_ != nullptr;
    };
    if (!create_window()) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // First choice: draw into the window's own pixels and send only what changed (a
    // blinking cursor is a few hundred pixels, not a whole frame through a GPU or, on a
    // machine without one, through a software GPU). Else the renderer does the scaling.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_);
        surface && (surface->format->BytesPerPixel == 4 || surface->format->BytesPerPixel == 2)) {
        use_surface_ = true;
    } else {
        // SDL does not allow a renderer on a window whose surface has been fetched, so this path
        // starts again with a new window.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (!create_window()) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        // SDL picks the first driver that works here; the software renderer is asked for by name
        // only if that fails.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_ || !create_texture()) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
    }
    // SDL sends text events only while text input is on, and all printable characters come that
    // way.
    SDL_StartTextInput();
    // Drawn directly, so the window has a picture before the first poll. Telling the pacer makes
    // the next frame keep its distance from this one.
    present();
    pacer_.presented(now_ms());
    return true;
}

// Makes the texture, or replaces it after the device was reset. The new one has no picture yet, so
// it is marked stale and present_with_renderer fills it even if the screen has not changed. The
// pixel format must match the words built there.
bool SdlPlatform::create_texture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Screen::kWidth, Screen::kHeight);
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    texture_stale_ = true;
    return true;
}

// Returns the oldest waiting key, or an empty string. A program that polls in a tight loop is
// slowed here: after a run of empty polls with no work between them, the call sleeps before it
// answers.
std::string SdlPlatform::poll_key() {
    const std::int64_t entry_us = now_us();
    // Only the time spent outside this function counts as the caller's work. With the sleep
    // included, each rest would look like work and end the idle run.
    const std::int64_t caller_us = last_return_us_ < 0 ? 0 : entry_us - last_return_us_;
    const bool drew = screen_.change_count() != changes_at_last_poll_;
    changes_at_last_poll_ = screen_.change_count();
    service(false);
    if (keys_.empty()) {
        // The 20th quiet empty poll in a row is the first to get a wait. The queue is looked at
        // after service, so a key that has just arrived is returned without any rest.
        if (const int rest_ms = throttle_.on_poll(false, caller_us, drew); rest_ms > 0) {
            rest(rest_ms);
            service(false);
            if (!keys_.empty()) throttle_.input_arrived();
        }
    } else {
        (void)throttle_.on_poll(true, caller_us, drew);
    }
    std::string key;
    if (!keys_.empty()) {
        key = std::move(keys_.front());
        keys_.pop_front();
    }
    last_return_us_ = now_us();
    return key;
}

int SdlPlatform::take_function_key() {
    if (function_keys_.empty()) return 0;
    const int k = function_keys_.front();
    function_keys_.pop_front();
    return k;
}

void SdlPlatform::set_key_repeat(int rate_code) {
    // Codes the keyboard does not know leave the repeat as it is.
    if (!is_typematic_code(rate_code)) return;
    // From here on SDL's own repeats are ignored and repeater_ makes them. A key already down was
    // never given to the repeater, so it starts repeating only when pressed again.
    own_repeat_ = true;
    repeater_.set_code(rate_code);
}

// The order matters: events come first, so that a key-up stops the repeat before more repeats are
// taken, and the frame is considered after that. force_pump reads events whatever the interval
// says.
void SdlPlatform::service(bool force_pump) {
    const std::int64_t t = now_us();
    const std::int64_t interval = throttle_.idle() ? kIdlePumpIntervalUs : kPumpIntervalUs;
    if (force_pump || t - last_pump_us_ >= interval) {
        last_pump_us_ = t;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }
    // Thrown here, outside the event loop, and passes through poll_key or do_wait_seconds to their
    // caller. Keys still in the queue are not delivered.
    if (quit_) throw ProgramExit{0};
    if (own_repeat_) {
        // After a stall several repeats can be due at once, up to the repeater's burst limit;
        // queue_key then drops those that find the queue full.
        for (int n = repeater_.take_due(now_ms()); n > 0; --n) {
            if (!held_key_.empty()) queue_key(held_key_, true);
        }
    }
    present_if_due();
    close_audio_when_quiet();
}

void SdlPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The key-up of a held key goes to another window now.
                    repeater_.release();
                    held_scancode_ = SDL_SCANCODE_UNKNOWN;
                    break;
                default:
                    window_dirty_ = true;  // exposed, resized, shown, restored ...
                    break;
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The old texture is lost with the device. Without a new one nothing more can be
            // shown, so the program is ended; the surface path has no renderer and skips this.
            if (renderer_ && !create_texture()) quit_ = true;
            window_dirty_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            window_dirty_ = true;
            break;
        case SDL_KEYDOWN:
            handle_key_down(e.key);
            break;
        case SDL_KEYUP:
            // Only the key pressed last owns the repeat. Hold A, press B and let go of A: B goes
            // on repeating. Let go of B instead and the repeat stops, with A still down.
            if (e.key.keysym.scancode == held_scancode_) {
                repeater_.release();
                held_scancode_ = SDL_SCANCODE_UNKNOWN;
                text_belongs_to_held_ = false;
            }
            break;
        case SDL_TEXTINPUT:
            handle_text(e.text.text);
            break;
        default:
            break;
    }
}

// Sorts a key press into one of three ways: function keys go to their own queue, control and
// extended keys are queued at once, and character keys wait for the text event that follows. With
// our own repeat on, a fresh press also restarts the repeat delay.
void SdlPlatform::handle_key_down(const SDL_KeyboardEvent& k) {
    const bool is_repeat = k.repeat != 0;
    if (const int f = function_key_of(k.keysym.scancode); f != 0) {
        // A held function key does not run its command again and again.
        if (!is_repeat) function_keys_.push_back(f);
        return;
    }
    if (own_repeat_ && is_repeat) {
        // This repeat's text, if any, follows at once; a held Shift has none.
        drop_next_text_ = !is_modifier(k.keysym.scancode);
        return;
    }
    // A repeat may have left the flag set without any text following; left standing, it would
    // swallow the character of this new press.
    drop_next_text_ = false;
    std::string key = control_key_of(k.keysym);
    if (own_repeat_ && !is_modifier(k.keysym.scancode)) {
        // The last key pressed is the one that repeats, as on the keyboard itself.
        held_scancode_ = k.keysym.scancode;
        held_key_ = key;
        // For the letter "a" control_key_of gives nothing, so held_key_ is empty for now and the
        // text event that follows fills it in. An arrow key is known at once and expects no text.
        text_belongs_to_held_ = key.empty();
        repeater_.press(now_ms());
    }
    if (!key.empty()) queue_key(std::move(key), is_repeat);
}

// Queues typed text, one entry per character the code page has, and completes the held key that
// handle_key_down left open.
void SdlPlatform::handle_text(const char* utf8) {
    if (drop_next_text_) {
        drop_next_text_ = false;
        return;
    }
    const std::vector<std::uint8_t> chars = text_to_cp437(utf8);
    for (std::uint8_t c : chars) queue_key(std::string(1, static_cast<char>(c)), false);
    // Only a single character can become the repeating key. Text of several characters, or text
    // the code page lacks, leaves held_key_ empty, and the repeat then adds nothing.
    if (text_belongs_to_held_ && chars.size() == 1) {
        held_key_ = std::string(1, static_cast<char>(chars.front()));
    }
    // Cleared in either case, so later text that belongs to no key press cannot change what
    // repeats.
    text_belongs_to_held_ = false;
}

void SdlPlatform::queue_key(std::string key, bool is_repeat) {
    // The limit counts all waiting keys, typed ones too: with 15 in the queue a repeat is dropped,
    // while a typed key still goes in.
    if (is_repeat && keys_.size() >= kKeyBufferRepeats) return;
    keys_.push_back(std::move(key));
}

// Sleeps for at most max_ms, and less when a repeat or a frame falls due sooner. With 250 asked
// for, a repeat 33 ms away and a changed picture shown last 6 ms ago, the sleep is min(250, 33, 16
// - 6) = 10 ms.
void SdlPlatform::rest(int max_ms) {
    int ms = max_ms;
    if (const std::int64_t r = repeater_.ms_until_next(now_ms()); own_repeat_ && r >= 0) {
        ms = static_cast<int>(std::min<std::int64_t>(ms, r));
    }
    if (window_dirty_ || screen_.change_count() != shown_changes_) {
        ms = static_cast<int>(std::min<std::int64_t>(ms, pacer_.ms_until_allowed(now_ms())));
    }
    if (ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SdlPlatform::present_if_due() {
    const bool dirty = window_dirty_ || screen_.change_count() != shown_changes_;
    // One reading serves both the test and the record, so frames are spaced from start to start
    // and the drawing time is not added to the gap.
    const std::int64_t t = now_ms();
    if (!pacer_.due(t, dirty)) return;
    present();
    pacer_.presented(t);
}

void SdlPlatform::present() {
    if (use_surface_) {
        present_to_surface();
    } else {
        present_with_renderer();
    }
}

// Finds the part of the screen that differs from the last frame, scales only that part into the
// window's pixels and sends only that rectangle to the system. A new surface, palette or exposure
// makes it draw everything.
void SdlPlatform::present_to_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (!surface) return;                                  // tried again at the next frame
    // The size is compared as well as the pointer, because a new surface may be placed at the
    // address of the old one.
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) {
        surface_ = surface;
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        picture_ = letterbox(surface_w_, surface_h_);
        // On a 1280 x 960 surface each of the 640 screen columns covers two pixels, and each of
        // the 350 rows covers two or three.
        source_x_ = nearest_sources(picture_.w, Screen::kWidth);
        source_y_ = nearest_sources(picture_.h, Screen::kHeight);
        redraw_all_ = true;
    }
    // The screen holds colour indices, so a palette change alters the picture without altering a
    // single byte that changed_area compares.
    if (window_dirty_ || screen_.palette() != shown_palette_) redraw_all_ = true;
    const Rect whole{0, 0, Screen::kWidth - 1, Screen::kHeight - 1};
    const Rect area = redraw_all_ ? whole
                                  : changed_area(shown_pixels_, screen_.pixels(), Screen::kWidth,
                                                 Screen::kHeight);
    const std::span<const std::uint8_t> now = screen_.pixels();
    // The copy must come after changed_area, which needs the old pixels; done earlier, the two
    // images would always be equal.
    std::copy(now.begin(), now.end(), shown_pixels_.begin());
    shown_palette_ = screen_.palette();
    shown_changes_ = screen_.change_count();
    window_dirty_ = false;
    if (area.empty()) return;  // changed and changed back: nothing to show

    // Either span can be empty when the picture is smaller than the screen and the changed pixels
    // fall between the sampled ones.
    const Span cols = destination_span(source_x_, area.x0, area.x1);
    const Span rows = destination_span(source_y_, area.y0, area.y1);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // Blackens the borders, which the picture loop never touches, and wipes what an earlier
    // picture position left there.
    if (redraw_all_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // The 16 colours are converted once per frame to the surface's own format, so the inner loops
    // only look them up.
    std::array<Uint32, 16> lut{};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = screen_.index_rgb(static_cast<std::uint8_t>(i));
        lut[static_cast<std::size_t>(i)] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
    }
    if (!cols.empty() && !rows.empty()) {
        const int bpp = surface->format->BytesPerPixel;
        for (int wy = rows.first; wy <= rows.last; ++wy) {
            const std::uint8_t* src =
                now.data() + static_cast<std::size_t>(source_y_[wy]) * Screen::kWidth;
            // Rows are stepped by pitch in bytes, as a surface row may be longer than its visible
            // pixels.
            auto* line = static_cast<std::uint8_t*>(surface->pixels) +
                         static_cast<std::ptrdiff_t>(picture_.y + wy) * surface->pitch;
            if (bpp == 4) {
                auto* dst = reinterpret_cast<Uint32*>(line) + picture_.x;
                for (int wx = cols.first; wx <= cols.last; ++wx) {
                    // The mask keeps the index inside the table of 16 whatever the screen byte
                    // holds.
                    dst[wx] = lut[src[source_x_[wx]] & 15];
                }
            } else {
                auto* dst = reinterpret_cast<Uint16*>(line) + picture_.x;
                for (int wx = cols.first; wx <= cols.last; ++wx) {
                    dst[wx] = static_cast<Uint16>(lut[src[source_x_[wx]] & 15]);
                }
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (redraw_all_ || cols.empty() || rows.empty()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        // Spans include both ends, hence the + 1: columns 20 to 27 of a picture at x = 240 give x
        // = 260 and a width of 8.
        const SDL_Rect r{picture_.x + cols.first, picture_.y + rows.first,
                         cols.last - cols.first + 1, rows.last - rows.first + 1};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
    redraw_all_ = false;
}

// Fills the texture only if the screen has changed or the texture is new, then draws the whole
// window. An exposed window with an unchanged screen therefore costs one scaled copy and no pixel
// conversion.
void SdlPlatform::present_with_renderer() {
    if (texture_stale_ || screen_.change_count() != shown_changes_) {
        std::array<Uint32, 16> argb{};
        for (int i = 0; i < 16; ++i) {
            const Rgb c = screen_.index_rgb(static_cast<std::uint8_t>(i));
            // Packed as alpha, red, green, blue from the top byte down, fully opaque: 170, 85, 0
            // becomes 0xFFAA5500.
            argb[i] = 0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
        }
        void* dst = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &dst, &pitch) == 0) {
            const std::uint8_t* src = screen_.pixels().data();
            for (int y = 0; y < Screen::kHeight; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(dst) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
                // src runs on from row to row without a jump, since the screen's rows lie directly
                // one after another; only the texture has a pitch.
                for (int x = 0; x < Screen::kWidth; ++x) row[x] = argb[*src++ & 15];
            }
            SDL_UnlockTexture(texture_);
            texture_stale_ = false;
        }
        shown_changes_ = screen_.change_count();
    }
    int out_w = 0;
    int out_h = 0;
    // The output size is in real pixels, which on a high-density display can exceed the window
    // size used as a fallback.
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) {
        SDL_GetWindowSize(window_, &out_w, &out_h);
    }
    const WindowRect r = letterbox(out_w, out_h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Gives the black borders. It is needed for each frame, because the back buffer's content is
    // not kept once it has been presented.
    SDL_RenderClear(renderer_);
    if (r.w > 0 && r.h > 0) {
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
    window_dirty_ = false;
}

void SdlPlatform::end_print_job() {
    printer_.end_job();
    // The job is lost as on a printer that is off line; the terminal says why, once.
    if (!printer_.error().empty() && printer_.error() != reported_printer_error_) {
        // Only the latest message is remembered: the same error on the next job stays quiet, a
        // different one is written.
        reported_printer_error_ = printer_.error();
        std::fprintf(stderr, "kalvero: %s\n", reported_printer_error_.c_str());
    }
}

// Queues one square-wave tone and returns without waiting for it to sound. The device is opened on
// demand, here and again after close_audio_when_quiet has closed it.
void SdlPlatform::do_beep() {
    if (!audio_ready_) return;
    if (audio_ == 0) {
        SDL_AudioSpec want{};
        want.freq = kBeepSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioSpec have{};
        // No callback is given, so sound is supplied through SDL_QueueAudio. The 0 allows no
        // deviation from the wanted format; SDL converts if the hardware differs.
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_ == 0) {
            audio_ready_ = false;  // no device: every later beep stays silent too
            return;
        }
        audio_rate_ = have.freq;
        // SDL opens devices paused; without this the queue would never drain.
        SDL_PauseAudioDevice(audio_, 0);
    }
    // Beeps in quick succession queue up, but never more than a second of them.
    const Uint32 bytes_per_second = static_cast<Uint32>(audio_rate_) * sizeof(Sint16);
    // At 44100 Hz a second is 88200 bytes and one beep is 13230. The beep is dropped when more
    // than that second is still waiting to be played.
    if (SDL_GetQueuedAudioSize(audio_) > bytes_per_second) return;
    const int samples = audio_rate_ * kBeepMs / 1000;
    const int ramp = std::max(1, audio_rate_ / 500);  // 2 ms in and out, against clicks
    std::vector<Sint16> tone(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        // The position within the current cycle, from 0 up to 1; at 44100 Hz a cycle is about 55
        // samples, positive in its first half and negative in its second.
        const double phase = std::fmod(static_cast<double>(i) * kBeepHz / audio_rate_, 1.0);
        // The smallest of the three factors wins: with a ramp of 88 samples, sample 0 is silent,
        // sample 44 has half strength, the middle is full and the last sample is silent again.
        const double envelope = std::min(
            {1.0, static_cast<double>(i) / ramp, static_cast<double>(samples - 1 - i) / ramp});
        const double v = (phase < 0.5 ? 1.0 : -1.0) * envelope * kBeepAmplitude;
        tone[static_cast<std::size_t>(i)] = static_cast<Sint16>(std::lround(v * 32767.0));
    }
    // SDL copies the samples, so the vector may go away on return.
    SDL_QueueAudio(audio_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
    audio_quiet_from_ms_ = now_ms() + kBeepMs;
}

void SdlPlatform::close_audio_when_quiet() {
    // An open device keeps a thread playing silence; close it once the beeps are over.
    if (audio_ == 0 || SDL_GetQueuedAudioSize(audio_) > 0) return;
    // The time is counted from the expected end of the last beep. A beep within those two seconds
    // finds the device still open and is spared the cost of opening it.
    if (now_ms() - audio_quiet_from_ms_ < kAudioIdleCloseMs) return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
}

// Waits while keeping the window alive. Keys typed meanwhile stay queued for later polls, and
// closing the window ends the wait through the exception from service. Even a wait of zero seconds
// reads events and may show a frame.
void SdlPlatform::do_wait_seconds(int seconds) {
    service(true);
    if (seconds <= 0) return;
    const std::int64_t end_ms = now_ms() + static_cast<std::int64_t>(seconds) * 1000;
    // The time left is taken from the clock on each round, so slices that sleep too long do not
    // add up to a longer wait.
    for (std::int64_t left = end_ms - now_ms(); left > 0; left = end_ms - now_ms()) {
        rest(static_cast<int>(std::min<std::int64_t>(left, kWaitSliceMs)));
        service(true);
    }
}

}  // namespace

std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& options, std::string& error) {
    auto platform = std::make_unique<SdlPlatform>(options);
    // On failure the caller gets null and the reason in error, and the half-opened platform is
    // destroyed here.
    if (!platform->open(error)) return nullptr;
    return platform;
}

}  // namespace kalvero
