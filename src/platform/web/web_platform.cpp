#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/numbered_files.h"
#include "platform/files/replace_file.h"
#include "platform/headless/key_script.h"
#include "platform/sdl/window_timing.h"
#include "platform/web/web_keys.h"

// clang-format off
// The page's side (web_page.js): it draws the RGBA pixels into the canvas, sounds a beep,
// and looks after the files of the current directory (storage, downloads).
EM_JS(void, kalvero_page_present, (const std::uint8_t* rgba, int width, int height), {
    Module.kalveroPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, kalvero_page_beep, (), { Module.kalveroPage.beep(); });
EM_JS(void, kalvero_page_files_changed, (), { Module.kalveroPage.filesChanged(); });
EM_JS(void, kalvero_page_ended, (), { Module.kalveroPage.ended(); });
EM_JS(void, kalvero_page_wake, (), {
    if (Module.kalveroWake) Module.kalveroWake();
});

// Hands the browser its turn for up to `ms` milliseconds: it runs its events, timers and
// frames meanwhile, and a key press (kalvero_page_wake) ends the rest early. 0 gives the
// browser one turn and comes back at once.
EM_ASYNC_JS(void, kalvero_page_rest, (int ms), {
    await new Promise((resolve) => {
        let timer = 0;
        const done = () => {
            if (timer) clearTimeout(timer);
            Module.kalveroWake = null;
            resolve();
        };
        Module.kalveroWake = done;
        if (ms > 0) {
            timer = setTimeout(done, ms);
        } else {
            Module.kalveroPage.nextTurn(done);
        }
    });
});
// clang-format on

namespace kalvero {
namespace {

// The browser gets a turn at least this often while the program works, so that the tab
// never freezes; the canvas is drawn at most once a frame (FramePacer).
constexpr double kTurnIntervalMs = 12;
// Once the polls come back empty with no work between them (IdleThrottle), an empty poll
// rests until a key comes, for at most kIdleRestMs when the program reads the clock (the
// input field's cursor blinks in 250 ms phases).
constexpr int kIdleRestMs = 50;
// A program that does not look at the clock waits for nothing but keys, which end the rest at
// once; the page still looks at the files now and then.
constexpr int kKeyRestMs = 1000;
// The page looks at the current directory (new pictures, exports and saves) at most this often.
constexpr double kFilesIntervalMs = 250;
// The keyboard buffer holds this many repeats, as the window's does.
constexpr std::size_t kKeyBufferRepeats = 15;

class WebPlatform;
WebPlatform* the_platform = nullptr;
bool program_ended = false;

class WebPlatform final : public Platform {
  public:
    explicit WebPlatform(WebHooks hooks) : hooks_(std::move(hooks)) {
        the_platform = this;
        // The runtime starts with a mask of 0777, which would make every file written here
        // unreadable once it comes back from the browser's storage.
        ::umask(022);
        start_ms_ = emscripten_get_now();
        emscripten_set_keydown_callback("#canvas", this, true, &WebPlatform::on_key_down);
        emscripten_set_keyup_callback("#canvas", this, true, &WebPlatform::on_key_up);
        emscripten_set_blur_callback("#canvas", this, true, &WebPlatform::on_blur);
        present();
    }
    ~WebPlatform() override {
        emscripten_set_keydown_callback("#canvas", nullptr, true, nullptr);
        emscripten_set_keyup_callback("#canvas", nullptr, true, nullptr);
        emscripten_set_blur_callback("#canvas", nullptr, true, nullptr);
        the_platform = nullptr;
        program_ended = true;
        present();
        kalvero_page_ended();
    }

    Screen& screen() override { return screen_; }
    std::string poll_key() override;
    int take_function_key() override {
        if (function_keys_.empty()) return 0;
        const int f = function_keys_.front();
        function_keys_.pop_front();
        return f;
    }
    void set_key_repeat(int rate_code) override {
        if (!is_typematic_code(rate_code)) return;
        own_repeat_ = true;
        repeater_.set_code(rate_code);
    }
    bool blinks_by_time() const override { return true; }
    std::string_view key_name(std::string_view name) const override {
        return browser_key_name(name);
    }
    std::int64_t now_ms() const override {
        clock_read_ = true;
        return clock_ms();
    }
    void printer_write(std::span<const std::uint8_t> bytes) override {
        print_job_.insert(print_job_.end(), bytes.begin(), bytes.end());
    }
    bool end_print_job() override;

    // window.kalvero.keys(text): the key script's items join the queue; "" or the error.
    std::string type_script(std::string text);
    std::string state_json() const { return hooks_.state_json ? hooks_.state_json() : "{}"; }
    // True while the program rests at an empty poll with nothing typed waiting for it and the
    // canvas showing the screen: it has done with every key it was given, and waits.
    [[nodiscard]] bool idle() const {
        return resting_ && keys_.empty() && function_keys_.empty() && picture_presses_ == 0 &&
               script_.empty() && script_idle_left_ == 0 && !stale();
    }

  protected:
    void do_beep() override { kalvero_page_beep(); }
    void do_wait_seconds(int seconds) override;

  private:
    static EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* self) {
        return static_cast<WebPlatform*>(self)->key_down(*e) ? EM_TRUE : EM_FALSE;
    }
    static EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent* e, void* self) {
        static_cast<WebPlatform*>(self)->key_up(*e);
        return EM_FALSE;
    }
    static EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* self) {
        static_cast<WebPlatform*>(self)->release_held();
        return EM_FALSE;
    }
    // The clock as now_ms() gives it, read by the platform itself: the program's own reading
    // alone decides how long an idle poll rests.
    [[nodiscard]] std::int64_t clock_ms() const {
        return static_cast<std::int64_t>(emscripten_get_now() - start_ms_);
    }
    // The screen changed since the canvas last showed it.
    [[nodiscard]] bool stale() const { return screen_.change_count() != shown_changes_; }
    bool key_down(const EmscriptenKeyboardEvent& e);
    void key_up(const EmscriptenKeyboardEvent& e);
    void release_held() {
        repeater_.release();
        held_code_.clear();
    }
    void queue_key(std::string key, bool is_repeat) {
        if (is_repeat && keys_.size() >= kKeyBufferRepeats) return;
        keys_.push_back(std::move(key));
    }

    // Everything a poll or a wait does besides taking a key: repeats, pictures, the canvas,
    // the browser's turn.
    void service();
    void rest(int ms);
    void present();
    // The next key of a typed script, or nullopt when it has none left; empty polls it asks
    // for come back as "".
    std::optional<std::string> next_script_key();

    WebHooks hooks_;
    Screen screen_;
    double start_ms_ = 0;
    std::array<std::uint8_t, static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight * 4>
        rgba_{};
    std::uint64_t shown_changes_ = ~std::uint64_t{0};
    FramePacer pacer_;
    IdleThrottle throttle_;
    double last_turn_ms_ = 0;
    double last_files_ms_ = 0;
    bool resting_ = false;
    // The program read the clock since the last rest (a blinking cursor does, the main loop
    // does not): it then rests in short steps, else until a key comes.
    mutable bool clock_read_ = false;
    double last_return_ms_ = -1;

    std::deque<std::string> keys_;
    std::deque<int> function_keys_;
    int picture_presses_ = 0;
    bool own_repeat_ = false;
    TypematicRepeater repeater_;
    std::string held_code_;
    std::string held_key_;

    std::deque<ScriptItem> script_;
    long script_idle_left_ = 0;

    std::vector<std::uint8_t> print_job_;
};

