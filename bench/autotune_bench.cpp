// The auto-tuner: every pass of "#" on ladders of 2, 4 and 8 elements, drawing as it goes.
#include <benchmark/benchmark.h>

#include <array>
#include <limits>

#include "../tests/support/elements.h"
#include "analysis/autotune.h"
#include "chart/chart.h"
#include "network/recompute.h"
#include "platform/headless.h"
#include "state.h"

namespace {

using namespace kalvero;
using testing::make_line;
using testing::make_lumped;

// Series L, shunt C, series Z, line, shorted shunt stub, series C, shunt L, second line.
std::array<Element, kElementSlots> tuned_ladder() {
    std::array<Element, kElementSlots> l{};
    l[1] = make_lumped('L', 'S', 0.22);
    l[2] = make_lumped('C', 'P', 450.0);
    l[3] = make_lumped('Z', 'S', 12.0, -30.0);
    l[4] = make_line('0', 4.0, 75.0, 0.66, 0.03);
    l[5] = make_line('4', 2.5, 50.0, 0.8);
    l[6] = make_lumped('C', 'S', 330.0);
    l[7] = make_lumped('L', 'P', 1.8);
    l[8] = make_line('0', 6.0, 50.0, 0.8, 0.01);
    return l;
}

// 20 points per arc configured; the network drawn with them, the cursor on the chart centre.
void set_up(State& s, int elements) {
    NetworkState& net = s.net;
    net.z0 = 50.0;
    net.fo_mhz = 10.0;
    s.config.default_points_per_arc = 20.0;
    net.points_per_arc = net.drawn_points_per_arc = 20.0;
    net.nodes[0] = {-2.0 / 3.0, 0.0, true};  // 10 ohm
    net.elements = tuned_ladder();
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
