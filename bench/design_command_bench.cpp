// ctrl-D as a user waits for it: the list for one load (every family, each row's node Q and
// SWR-2 band through the sweep path, the least loaded Q found first), and the whole command
// from its prompts to the box drawn over the chart and put back by Esc.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "../tests/support/script_items.h"
#include "design/design_command.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "state.h"

namespace {

using namespace kalvero;

// 60 - j80 ohm on 50 ohm at 100 MHz: two L, four Pi, four T, four single and four double stubs.
synthesis::MatchRequest request() {
    synthesis::MatchRequest r;
    r.load_ohm = {60, -80};
    r.target_ohm = {50, 0};
    r.z0_ohm = 50;
    r.fo_mhz = 100;
    return r;
}

void BM_DesignListRows(benchmark::State& bench) {
    std::size_t rows = 0;
    for (auto _ : bench) {
        synthesis::MatchRequest r = request();
        r.loaded_q = default_loaded_q(r);
        const std::vector<DesignRow> list = design_rows(r, 'E');
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    bench.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DesignListRows)->Unit(benchmark::kMillisecond);

std::vector<ScriptItem> keys(std::string_view script) {
    return std::get<std::vector<ScriptItem>>(testing::parse_key_script(script));
}

void BM_DesignCommandToTheBoxAndBack(benchmark::State& bench) {
    HeadlessPlatform platform({}, 50);
    State s(platform);
    s.language = 'E';
    platform.append(keys("50 <Enter> 100 <Enter>"));
    try {
        start_new_network(s);
    } catch (const ProgramExit&) {
    }
    platform.append(keys("I I 60 <Enter> X -80 <Enter>"));
    while (!platform.script_used_up()) main_loop_pass(s);
    const std::vector<ScriptItem> answers = keys("<Enter> <Enter> <Enter> <Esc>");
    for (auto _ : bench) {
        platform.append(answers);
        design_command(s);
    }
}
BENCHMARK(BM_DesignCommandToTheBoxAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