bool WebPlatform::key_down(const EmscriptenKeyboardEvent& e) {
    const BrowserKeyAction a = browser_key_action(
        {e.key, e.code, e.ctrlKey != 0, e.altKey != 0, e.shiftKey != 0, e.metaKey != 0});
    const bool is_repeat = e.repeat != 0;
    switch (a.kind) {
        case BrowserKeyAction::Kind::none:
            return false;
        case BrowserKeyAction::Kind::function_key:
            // A held function key does not run its command again and again.
            if (!is_repeat) function_keys_.push_back(a.function_key);
            break;
        case BrowserKeyAction::Kind::picture:
            if (!is_repeat) ++picture_presses_;
            break;
        case BrowserKeyAction::Kind::key:
            if (own_repeat_) {
                if (is_repeat) break;  // the repeat of the configured rate comes from us
                held_code_ = e.code;
                held_key_ = a.poll;
                repeater_.press(clock_ms());
            }
            queue_key(a.poll, is_repeat);
            break;
    }
    kalvero_page_wake();
    return true;
}

void WebPlatform::key_up(const EmscriptenKeyboardEvent& e) {
    if (held_code_ == e.code) release_held();
}

std::optional<std::string> WebPlatform::next_script_key() {
    while (true) {
        if (script_idle_left_ > 0) {
            --script_idle_left_;
            return std::string();
        }
        if (script_.empty()) return std::nullopt;
        ScriptItem item = std::move(script_.front());
        script_.pop_front();
        switch (item.kind) {
            case ScriptItem::Kind::key:
                return std::move(item.key);
            case ScriptItem::Kind::idle:
                script_idle_left_ = item.idle_polls;
                break;
            case ScriptItem::Kind::function_key:
                function_keys_.push_back(item.function_key);
                break;
            case ScriptItem::Kind::picture:
                take_picture();
                break;
            case ScriptItem::Kind::output:
                break;  // no outputs in the page: window.kalvero.state() gives the state
        }
    }
}

