// Matching over a band as a user waits for it: an eight-element ladder optimised over 51
// points, and the search of every two- to four-position ladder for an empty network.
#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

#include "../tests/support/elements.h"
#include "bench_ladders.h"
#include "synthesis/band_match.h"

namespace {

using namespace kalvero;
using synthesis::BandRequest;

// 500 ohm in parallel with 10 pF over 200-300 MHz on 50 ohm, each point its own start.
BandRequest parallel_rc_band(std::vector<Element> elements) {
    BandRequest r;
    r.elements = std::move(elements);
    r.band_mhz = synthesis::band_points(200, 300, 51);
    for (const double f : r.band_mhz) {
        const std::complex<double> zc(0.0, -1.0 / (kTwoPi * f * 1e6 * 10e-12));
        const std::complex<double> z = 500.0 * zc / (500.0 + zc) / 50.0;
        const std::complex<double> g = (z - 1.0) / (z + 1.0);
        r.start_gamma.push_back({g.real(), g.imag()});
    }
    return r;
}

// The request optimised at every iteration, the evaluations and worst |Γ| of the last.
void run_match_band(benchmark::State& bench, const BandRequest& r) {
    synthesis::BandResult m;
    for (auto _ : bench) {
        m = synthesis::match_band(r);
        benchmark::DoNotOptimize(m.elements.data());
    }
    bench.counters["evaluations"] = m.evaluations;
    bench.counters["worst_gamma"] = m.worst_gamma_after;
}

void BM_MatchBandEightElements(benchmark::State& bench) {
    using testing::make_lumped;
    const BandRequest r = parallel_rc_band(
        {make_lumped('L', 'P', 0.03), make_lumped('C', 'S', 20), make_lumped('L', 'P', 0.05),
         make_lumped('C', 'S', 10), make_lumped('L', 'P', 0.05), make_lumped('C', 'S', 10),
         make_lumped('L', 'P', 0.05), make_lumped('C', 'S', 10)});
    run_match_band(bench, r);
}
BENCHMARK(BM_MatchBandEightElements)->Unit(benchmark::kMillisecond);

// The benchmarks' mixed ladder with a loss on every L and C: lines, a stub and a Z among them.
void BM_MatchBandMixedLossyLadder(benchmark::State& bench) {
    const auto slots = bench_networks::lossy(bench_networks::mixed_ladder());
    run_match_band(bench, parallel_rc_band({slots.begin() + 1, slots.begin() + 9}));
}
BENCHMARK(BM_MatchBandMixedLossyLadder)->Unit(benchmark::kMillisecond);

void BM_SearchEveryLadder(benchmark::State& bench) {
    const BandRequest r = parallel_rc_band({});
    std::vector<synthesis::LadderMatch> best;
    for (auto _ : bench) {
        best = synthesis::search_ladders(r, 5);
        benchmark::DoNotOptimize(best.data());
    }
    bench.counters["best_worst_gamma"] = best.empty() ? 0.0 : best.front().result.worst_gamma_after;
}
BENCHMARK(BM_SearchEveryLadder)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
