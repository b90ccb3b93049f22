#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/printer/printer_sink.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/window_timing.h"

namespace kalvero {
namespace {

using Clock = std::chrono::steady_clock;

// SDL is asked for new events at most this often; polls in between only read our queue.
// Asking costs a round of socket calls, so an idle program asks less often.
constexpr std::int64_t kPumpIntervalUs = 500;
constexpr std::int64_t kIdlePumpIntervalUs = 8000;
// While waiting whole seconds, the window is looked after at least this often.
constexpr int kWaitSliceMs = 10;

// Declared first among the members, so that SDL ends after everything that used it.
struct SdlQuitAtEnd {
    SdlQuitAtEnd() = default;
    SdlQuitAtEnd(const SdlQuitAtEnd&) = delete;
    SdlQuitAtEnd& operator=(const SdlQuitAtEnd&) = delete;
    ~SdlQuitAtEnd() { SDL_Quit(); }
};

class SdlPlatform final : public Platform {
  public:
    explicit SdlPlatform(const WindowOptions& options)
        : printer_(make_printer_sink(options.printer_path)) {
        printer_->set_waiting_hook([this] { keep_alive(); });
    }
    ~SdlPlatform() override {
        printer_->set_waiting_hook(nullptr);
        if (!printer_->finish()) std::fprintf(stderr, "kalvero: %s\n", printer_->error().c_str());
    }

    bool open(std::string& error);

    Screen& screen() override { return screen_; }
    std::string poll_key() override;
    int take_function_key() override { return keyboard_.take_function_key(); }
    void set_key_repeat(int rate_code) override { keyboard_.set_repeat(rate_code); }
    bool blinks_by_time() const override { return true; }
    std::int64_t now_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }
    void wake_by(std::int64_t at_ms) override {
        if (wake_by_ms_ < 0 || at_ms < wake_by_ms_) wake_by_ms_ = std::max<std::int64_t>(at_ms, 0);
    }
    // The screen is shown first: it says that the printer is being waited for.
    void printer_write(std::span<const std::uint8_t> bytes) override {
        present_now();
        printer_->write(bytes);
    }
    bool end_print_job() override {
        present_now();
        return end_job_reporting(*printer_);
    }

  protected:
    void do_beep() override { sound_.beep(now_ms()); }
    void do_wait_seconds(int seconds) override;

  private:
    [[nodiscard]] std::int64_t now_us() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
    }
    // Everything a poll or a wait does besides taking a key: events, repeats, frames, sound.
    void service(bool force_pump);
    void handle(const SDL_Event& e);
    // Waits, for at most `max_ms`, for the first of: an event (taken), the held key's next
    // repeat, the moment a changed picture may be shown, the time the program asked for.
    void rest(int max_ms);
    void present_if_due();
    void present_now();
    // While the printer is waited for: the window's events are taken (keys are kept for
    // later, a quit waits for the next poll) and the screen is shown.
    void keep_alive();

    SdlQuitAtEnd sdl_;
    SdlPresenter presenter_;
    SdlKeyboard keyboard_;
    SdlSound sound_;

    Screen screen_;
    std::unique_ptr<PrinterSink> printer_;
    Clock::time_point start_ = Clock::now();
    bool quit_ = false;

    IdleThrottle throttle_;
    FramePacer pacer_;
    std::int64_t last_pump_us_ = -kPumpIntervalUs;
    std::int64_t last_return_us_ = -1;
    std::uint64_t changes_at_last_poll_ = 0;
    std::int64_t wake_by_ms_ = -1;  // the earliest wake-up asked for still to come; -1: none
};

bool SdlPlatform::open(std::string& error) {
    if (!presenter_.open(error)) return false;
    keyboard_.start_text_input();
    presenter_.present(screen_);
    pacer_.presented(now_ms());
    return true;
}

