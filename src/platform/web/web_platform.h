#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/api/platform.h"

namespace kalvero {

// What the page asks of the program besides keys: the state dump that window.kalvero.state()
// returns. Set by the entry before the program runs.
struct WebHooks {
    std::function<std::string()> state_json;
};

// The browser front end: the screen in the page's canvas, keys from the canvas, beeps
// through Web Audio, waits and idle polls handed back to the browser. Only one exists.
[[nodiscard]] std::unique_ptr<Platform> make_web_platform(WebHooks hooks);

}  // namespace kalvero
