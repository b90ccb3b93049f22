#include "files/sweep_export.h"

#include <cstdio>

#include "rf/rf.h"

namespace kalvero {
namespace {

constexpr double kHzPerMhz = 1e6;

// %.17g: enough digits for every double to read back exactly.
void append_number(std::string& out, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

}  // namespace

std::string sweep_csv(std::span<const rf::SweepPoint> points) {
    std::string out(kSweepCsvHeader);
    out += '\n';
    for (const rf::SweepPoint& p : points) {
        // The SWR and return loss of the read-outs; neither depends on Z0 or fo.
        const ReadoutValues v = rf::readout_values(p.gamma, 50.0, p.frequency_mhz);
        for (const double x : {p.frequency_mhz, p.gamma.re, p.gamma.im, v.swr}) {
            append_number(out, x);
            out += ',';
        }
        append_number(out, v.return_loss_db);
        out += '\n';
    }
    return out;
}

std::string sweep_touchstone(std::span<const rf::SweepPoint> points, double z0_ohm) {
    std::string out = "! reflection coefficient of the network input\n# Hz S RI R ";
    append_number(out, z0_ohm);
    out += '\n';
    bool first = true;
    double last_hz = 0.0;
    for (const rf::SweepPoint& p : rf::by_rising_frequency(points)) {
        // Two frequencies a few units in the last place apart can meet in Hz.
        const double hz = p.frequency_mhz * kHzPerMhz;
        if (!first && !(hz > last_hz)) continue;
        first = false;
        last_hz = hz;
        append_number(out, hz);
        out += ' ';
        append_number(out, p.gamma.re);
        out += ' ';
        append_number(out, p.gamma.im);
        out += '\n';
    }
    return out;
}

}  // namespace kalvero
