#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "state.h"
#include "support/script_items.h"

namespace kalvero::testing {

// Queues the keys of a key script on a headless platform; a bad script fails the test.
inline void append_keys(HeadlessPlatform& platform, std::string_view script) {
    auto parsed = parse_key_script(script);
    if (auto* err = std::get_if<KeyScriptError>(&parsed)) {
        ADD_FAILURE() << err->message;
        return;
    }
    platform.append(std::get<std::vector<ScriptItem>>(parsed));
}

// Runs `command` on `state`; a ProgramExit (script used up) ends it quietly and is reported
// as false.
template <class F>
bool run_until_exit(State& state, F&& command) {
    try {
        command(state);
        return true;
    } catch (const ProgramExit&) {
        return false;
    }
}

// A headless platform and a State on it, driven by key scripts. The trailing-empty-poll
// limit is small so that a blocking prompt with nothing left to read ends the run quickly.
struct Harness {
    explicit Harness(long trailing_empty_polls = 50)
        : platform({}, trailing_empty_polls), state(platform) {}

    // Queues the keys of a key script ("I I 50 <Enter> X 0 <Enter>").
    void keys(std::string_view script) { append_keys(platform, script); }

    // Runs `command` on the state; a ProgramExit (script used up) ends it quietly and is
    // reported as false.
    template <class F>
    bool run(F&& command) {
        return run_until_exit(state, std::forward<F>(command));
    }

    HeadlessPlatform platform;
    State state;
};

}  // namespace kalvero::testing
