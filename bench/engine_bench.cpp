// The network engine: a full recompute with plotting, and ladders evaluated over frequency.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../tests/support/elements.h"
#include "../tests/support/sweep_ladder.h"
#include "bench_ladders.h"
#include "chart/chart.h"
#include "network/recompute.h"
#include "platform/headless/headless.h"
#include "rf/rf.h"
#include "rf/sweep.h"
#include "state.h"

namespace {

using namespace kalvero;

// Every timed pass moves element 1 between its value and 1.01 times it, as a held tuning key
// does, so that every locus is erased and drawn somewhere else.
void recompute(benchmark::State& bench, const std::array<Element, kElementSlots>& ladder) {
    HeadlessPlatform platform;
    State s(platform);
    reset_chart_screen(s);
    make_dot_sprites(s);
    NetworkState& net = s.net;
    net.z0_ohm = 50.0;
    net.fo_mhz = 10.0;
    net.points_per_arc = net.drawn_points_per_arc = 100.0;
    net.nodes[0] = {0.3, -0.2, true};
    net.elements = ladder;
    net.element_count = 8;
    const std::array<double, 2> values{net.elements[1].value, net.elements[1].value * 1.01};
    net.recompute_from = 1;
    net.recompute_to = 8;
    recompute_network(s);  // first drawing; every timed pass erases and redraws
    std::size_t pass = 0;
    const std::uint64_t changes_before = s.screen.change_count();
    for (auto _ : bench) {
        net.elements[1].value = values[++pass % 2];
        net.recompute_from = 1;
        recompute_network(s);
        benchmark::DoNotOptimize(net.end_gamma);
    }
    bench.counters["points"] =
        benchmark::Counter(800.0 * static_cast<double>(bench.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Pixel writes per pass (the locus inversions, and the end marker's), of 1,600 inversions
    // an erase and a redraw of 800 points would make.
    bench.counters["changes"] =
        benchmark::Counter(static_cast<double>(s.screen.change_count() - changes_before) /
                           static_cast<double>(bench.iterations()));
}

void BM_RecomputeNetwork(benchmark::State& bench) {
    recompute(bench, bench_networks::mixed_ladder());
}
BENCHMARK(BM_RecomputeNetwork);

// The same with its inductors and capacitors lossy.
void BM_RecomputeLossyNetwork(benchmark::State& bench) {
    recompute(bench, bench_networks::lossy(bench_networks::mixed_ladder()));
}
BENCHMARK(BM_RecomputeLossyNetwork);

constexpr int kSweepPoints = 10000;

// 10,000 frequencies from 1 to 30 MHz.
void fill_frequencies(std::vector<double>& fo) {
    fo.resize(kSweepPoints);
    for (int k = 0; k < kSweepPoints; ++k)
        fo[static_cast<std::size_t>(k)] = 1.0 + 29.0 * k / (kSweepPoints - 1);
}

void count_frequencies(benchmark::State& bench) {
    bench.counters["per_frequency"] = benchmark::Counter(
        static_cast<double>(kSweepPoints) * static_cast<double>(bench.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The sweep path: each element prepared once, the frequencies evaluated eight at a time. The
// frequencies are made inside the timed loop, as the straight-line measuring loop makes them.
void sweep(benchmark::State& bench, const std::array<Element, kElementSlots>& ladder,
           Complex start) {
    std::vector<double> fo;
    std::vector<Complex> end(kSweepPoints);
    for (auto _ : bench) {
        fill_frequencies(fo);
        const rf::SweepLadder prepared =
            rf::prepare_sweep(ladder, 8, start, 50.0, kDefaultLightSpeed);
        rf::sweep_end_gamma(prepared, fo, end);
        benchmark::DoNotOptimize(end.data());
        benchmark::ClobberMemory();
    }
    count_frequencies(bench);
}

// The same ladder the straightforward way: every element step made afresh at each frequency.
void point_by_point(benchmark::State& bench, const std::array<Element, kElementSlots>& ladder,
                    Complex start) {
    for (auto _ : bench) {
        for (int k = 0; k < kSweepPoints; ++k) {
            const double fo = 1.0 + 29.0 * k / (kSweepPoints - 1);
            const Complex g =
                rf::ladder_end_gamma(ladder, 8, start, {50.0, fo, kDefaultLightSpeed});
            benchmark::DoNotOptimize(g);
        }
    }
    count_frequencies(bench);
}

void BM_LadderSweep(benchmark::State& bench) {
    sweep(bench, testing::sweep_ladder(), testing::sweep_load_gamma());
}
BENCHMARK(BM_LadderSweep)->Unit(benchmark::kMicrosecond);

void BM_LossyLadderSweep(benchmark::State& bench) {
    sweep(bench, bench_networks::lossy(testing::sweep_ladder()), testing::sweep_load_gamma());
}
BENCHMARK(BM_LossyLadderSweep)->Unit(benchmark::kMicrosecond);

void BM_LadderPointByPoint(benchmark::State& bench) {
    point_by_point(bench, testing::sweep_ladder(), testing::sweep_load_gamma());
}
BENCHMARK(BM_LadderPointByPoint)->Unit(benchmark::kMicrosecond);

void BM_MixedLadderSweep(benchmark::State& bench) {
    sweep(bench, bench_networks::mixed_ladder(), {0.3, -0.2});
}
BENCHMARK(BM_MixedLadderSweep)->Unit(benchmark::kMicrosecond);

void BM_MixedLadderPointByPoint(benchmark::State& bench) {
    point_by_point(bench, bench_networks::mixed_ladder(), {0.3, -0.2});
}
BENCHMARK(BM_MixedLadderPointByPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
