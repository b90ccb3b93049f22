// kvz.cfg text of any content: the settings always end inside their limits, and the
// diagram colours they set keep the palette valid.
#include "settings/config.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chart/chart_area.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kalvero::Config config;
    kalvero::parse_configuration(std::string_view(reinterpret_cast<const char*>(data), size),
                                 config);
    if (!std::isfinite(config.light_speed_m_per_us)) std::abort();
    if (!(config.default_points_per_arc >= 1 && config.default_points_per_arc <= 100)) std::abort();
    if (config.run_repeat_code < 0 || config.run_repeat_code > 32) std::abort();
    if (config.exit_repeat_code < 0 || config.exit_repeat_code > 32) std::abort();
    // The diagram colours reach the palette, which holds 6-bit colour values only.
    static kalvero::HeadlessPlatform platform;
    static kalvero::State s(platform);
    s.config = config;
    kalvero::apply_layer_colours(s);
    for (std::uint8_t c : s.screen.palette())
        if (c > 63) std::abort();
    return 0;
}
