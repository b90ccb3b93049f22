#pragma once

#include <memory>
#include <string>

#include "platform/api/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace kalvero {

// The SDL window front end, loaded from its module beside the program (the build tree) or
// in the installed library directory. Returns nullptr and sets `error` when the module cannot
// be loaded or no window can be opened. The module stays loaded until the program ends.
[[nodiscard]] std::unique_ptr<Platform> open_window(const WindowOptions& options,
                                                    std::string& error);

}  // namespace kalvero
