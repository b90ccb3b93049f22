#pragma once

#include <memory>
#include <string>

#include "platform/api/platform.h"

namespace kalvero {

struct WindowOptions {
    // --printer: a file, "|COMMAND", or empty for a new kalvero-print-NNN.prn per job.
    std::string printer_path;
};

// The SDL2 window front end. Returns nullptr and sets `error` when no window can be opened.
[[nodiscard]] std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& options,
                                                          std::string& error);

}  // namespace kalvero