std::string SdlPlatform::poll_key() {
    const std::int64_t entry_us = now_us();
    const std::int64_t caller_us = last_return_us_ < 0 ? 0 : entry_us - last_return_us_;
    const bool drew = screen_.change_count() != changes_at_last_poll_;
    changes_at_last_poll_ = screen_.change_count();
    service(false);
    if (!keyboard_.has_key()) {
        if (const int rest_ms = throttle_.on_poll(false, caller_us, drew); rest_ms > 0) {
            rest(rest_ms);
            service(false);
            if (keyboard_.has_key()) throttle_.input_arrived();
        }
    } else {
        (void)throttle_.on_poll(true, caller_us, drew);
    }
    std::string key = keyboard_.take_key();
    if (wake_by_ms_ >= 0 && now_ms() >= wake_by_ms_) wake_by_ms_ = -1;
    last_return_us_ = now_us();
    return key;
}

void SdlPlatform::service(bool force_pump) {
    const std::int64_t t = now_us();
    const std::int64_t interval = throttle_.idle() ? kIdlePumpIntervalUs : kPumpIntervalUs;
    if (force_pump || t - last_pump_us_ >= interval) {
        last_pump_us_ = t;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }
    if (quit_) throw ProgramExit{0};
    // The picture shows the screen at the press, whatever command is running.
    while (keyboard_.take_picture_press()) take_picture();
    keyboard_.queue_due_repeats(now_ms());
    present_if_due();
    sound_.close_when_quiet(now_ms());
}

void SdlPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:  // a signal (SIGTERM, SIGINT): the window's close comes as an event
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (request_close()) quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    keyboard_.focus_lost();
                    break;
                default:
                    presenter_.window_changed();  // exposed, resized, shown, restored ...
                    break;
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (!presenter_.renderer_reset()) quit_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            presenter_.window_changed();
            break;
        case SDL_KEYDOWN:
            keyboard_.key_down(e.key, now_ms());
            break;
        case SDL_KEYUP:
            keyboard_.key_up(e.key);
            break;
        case SDL_TEXTINPUT:
            keyboard_.text_input(e.text.text);
            break;
        default:
            break;
    }
}

void SdlPlatform::rest(int max_ms) {
    const std::int64_t t = now_ms();
    const int ms = idle_wait_ms(max_ms, keyboard_.ms_until_repeat(t),
                                presenter_.stale(screen_) ? pacer_.ms_until_allowed(t) : -1,
                                wake_by_ms_ < 0 ? -1 : std::max<std::int64_t>(0, wake_by_ms_ - t));
    if (ms <= 0) return;
    // The window's own events end the wait at once (a key, an exposure, a close request).
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms) == 1) {
        handle(e);
        last_pump_us_ = -kIdlePumpIntervalUs;  // the events behind it are taken next
    }
}

void SdlPlatform::present_if_due() {
    const std::int64_t t = now_ms();
    if (!pacer_.due(t, presenter_.stale(screen_))) return;
    presenter_.present(screen_);
    pacer_.presented(t);
}

void SdlPlatform::present_now() {
    if (!presenter_.stale(screen_)) return;
    presenter_.present(screen_);
    pacer_.presented(now_ms());
}

void SdlPlatform::keep_alive() {
    last_pump_us_ = now_us();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    present_if_due();
}

void SdlPlatform::do_wait_seconds(int seconds) {
    service(true);
    if (seconds <= 0) return;
    const std::int64_t end_ms = now_ms() + static_cast<std::int64_t>(seconds) * 1000;
    for (std::int64_t left = end_ms - now_ms(); left > 0; left = end_ms - now_ms()) {
        rest(static_cast<int>(std::min<std::int64_t>(left, kWaitSliceMs)));
        service(true);
    }
}

}  // namespace

std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& options, std::string& error) {
    auto platform = std::make_unique<SdlPlatform>(options);
    if (!platform->open(error)) return nullptr;
    return platform;
}

}  // namespace kalvero