std::string WebPlatform::poll_key() {
    const double entry_ms = emscripten_get_now();
    const auto caller_us = static_cast<std::int64_t>(
        last_return_ms_ < 0 ? 0 : std::ceil((entry_ms - last_return_ms_) * 1000));
    service();
    std::string key;
    resting_ = false;
    bool got_key = false;
    if (std::optional<std::string> scripted = next_script_key()) {
        key = std::move(*scripted);
        got_key = true;  // an idle of the script too: as fast as the headless one's
    } else if (!keys_.empty()) {
        key = std::move(keys_.front());
        keys_.pop_front();
        got_key = true;
    }
    // A change of the screen does not end the idle run: it waits for its frame in the rest.
    if (throttle_.on_poll(got_key, caller_us, false) > 0) {
        const std::int64_t t = clock_ms();
        // The last change waits for its frame only as long as the frame rate asks.
        const int ms = idle_wait_ms(
            clock_read_ ? kIdleRestMs : kKeyRestMs, own_repeat_ ? repeater_.ms_until_next(t) : -1,
            stale() ? std::max<std::int64_t>(pacer_.ms_until_allowed(t), 1) : -1, -1);
        resting_ = true;
        rest(ms);
        service();
        // A key typed meanwhile is taken; the next empty poll rests again.
        if (!keys_.empty()) {
            resting_ = false;
            key = std::move(keys_.front());
            keys_.pop_front();
        }
    }
    last_return_ms_ = emscripten_get_now();
    return key;
}

void WebPlatform::service() {
    const double t = emscripten_get_now();
    if (t - last_turn_ms_ >= kTurnIntervalMs) rest(0);
    while (picture_presses_ > 0) {
        --picture_presses_;
        take_picture();  // the page downloads it once it is written
        last_files_ms_ = -kFilesIntervalMs;
    }
    if (own_repeat_) {
        for (int n = repeater_.take_due(clock_ms()); n > 0; --n) {
            if (!held_key_.empty()) queue_key(held_key_, true);
        }
    }
    if (pacer_.due(clock_ms(), stale())) present();
}

void WebPlatform::rest(int ms) {
    // What the program wrote goes to the storage (and out as downloads) before a long rest.
    if (ms >= kKeyRestMs || emscripten_get_now() - last_files_ms_ >= kFilesIntervalMs) {
        last_files_ms_ = emscripten_get_now();
        kalvero_page_files_changed();
    }
    clock_read_ = false;
    kalvero_page_rest(ms);
    last_turn_ms_ = emscripten_get_now();
}

void WebPlatform::present() {
    // The palette is looked up once per index, not once per pixel.
    std::array<std::array<std::uint8_t, 4>, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = screen_.index_rgb(static_cast<std::uint8_t>(i));
        colours[static_cast<std::size_t>(i)] = {c.r, c.g, c.b, 255};
    }
    std::size_t out = 0;
    for (std::uint8_t index : screen_.pixels()) {
        std::memcpy(&rgba_[out], colours[index & 15].data(), 4);
        out += 4;
    }
    kalvero_page_present(rgba_.data(), Screen::kWidth, Screen::kHeight);
    shown_changes_ = screen_.change_count();
    pacer_.presented(clock_ms());
}

void WebPlatform::do_wait_seconds(int seconds) {
    service();
    if (seconds <= 0) return;
    const std::int64_t end_ms = clock_ms() + static_cast<std::int64_t>(seconds) * 1000;
    for (std::int64_t left = end_ms - clock_ms(); left > 0; left = end_ms - clock_ms()) {
        // A key pressed meanwhile wakes the rest early and waits in the queue; the wait goes
        // on after it.
        rest(static_cast<int>(std::min<std::int64_t>(left, kIdleRestMs)));
        service();
    }
}

bool WebPlatform::end_print_job() {
    std::vector<std::uint8_t> job;
    job.swap(print_job_);
    if (job.empty()) return true;
    const NumberedFiles files = create_numbered_files("kalvero", {"prn"});
    if (!files.ok()) {
        std::fprintf(stderr, "kalvero: %s\n", files.error.c_str());
        return false;
    }
    const OutputResult written =
        replace_file(files.names.front(),
                     std::string_view(reinterpret_cast<const char*>(job.data()), job.size()));
    if (!written) {
        std::fprintf(stderr, "kalvero: %s\n", written.error.c_str());
        return false;
    }
    last_files_ms_ = -kFilesIntervalMs;  // downloaded at the next turn
    return true;
}

std::string WebPlatform::type_script(std::string text) {
    if (const std::optional<KeyScriptError> err = check_key_script(text)) return err->message;
    KeyScriptReader reader(std::move(text));
    while (std::optional<ScriptItem> item = reader.next()) script_.push_back(std::move(*item));
    kalvero_page_wake();
    return {};
}

// Text handed to the page, kept until the next call.
const char* page_text(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

std::unique_ptr<Platform> make_web_platform(WebHooks hooks) {
    return std::make_unique<WebPlatform>(std::move(hooks));
}

}  // namespace kalvero

// The page's hook (window.kalvero): the state dump as JSON text, whether the program waits
// for keys with nothing left to do, and a key script typed.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* kalvero_state_json() {
    using namespace kalvero;
    return page_text(the_platform ? the_platform->state_json() : std::string("null"));
}
// 1 also once the program has ended: it waits for nothing any more.
EMSCRIPTEN_KEEPALIVE int kalvero_idle() {
    using namespace kalvero;
    return program_ended || (the_platform && the_platform->idle()) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* kalvero_type_keys(const char* script) {
    using namespace kalvero;
    if (!the_platform) return page_text("the program is not running");
    return page_text(the_platform->type_script(script ? script : ""));
}
}
