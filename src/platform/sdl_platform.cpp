#include "platform/sdl_platform.h"

namespace kalvero {

std::unique_ptr<Platform> make_sdl_platform(const WindowOptions&, std::string& error) {
    error = "the window front end is not built yet";
    return nullptr;
}

}  // namespace kalvero
