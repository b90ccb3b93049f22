#pragma once

#include <functional>
#include <string>

#include "platform/headless/headless.h"

namespace kalvero::testing {

// Empty polls before a headless run would end: a long run is never cut short by them.
inline constexpr long kNeverEnds = 1L << 40;

// A headless platform that looks at the screen at every poll, that is after each step of a
// long run has drawn.
class WatchedPlatform : public HeadlessPlatform {
  public:
    WatchedPlatform() : HeadlessPlatform({}, kNeverEnds) {}
    std::string poll_key() override {
        if (on_poll) on_poll();
        return HeadlessPlatform::poll_key();
    }
    std::function<void()> on_poll;
};

}  // namespace kalvero::testing
