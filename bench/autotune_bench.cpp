// The auto-tuner: every pass of "#" on ladders of 2, 4 and 8 elements, drawing as it goes.
#include <benchmark/benchmark.h>

#include <array>
#include <limits>

#include "../tests/support/elements.h"
#include "analysis/autotune.h"
#include "bench_ladders.h"
#include "chart/chart.h"
#include "network/recompute.h"
#include "platform/headless/headless.h"
#include "state.h"

namespace {

using namespace kalvero;

// 20 points per arc configured; the network drawn with them, the cursor on the chart centre.
void set_up(State& s, int elements) {
    NetworkState& net = s.net;
    net.z0_ohm = 50.0;
    net.fo_mhz = 10.0;
    s.config.default_points_per_arc = 20.0;
    net.points_per_arc = net.drawn_points_per_arc = 20.0;
    net.nodes[0] = {-2.0 / 3.0, 0.0, true};  // 10 ohm
    net.elements = bench_networks::tuned_ladder();
    net.element_count = elements;
    net.recompute_from = 1;
    net.recompute_to = elements;
    recompute_network(s);
}

void BM_AutotuneFull(benchmark::State& bench) {
    const int elements = static_cast<int>(bench.range(0));
    // The run polls once per cycle; an empty script must never end it.
    HeadlessPlatform platform({}, std::numeric_limits<long>::max());
    State s(platform);
    s.language = 'E';
    reset_chart_screen(s);
    make_dot_sprites(s);
    for (auto _ : bench) {
        bench.PauseTiming();
        set_up(s, elements);
        bench.ResumeTiming();
        autotune(s);
        benchmark::DoNotOptimize(s.net.end_gamma);
    }
}
BENCHMARK(BM_AutotuneFull)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
