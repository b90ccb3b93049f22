#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/api/keys.h"
#include "platform/graphics/screen.h"

namespace kalvero {

// Thrown by the platform when the program must end at once: the window was closed, or the
// headless key script is used up. It unwinds through any prompt; `main` catches it.
struct ProgramExit {
    int exit_code = 0;
};

// What the program needs of the machine it runs on. Three implementations: the SDL2 window,
// the headless scripted front end and the browser page. Nothing above src/platform sees either of
// them.
class Platform {
  public:
    virtual ~Platform() = default;

    // The screen the program draws on. The window front end shows it while polling and
    // waiting; the headless one writes it out on request.
    [[nodiscard]] virtual Screen& screen() = 0;

    // Non-blocking keyboard poll: "" (no key), one character, or "\0" followed by the scan
    // code of an extended key. F1..F10 never come from here; see take_function_key.
    // May throw ProgramExit.
    [[nodiscard]] virtual std::string poll_key() = 0;

    // The oldest pending function-key press (1..10) not yet serviced, or 0 when none.
    // The frame calls this between its own steps only.
    [[nodiscard]] virtual int take_function_key() = 0;

    // Keyboard auto-repeat by AT typematic rate code 0 (30/s) .. 31 (2/s), 250 ms delay.
    virtual void set_key_repeat(int rate_code) = 0;

    // One short beep, and a wait of whole seconds. Both are counted; the window front end
    // also performs them (keeping the window alive), the headless one does not.
    void beep() {
        ++beep_count_;
        do_beep();
    }
    void wait_seconds(int seconds) {
        if (seconds > 0) waited_seconds_ += seconds;
        do_wait_seconds(seconds);
    }
    [[nodiscard]] std::uint64_t beep_count() const { return beep_count_; }
    [[nodiscard]] std::uint64_t waited_seconds() const { return waited_seconds_; }

    // True when the input-field cursor blinks by time rather than by counted polls, and
    // the clock in milliseconds that it then uses.
    [[nodiscard]] virtual bool blinks_by_time() const { return false; }
    [[nodiscard]] virtual std::int64_t now_ms() const { return 0; }
    // A time on that clock by which a poll is to return even without a key (a blink phase
    // ends): a front end that sleeps in an idle poll wakes by then. The earliest time asked
    // for that has not yet come counts.
    virtual void wake_by(std::int64_t at_ms) { (void)at_ms; }

    // How the page of added keys names a key ("<ctrl-T>"): where a front end cannot have the
    // key (a browser keeps ctrl-T for itself), the name of the key it takes instead.
    [[nodiscard]] virtual std::string_view key_name(std::string_view name) const { return name; }

    // Printer byte sink: bytes of one print job in order, then end_print_job. Neither blocks
    // for long, whatever the printer does. end_print_job is false when the job was lost (the
    // front end has said why on stderr); the program goes on either way.
    virtual void printer_write(std::span<const std::uint8_t> bytes) = 0;
    virtual bool end_print_job() = 0;

    // F12: the screen as it is at this moment into kalvero-NNN.png in the current directory,
    // a number no picture has yet. Called by the front end at the press, whatever the program
    // is doing; the result waits for the frame, which shows it between its steps.
    void take_picture();
    struct PictureNotice {
        std::string file;   // the picture written, or the one that could not be
        std::string error;  // empty when written
    };
    [[nodiscard]] std::optional<PictureNotice> take_picture_notice();

    // Closing the window asks as "q" does: the front end reports each request, the frame
    // takes a waiting one at its main loop and says when its question has been answered.
    // A request made while an earlier one waits or is being asked about ends the program at
    // once: request_close is then true, and the front end throws ProgramExit.
    [[nodiscard]] bool request_close();
    [[nodiscard]] bool take_close_request();
    void close_request_answered() { close_request_ = CloseRequest::none; }

  protected:
    virtual void do_beep() = 0;
    virtual void do_wait_seconds(int seconds) = 0;

  private:
    std::uint64_t beep_count_ = 0;
    std::uint64_t waited_seconds_ = 0;
    std::deque<PictureNotice> picture_notices_;
    enum class CloseRequest { none, waiting, asking } close_request_ = CloseRequest::none;
};

}  // namespace kalvero
