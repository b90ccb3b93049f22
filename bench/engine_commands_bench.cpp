// `kalvero sweep` without the process around it: 100,000 points of the sweep ladder through
// the engine's sweep path and into CSV or Touchstone text, from a fixed start and from a start
// that follows fo (R with C in series). Beside them the text alone, by the exporters and by a
// bare std::to_chars loop writing the same bytes: the floor of the text.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../tests/support/network_setup.h"
#include "../tests/support/sweep_ladder.h"
#include "app/engine_commands.h"
#include "bench_ladders.h"
#include "files/sweep_export.h"
#include "rf/sweep.h"

namespace {

using namespace kalvero;

constexpr SweepRange kRange{1.0, 100.0, 0.00099};  // 1 MHz to 100 MHz, 100,001 points

std::unique_ptr<FileNetwork> sweep_network(bool follows_fo, bool lossy = false) {
    auto n = std::make_unique<FileNetwork>();
    testing::set_new_network(n->net, 50.0, 10.0, testing::sweep_load_gamma());
    n->net.elements =
        lossy ? bench_networks::lossy(testing::sweep_ladder()) : testing::sweep_ladder();
    n->net.element_count = kMaxElements;
    if (follows_fo) {
        n->net.start_mode = StartMode::series_capacitance;
        n->start.start_unit = 'C';
        n->start.start_entry_1 = 10.0;
        n->start.start_entry_2 = 470.0;
    }
    return n;
}

void run(benchmark::State& bench, bool follows_fo, SweepFormat format, bool lossy = false) {
    const std::unique_ptr<FileNetwork> n = sweep_network(follows_fo, lossy);
    std::size_t bytes = 0;
    for (auto _ : bench) {
        const std::vector<rf::SweepPoint> points = sweep_file_network(*n, kRange);
        const std::string text = format == SweepFormat::csv
                                     ? sweep_csv(points)
                                     : sweep_touchstone(points, n->net.z0_ohm);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    bench.counters["points"] = static_cast<double>(kRange.point_count());
    bench.counters["bytes"] = static_cast<double>(bytes);
}

void BM_CommandLineSweepCsv(benchmark::State& bench) { run(bench, false, SweepFormat::csv); }
BENCHMARK(BM_CommandLineSweepCsv)->Unit(benchmark::kMillisecond);

void BM_CommandLineLossySweepCsv(benchmark::State& bench) {
    run(bench, false, SweepFormat::csv, true);
}
BENCHMARK(BM_CommandLineLossySweepCsv)->Unit(benchmark::kMillisecond);

void BM_CommandLineSweepS1p(benchmark::State& bench) { run(bench, false, SweepFormat::s1p); }
BENCHMARK(BM_CommandLineSweepS1p)->Unit(benchmark::kMillisecond);

void BM_CommandLineSweepFollowingStartCsv(benchmark::State& bench) {
    run(bench, true, SweepFormat::csv);
}
BENCHMARK(BM_CommandLineSweepFollowingStartCsv)->Unit(benchmark::kMillisecond);

// The CSV text of the points alone, as the exporter writes it.
void BM_SweepCsvText(benchmark::State& bench) {
    const std::unique_ptr<FileNetwork> n = sweep_network(false);
    const std::vector<rf::SweepPoint> points = sweep_file_network(*n, kRange);
    for (auto _ : bench) benchmark::DoNotOptimize(sweep_csv(points).data());
}
BENCHMARK(BM_SweepCsvText)->Unit(benchmark::kMillisecond);

// The same bytes from the row values worked out beforehand, by std::to_chars into a buffer
// sized once: what writing the text costs at the least.
void BM_SweepCsvToCharsLoop(benchmark::State& bench) {
    const std::unique_ptr<FileNetwork> n = sweep_network(false);
    const std::vector<rf::SweepPoint> points = sweep_file_network(*n, kRange);
    using Row = std::array<std::optional<double>, 8>;
    std::vector<Row> rows;
    for (const rf::SweepPoint& p : points) {
        const SweepPointValues v = sweep_point_values(p);
        rows.push_back({p.frequency_mhz, p.gamma.re, p.gamma.im, v.swr, v.return_loss_db,
                        v.efficiency, v.mismatch_loss_db, v.transducer_gain_db});
    }
    const std::string expected = sweep_csv(points);
    std::vector<char> buffer(expected.size() + 64);
    std::size_t size = 0;
    for (auto _ : bench) {
        char* out = buffer.data();
        char* const end = buffer.data() + buffer.size();
        for (const char c : kSweepCsvHeader) *out++ = c;
        *out++ = '\n';
        for (const Row& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (row[i]) out = std::to_chars(out, end, *row[i]).ptr;
                *out++ = i + 1 < row.size() ? ',' : '\n';
            }
        }
        size = static_cast<std::size_t>(out - buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    if (std::string_view(buffer.data(), size) != expected) bench.SkipWithError("not the same text");
}
BENCHMARK(BM_SweepCsvToCharsLoop)->Unit(benchmark::kMillisecond);

// The points alone, without the text.
void BM_CommandLineSweepPoints(benchmark::State& bench) {
    const std::unique_ptr<FileNetwork> n = sweep_network(false);
    for (auto _ : bench) benchmark::DoNotOptimize(sweep_file_network(*n, kRange).data());
}
BENCHMARK(BM_CommandLineSweepPoints)->Unit(benchmark::kMillisecond);

}  // namespace
