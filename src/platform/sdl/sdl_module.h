#pragma once

// How the program and the window module meet: one C entry, looked up by name, that opens the
// window as make_sdl_platform does and hands over the platform (nullptr and `error` set when
// no window can be opened). The program and the module share one build and one C++ library.
#include <string>

#include "platform/api/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace kalvero {

inline constexpr const char* kWindowModuleEntry = "kalvero_open_window";
using OpenWindowFunction = Platform* (*)(const WindowOptions* options, std::string* error);

}  // namespace kalvero
