#include "files/sweep_export.h"

#include <limits>

#include "common/numbers.h"
#include "rf/power.h"
#include "rf/rf.h"

namespace kalvero {
namespace {

constexpr double kHzPerMhz = 1e6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

SweepPointValues sweep_point_values(const rf::SweepPoint& p) {
    // The read-outs' SWR and return loss; neither depends on Z0 or fo. Where the read-outs
    // show a stand-in for an infinite value, the value itself.
    const ReadoutValues v = rf::readout_values(p.gamma, 50.0, p.frequency_mhz);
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
    out += '\n';
    for (const rf::SweepPoint& p : points) {
        const SweepPointValues v = sweep_point_values(p);
        for (const double x : {p.frequency_mhz, p.gamma.re, p.gamma.im, v.swr}) {
            out += shortest_text(x);
            out += ',';
        }
        out += shortest_text(v.return_loss_db);
        out += ',';
        if (v.efficiency) out += shortest_text(*v.efficiency);
        out += ',';
        out += shortest_text(v.mismatch_loss_db);
        out += ',';
        if (v.transducer_gain_db) out += shortest_text(*v.transducer_gain_db);
        out += '\n';
    }
    return out;
}

std::string sweep_touchstone(std::span<const rf::SweepPoint> points, double z0_ohm) {
    std::string out =
        "! kalvero " KALVERO_VERSION ": reflection coefficient of the network input\n";
    out += "# Hz S RI R " + shortest_text(z0_ohm) + '\n';
    out += "! freq ReS11 ImS11\n";
    bool first = true;
    double last_hz = 0.0;
    for (const rf::SweepPoint& p : rf::by_rising_frequency(points)) {
        // Two frequencies a few units in the last place apart can meet in Hz.
        const double hz = p.frequency_mhz * kHzPerMhz;
        if (!first && !(hz > last_hz)) continue;
        first = false;
        last_hz = hz;
        out += shortest_text(hz) + ' ' + shortest_text(p.gamma.re) + ' ' +
               shortest_text(p.gamma.im) + '\n';
    }
    return out;
}

}  // namespace kalvero
