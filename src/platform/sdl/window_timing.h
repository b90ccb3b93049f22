#pragma once

#include <cstdint>

namespace kalvero {

// AT typematic rate codes: 0 is the fastest (30 per second), 31 the slowest (2 per second).
// A code outside 0..31 means "leave the keyboard's own repeat alone".
inline constexpr int kTypematicDelayMs = 250;
[[nodiscard]] constexpr bool is_typematic_code(int code) { return code >= 0 && code <= 31; }
// Time between two repeats for a code in 0..31, in milliseconds.
[[nodiscard]] double typematic_period_ms(int code);

// Repeat timing of the one key held down: the first repeat comes after the delay, then one
// per period. After a long stall only a keyboard buffer's worth of repeats is delivered.
class TypematicRepeater {
  public:
    static constexpr int kMaxBurst = 15;

    void set_code(int code) { period_ms_ = typematic_period_ms(code); }
    void press(std::int64_t now_ms);
    void release() { held_ = false; }
    // Repeats that fell due up to now_ms; the schedule moves past them.
    [[nodiscard]] int take_due(std::int64_t now_ms);
    // Milliseconds until the next repeat (0 when one is due), or -1 when no key is held.
    [[nodiscard]] std::int64_t ms_until_next(std::int64_t now_ms) const;

  private:
    double period_ms_ = 1000.0 / 30.0;
    double next_ms_ = 0;
    bool held_ = false;
};

// Keeps a program that polls in a tight loop from spinning a core: after a run of empty
// polls with (almost) no work between them, each further empty poll waits for the next event,
// for at most kLongestWaitMs (less when something falls due first: idle_wait_ms). A key, or
// work between two polls (a sweep step computes for a while, or draws on the screen), ends
// the run.
class IdleThrottle {
  public:
    static constexpr int kEmptyPollsBeforeRest = 20;
    static constexpr std::int64_t kBusyGapUs = 50;
    static constexpr int kLongestWaitMs = 250;

    // One poll: whether it found a key, how long the caller worked since the last poll
    // returned and whether it drew meanwhile. Returns the longest the poll may wait for an
    // event before it returns (0: not at all).
    [[nodiscard]] int on_poll(bool got_key, std::int64_t caller_us, bool screen_changed);
    // Input arrived during a wait: the next empty polls spin again before waiting.
    void input_arrived() { idle_run_ = 0; }
    [[nodiscard]] bool idle() const { return idle_run_ >= kEmptyPollsBeforeRest; }

  private:
    long idle_run_ = 0;
};

// How long an idle poll waits for an event: `longest_ms`, or less when one of these comes
// first (milliseconds from now, -1 for none): the held key's next repeat, the moment a
// changed picture may be shown, the time the program asked to be woken by.
[[nodiscard]] int idle_wait_ms(int longest_ms, std::int64_t until_repeat_ms,
                               std::int64_t until_frame_ms, std::int64_t until_wake_ms);

// At most one frame per kMinFrameMs; a frame only when the picture or the window changed.
class FramePacer {
  public:
    static constexpr int kMinFrameMs = 16;

    [[nodiscard]] bool due(std::int64_t now_ms, bool dirty) const {
        return dirty && (!any_ || now_ms - last_ms_ >= kMinFrameMs);
    }
    // Milliseconds until a dirty picture may be shown.
    [[nodiscard]] std::int64_t ms_until_allowed(std::int64_t now_ms) const;
    void presented(std::int64_t now_ms) {
        any_ = true;
        last_ms_ = now_ms;
    }

  private:
    bool any_ = false;
    std::int64_t last_ms_ = 0;
};

}  // namespace kalvero
