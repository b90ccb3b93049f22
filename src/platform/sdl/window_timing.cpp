/*
 * Works out when a held key repeats, how long an idle poll may wait and when a frame may be shown.
 * Callers pass in the time, so nothing here reads a clock or sleeps. A press starts the repeat
 * schedule, and take_due counts what has fallen due and moves it on.
 */
#include "platform/sdl/window_timing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kalvero {

double typematic_period_ms(int code) {
    // The keyboard's rate byte: bits 0-2 = A, bits 3-4 = B, period = (8 + A) * 2^B * 4.17 ms.
    const int c = std::clamp(code, 0, 31);
    const int a = c & 7;
    // Code 10 has A = 2 and B = 1: 10 * 2 * 4.17 = 83.4 ms.
    const int b = (c >> 3) & 3;
    return (8 + a) * (1 << b) * 4.17;
}

void TypematicRepeater::press(std::int64_t now_ms) {
    held_ = true;
    next_ms_ = static_cast<double>(now_ms) + kTypematicDelayMs;
}

int TypematicRepeater::take_due(std::int64_t now_ms) {
    if (!held_) return 0;
    const double now = static_cast<double>(now_ms);
    if (now < next_ms_) return 0;
    // Due at 250 with a period of 33.36, a call at 300 finds 2 repeats and moves the schedule to
    // 316.72.
    const double behind = std::floor((now - next_ms_) / period_ms_) + 1;
    if (behind > kMaxBurst) {
        next_ms_ = now + period_ms_;
        return kMaxBurst;
    }
    next_ms_ += behind * period_ms_;
    return static_cast<int>(behind);
}

std::int64_t TypematicRepeater::ms_until_next(std::int64_t now_ms) const {
    if (!held_) return -1;
    // Rounded up, so that a wait of this length does not end just before the repeat is due.
    const double wait = std::ceil(next_ms_ - static_cast<double>(now_ms));
    return wait > 0 ? static_cast<std::int64_t>(wait) : 0;
}

int IdleThrottle::on_poll(bool got_key, std::int64_t caller_us, bool screen_changed) {
    if (got_key || screen_changed || caller_us > kBusyGapUs) {
        idle_run_ = 0;
        return 0;
    }
    if (idle_run_ < kEmptyPollsBeforeRest) ++idle_run_;
    return idle() ? kLongestWaitMs : 0;
}

int idle_wait_ms(int longest_ms, std::int64_t until_repeat_ms, std::int64_t until_frame_ms,
                 std::int64_t until_wake_ms) {
    std::int64_t ms = std::max(longest_ms, 0);
    for (const std::int64_t until : {until_repeat_ms, until_frame_ms, until_wake_ms}) {
        if (until >= 0) ms = std::min(ms, until);
    }
    return static_cast<int>(ms);
}

std::int64_t FramePacer::ms_until_allowed(std::int64_t now_ms) const {
    if (!any_) return 0;
    return std::max<std::int64_t>(0, kMinFrameMs - (now_ms - last_ms_));
}

}  // namespace kalvero
