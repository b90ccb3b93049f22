#include "files/sweep_export.h"

#include <array>
#include <limits>
#include <optional>

#include "common/numbers.h"
#include "rf/power.h"
#include "rf/rf.h"

namespace kalvero {
namespace {

constexpr double kHzPerMhz = 1e6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// About what a row takes (most numbers have 16-17 digits), so that the text grows once or
// twice instead of at every doubling.
constexpr std::size_t kCsvFields = 8;
constexpr std::size_t kCsvRowBytes = kCsvFields * 20;
constexpr std::size_t kTouchstoneRowBytes = 3 * 22;

}  // namespace

SweepPointValues sweep_point_values(const rf::SweepPoint& p) {
    // The read-outs' SWR and return loss. Where the read-outs show a stand-in for an infinite
    // value, the value itself.
    const rf::ReflectionFigures v = rf::reflection_figures(p.gamma);
    SweepPointValues out;
    out.swr = v.gamma_mag == 1.0 ? kInfinity : v.swr;
    // 0 - x, not -x: a full reflection has a return loss of 0, not -0.
    out.return_loss_db = v.gamma_mag == 0.0 ? kInfinity : 0.0 - v.return_loss_db;
    out.efficiency = p.efficiency;
    out.mismatch_loss_db = rf::mismatch_loss_db(p.gamma);
    out.transducer_gain_db = rf::transducer_gain_db(p.gamma, p.efficiency);
    return out;
}

std::string sweep_csv(std::span<const rf::SweepPoint> points) {
    std::string out(kSweepCsvHeader);
    out.reserve(out.size() + 1 + points.size() * kCsvRowBytes);
    out += '\n';
    // Each row put together in a buffer of its own, then added in one piece.
    std::array<char, kCsvFields*(kShortestNumberRoom + 1)> row;
    for (const rf::SweepPoint& p : points) {
        const SweepPointValues v = sweep_point_values(p);
        const std::array<std::optional<double>, kCsvFields> fields{
            p.frequency_mhz,  p.gamma.re,   p.gamma.im,         v.swr,
            v.return_loss_db, v.efficiency, v.mismatch_loss_db, v.transducer_gain_db};
        char* at = row.data();
        for (std::size_t i = 0; i < kCsvFields; ++i) {
            if (fields[i]) at = write_shortest(at, *fields[i]);
            *at++ = i + 1 < kCsvFields ? ',' : '\n';
        }
        out.append(row.data(), at);
    }
    return out;
}

std::string sweep_touchstone(std::span<const rf::SweepPoint> points, double z0_ohm) {
    std::string out =
        "! kalvero " KALVERO_VERSION ": reflection coefficient of the network input\n";
    out += "# Hz S RI R " + shortest_text(z0_ohm) + '\n';
    out += "! freq ReS11 ImS11\n";
    out.reserve(out.size() + points.size() * kTouchstoneRowBytes);
    bool first = true;
    double last_hz = 0.0;
    for (const rf::SweepPoint& p : rf::by_rising_frequency(points)) {
        // Two frequencies a few units in the last place apart can meet in Hz.
        const double hz = p.frequency_mhz * kHzPerMhz;
        if (!first && !(hz > last_hz)) continue;
        first = false;
        last_hz = hz;
        append_shortest(out, hz);
        out += ' ';
        append_shortest(out, p.gamma.re);
        out += ' ';
        append_shortest(out, p.gamma.im);
        out += '\n';
    }
    return out;
}

}  // namespace kalvero
