// kvz.pic of any content, through the real load path and every layer drawn twice: a bad
// file is refused or drawn inside the chart, and drawing a layer twice leaves the chart as
// it was.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "platform/headless/headless.h"
#include "state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/kalvero-fuzz-" + std::to_string(getpid()) + ".pic";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static kalvero::HeadlessPlatform platform;
    static kalvero::State s(platform);
    s.chart.picture = kalvero::ChartPicture{};
    s.chart.picture.layer_lengths = kalvero::kDefaultLayerLengths;
    s.screen.reset_mode();
    s.painter.use_chart_viewport();
    if (!kalvero::load_chart_picture_file(s.chart.picture, path)) return 0;
    const std::vector<std::uint8_t> before(s.screen.pixels().begin(), s.screen.pixels().end());
    for (int layer = 0; layer < 3; ++layer) {
        kalvero::draw_picture_layer(s, layer);
        kalvero::draw_picture_layer(s, layer);
    }
    if (!std::equal(before.begin(), before.end(), s.screen.pixels().begin())) std::abort();
    return 0;
}
