// The window front end as a module of its own: the program loads it, and SDL with it, only
// when a window is to open (app/window_module.cpp), so that the command line and the headless
// front end start without SDL's libraries.
#include "platform/sdl/sdl_module.h"

#include <memory>
#include <string>

#include "platform/sdl/sdl_platform.h"

extern "C" __attribute__((visibility("default"))) kalvero::Platform* kalvero_open_window(
    const kalvero::WindowOptions* options, std::string* error) {
    return kalvero::make_sdl_platform(*options, *error).release();
}
