#include "platform/sdl/window_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kalvero {
namespace {

// Repeats per second for a rate code.
double typematic_rate_per_s(int code) { return 1000.0 / typematic_period_ms(code); }

TEST(Typematic, RatesFollowThePublishedTable) {
    // Characters per second for rate codes 0..31, as the keyboard's documentation lists them.
    const double table[32] = {30.0, 26.7, 24.0, 21.8, 20.0, 18.5, 17.1, 16.0, 15.0, 13.3, 12.0,
                              10.9, 10.0, 9.2,  8.6,  8.0,  7.5,  6.7,  6.0,  5.5,  5.0,  4.6,
                              4.3,  4.0,  3.7,  3.3,  3.0,  2.7,  2.5,  2.3,  2.1,  2.0};
    for (int code = 0; code < 32; ++code) {
        EXPECT_NEAR(typematic_rate_per_s(code), table[code], 0.06) << "code " << code;
        if (code > 0) {
            EXPECT_LT(typematic_rate_per_s(code), typematic_rate_per_s(code - 1));
        }
    }
    EXPECT_TRUE(is_typematic_code(0));
    EXPECT_TRUE(is_typematic_code(31));
    EXPECT_FALSE(is_typematic_code(32));
    EXPECT_FALSE(is_typematic_code(-1));
}

TEST(Typematic, FirstRepeatAfterTheDelayThenOnePerPeriod) {
    TypematicRepeater r;
    r.set_code(0);  // 33.36 ms
    EXPECT_EQ(r.ms_until_next(0), -1);
    r.press(1000);
    EXPECT_EQ(r.take_due(1249), 0);
    EXPECT_EQ(r.ms_until_next(1249), 1);
    EXPECT_EQ(r.take_due(1250), 1);
    EXPECT_EQ(r.take_due(1283), 0);
    EXPECT_EQ(r.take_due(1284), 1);
    EXPECT_EQ(r.take_due(1284 + 67), 2);  // a late poll gets the repeats it missed
    r.release();
    EXPECT_EQ(r.take_due(5000), 0);
    EXPECT_EQ(r.ms_until_next(5000), -1);
    r.press(6000);  // a new press starts the delay again
    EXPECT_EQ(r.take_due(6200), 0);
    EXPECT_EQ(r.take_due(6250), 1);
}

TEST(Typematic, LongStallDeliversOneBufferFullAndResumes) {
    TypematicRepeater r;
    r.set_code(0);
    r.press(0);
    EXPECT_EQ(r.take_due(10'000), TypematicRepeater::kMaxBurst);
    EXPECT_EQ(r.take_due(10'001), 0);
    EXPECT_EQ(r.ms_until_next(10'000), 34);
}

TEST(Typematic, PollingEveryMillisecondGivesTheRateWithoutDrift) {
    for (int code : {0, 5, 12, 19, 31}) {
        TypematicRepeater r;
        r.set_code(code);
        r.press(0);
        int repeats = 0;
        for (std::int64_t t = 0; t <= 10'250; ++t) repeats += r.take_due(t);
        // One repeat at 250 ms, then one per period for the remaining 10 s.
        const double want = 1 + std::floor(10'000 / typematic_period_ms(code));
        EXPECT_EQ(repeats, want) << "code " << code;
    }
}

TEST(IdleThrottle, WaitsOnlyAfterARunOfIdleEmptyPolls) {
    IdleThrottle t;
    for (int i = 1; i < IdleThrottle::kEmptyPollsBeforeRest; ++i) {
        ASSERT_EQ(t.on_poll(false, 1, false), 0) << i;
    }
    EXPECT_FALSE(t.idle());
    EXPECT_EQ(t.on_poll(false, 1, false), IdleThrottle::kLongestWaitMs);
    EXPECT_TRUE(t.idle());
    // From then on every idle poll waits for the next event.
    for (int i = 0; i < 10'000; ++i) {
        ASSERT_EQ(t.on_poll(false, 0, false), IdleThrottle::kLongestWaitMs) << i;
    }
    EXPECT_TRUE(t.idle());

    EXPECT_EQ(t.on_poll(true, 0, false), 0);  // a key ends the run
    EXPECT_FALSE(t.idle());
    for (int i = 1; i < IdleThrottle::kEmptyPollsBeforeRest; ++i) {
        ASSERT_EQ(t.on_poll(false, 1, false), 0) << i;
    }
    t.input_arrived();  // so does a key that came during a wait
    EXPECT_EQ(t.on_poll(false, 1, false), 0);
    // A caller that works between its polls (a sweep polling once per step) never waits,
    // be it by time or by drawing.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(t.on_poll(false, IdleThrottle::kBusyGapUs + 1, false), 0);
        ASSERT_EQ(t.on_poll(false, 0, true), 0);
    }
}

TEST(IdleWait, EndsAtTheFirstThingDue) {
    struct Case {
        const char* what;
        std::int64_t repeat, frame, wake;
        int want;
    };
    const Case cases[] = {
        {"nothing due: the longest wait", -1, -1, -1, 250},
        {"the held key's next repeat", 30, -1, -1, 30},
        {"a changed picture that may be shown", -1, 16, -1, 16},
        {"the end of a blink phase", -1, -1, 120, 120},
        {"the earliest of the three", 40, 16, 120, 16},
        {"a repeat already due: no wait", 0, 16, 120, 0},
        {"later than the longest wait", 900, 400, 1000, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idle_wait_ms(250, c.repeat, c.frame, c.wake), c.want) << c.what;
    }
}

// An idle window waits in every poll; a held key still repeats at its rate, because each
// wait ends by the next repeat (the poll loop of the window, with a clock instead of time).
TEST(IdleWait, AHeldKeyRepeatsAtItsRateWhileTheWindowWaits) {
    for (const int code : {0, 12, 31}) {
        TypematicRepeater r;
        r.set_code(code);
        IdleThrottle t;
        std::int64_t now = 0;
        r.press(now);
        int repeats = 0;
        int polls = 0;
        while (now <= 10'250) {
            const int due = r.take_due(now);
            repeats += due;
            ++polls;
            // A poll that does not wait takes no time on this clock; a wait lasts to its end.
            if (const int longest = t.on_poll(due > 0, 0, false); longest > 0) {
                now += idle_wait_ms(longest, r.ms_until_next(now), -1, -1);
            }
        }
        const double want = 1 + std::floor(10'000 / typematic_period_ms(code));
        EXPECT_EQ(repeats, want) << "code " << code;
        // Not a spinning loop: after each repeat the run of empty polls, then waits that end
        // at the next repeat or after the longest wait.
        const double waits = want + 10'250 / std::min<double>(typematic_period_ms(code),
                                                              IdleThrottle::kLongestWaitMs);
        EXPECT_LE(polls, (want + 1) * (IdleThrottle::kEmptyPollsBeforeRest + 1) + waits + 1)
            << "code " << code;
    }
}

TEST(FramePacer, AtMostOneFramePerIntervalAndOnlyWhenDirty) {
    FramePacer p;
    EXPECT_FALSE(p.due(0, false));
    EXPECT_TRUE(p.due(0, true));
    p.presented(100);
    EXPECT_FALSE(p.due(100 + FramePacer::kMinFrameMs - 1, true));
    EXPECT_EQ(p.ms_until_allowed(110), FramePacer::kMinFrameMs - 10);
    EXPECT_TRUE(p.due(100 + FramePacer::kMinFrameMs, true));
    EXPECT_FALSE(p.due(1000, false));
    EXPECT_EQ(p.ms_until_allowed(1000), 0);
}

}  // namespace
}  // namespace kalvero
