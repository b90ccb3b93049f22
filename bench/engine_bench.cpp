// The network engine: a full recompute with plotting, and a frequency sweep of one ladder.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "../tests/support/elements.h"
#include "chart/chart.h"
#include "network/recompute.h"
#include "platform/headless.h"
#include "rf/rf.h"
#include "state.h"

namespace {

using namespace kalvero;
using testing::make_line;
using testing::make_lumped;

// Shunt C, series L, series Z, lossy line, shorted shunt stub, series C, shunt L, second line.
std::array<Element, kElementSlots> bench_ladder() {
    std::array<Element, kElementSlots> l{};
    l[1] = make_lumped('C', 'P', 120.0);
    l[2] = make_lumped('L', 'S', 0.9);
    l[3] = make_lumped('Z', 'S', 12.0, -30.0);
    l[4] = make_line('0', 4.0, 75.0, 0.66, 0.03);
    l[5] = make_line('4', 2.5, 50.0, 0.8);
    l[6] = make_lumped('C', 'S', 330.0);
    l[7] = make_lumped('L', 'P', 1.8);
    l[8] = make_line('0', 6.0, 50.0, 0.8, 0.01);
    return l;
}

void BM_RecomputeNetwork(benchmark::State& bench) {
    HeadlessPlatform platform;
    State s(platform);
    reset_chart_screen(s);
    make_dot_sprites(s);
    NetworkState& net = s.net;
    net.z0 = 50.0;
    net.fo_mhz = 10.0;
    net.points_per_arc = net.drawn_points_per_arc = 100.0;
    net.nodes[0] = {0.3, -0.2, true};
    net.elements = bench_ladder();
    net.element_count = 8;
    net.recompute_from = 1;
    net.recompute_to = 8;
    recompute_network(s);  // first drawing; every timed pass erases and redraws
    for (auto _ : bench) {
        net.recompute_from = 1;
        recompute_network(s);
        benchmark::DoNotOptimize(net.end_gamma);
    }
    bench.counters["points"] =
        benchmark::Counter(800.0 * static_cast<double>(bench.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecomputeNetwork);

void BM_LadderSweep(benchmark::State& bench) {
    const auto ladder = bench_ladder();
    constexpr int kPoints = 10000;
    const Complex start{0.3, -0.2};
    for (auto _ : bench) {
        for (int k = 0; k < kPoints; ++k) {
            const double fo = 1.0 + 29.0 * k / (kPoints - 1);
            const Complex g =
                rf::ladder_end_gamma(ladder, 8, start, {50.0, fo, kDefaultLightSpeed});
            benchmark::DoNotOptimize(g);
        }
    }
    bench.counters["per_frequency"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(bench.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LadderSweep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
