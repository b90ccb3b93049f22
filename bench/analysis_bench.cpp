// The long analysis runs as the user starts them: a frequency sweep and a Monte Carlo run,
// prompts answered by a key script, every step recomputed and drawn.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "../tests/support/elements.h"
#include "../tests/support/script_items.h"
#include "analysis/marks.h"
#include "analysis/monte_carlo.h"
#include "analysis/sweep.h"
#include "bench_ladders.h"
#include "chart/chart.h"
#include "network/recompute.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "state.h"

namespace {

using namespace kalvero;

constexpr long kNeverEnds = 1L << 40;  // empty polls before the headless run would end

// A drawn network of the first `count` elements of the ladder at 10 MHz, 20 points per arc.
struct Program {
    explicit Program(int count) : platform({}, kNeverEnds), s(platform) {
        s.language = 'E';
        reset_chart_screen(s);
        make_dot_sprites(s);
        NetworkState& net = s.net;
        net.z0_ohm = 50.0;
        net.fo_mhz = 10.0;
        net.points_per_arc = net.drawn_points_per_arc = s.config.default_points_per_arc;
        net.nodes[0] = {0.3, -0.2, true};
        net.start_mode = StartMode::immittance;
        const auto ladder = bench_networks::mixed_ladder();
        for (int i = 1; i <= count; ++i)
            net.elements[static_cast<std::size_t>(i)] = ladder[static_cast<std::size_t>(i)];
        net.element_count = count;
        recompute_whole_network(s);
    }
    void answer(const std::string& script) {
        platform.append(std::get<std::vector<ScriptItem>>(testing::parse_key_script(script)));
    }

    HeadlessPlatform platform;
    State s;
};

void BM_Sweep5000(benchmark::State& bench) {
    Program p(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        // fo = 1 + 0.005 k for k = 0 .. 4999: 5000 passes (the stop lies half a step beyond).
        p.answer("1 <Enter> 25.9975 <Enter> .005 <Enter>");
        frequency_sweep(p.s);
        bench.PauseTiming();
        benchmark::DoNotOptimize(p.s.analysis.sweep.mark_count);
        bench.counters["dots"] = p.s.analysis.sweep.mark_count;
        erase_marks(p.s);
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_Sweep5000)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_MonteCarlo5000(benchmark::State& bench) {
    Program p(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        // Wide tolerances and N = 99999: the run ends at the 5000th dot.
        p.answer("50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> 99999 <Enter>");
        const std::uint64_t polls = p.platform.poll_count;
        monte_carlo(p.s);
        bench.PauseTiming();
        bench.counters["dots"] = p.s.analysis.sweep.mark_count;
        bench.counters["trials"] = static_cast<double>(p.platform.poll_count - polls);
        erase_marks(p.s);
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_MonteCarlo5000)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
