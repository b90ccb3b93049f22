#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/sdl/sdl_module.h"

#ifndef KALVERO_WINDOW_MODULE
#define KALVERO_WINDOW_MODULE "kalvero-window.so"
#endif
#ifndef KALVERO_WINDOW_MODULE_DIR
#define KALVERO_WINDOW_MODULE_DIR "../lib/kalvero/modules"
#endif

namespace kalvero {
namespace {

// Where the module may be: the installed library directory relative to the program, then
// beside the program, as the build tree has it.
std::vector<std::filesystem::path> module_paths() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path dir = exe.parent_path();
    return {dir / KALVERO_WINDOW_MODULE_DIR / KALVERO_WINDOW_MODULE, dir / KALVERO_WINDOW_MODULE};
}

}  // namespace

std::unique_ptr<Platform> open_window(const WindowOptions& options, std::string& error) {
    std::string why;
    for (const std::filesystem::path& path : module_paths()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* e = dlerror();
            why = e != nullptr ? e : path.string();
            continue;
        }
        // The module is never closed: the platform's code lives in it.
        const auto open = reinterpret_cast<OpenWindowFunction>(dlsym(module, kWindowModuleEntry));
        if (open == nullptr) {
            why = path.string() + " has no window entry";
            continue;
        }
        return std::unique_ptr<Platform>(open(&options, &error));
    }
    error = "cannot load the window front end" +
            (why.empty() ? std::string(" (" KALVERO_WINDOW_MODULE " not found)") : ": " + why);
    return nullptr;
}

}  // namespace kalvero
