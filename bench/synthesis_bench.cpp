// The design list for one load as a user waits for it: every family's solutions, each with
// its largest node Q and its SWR-2 bandwidth through the sweep path.

#include <benchmark/benchmark.h>

#include "synthesis/matching.h"

namespace {

using namespace kalvero;
using namespace kalvero::synthesis;

void BM_DesignList(benchmark::State& state) {
    MatchRequest request;
    request.load_ohm = {60, -80};
    request.target_ohm = {50, 0};
    request.fo_mhz = 100.0;
    request.loaded_q = 5.0;
    for (auto _ : state) {
        const MatchResult result = design_matches(request);
        double total = 0.0;
        for (const Solution& s : result.solutions) {
            total += largest_node_q(s.elements, request);
            total += swr2_bandwidth_mhz(s.elements, request).value_or(0.0);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_DesignList)->Unit(benchmark::kMillisecond);

}  // namespace
