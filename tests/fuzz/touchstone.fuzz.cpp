// The Touchstone reader on any bytes, at port 1, at port 2 and whole: a file it takes has points of
// finite, strictly rising frequencies and finite Γ at a positive reference (or one port
// impedance of positive resistance for each point), and the load between and beyond them is
// at the point the range says.
#include "rf/touchstone.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

using namespace kalvero::rf;

void check(std::string_view text, int port) {
    const TouchstoneResult result = parse_touchstone(text, port);
    if (const auto* error = std::get_if<TouchstoneError>(&result)) {
        if (error->line < 0) std::abort();
        return;
    }
    const MeasuredLoad& load = std::get<MeasuredLoad>(result);
    if (load.points.empty() || !(load.reference_ohm > 0.0) || !std::isfinite(load.reference_ohm))
        std::abort();
    for (std::size_t i = 0; i < load.points.size(); ++i) {
        const MeasuredPoint& p = load.points[i];
        if (!std::isfinite(p.freq_mhz) || !std::isfinite(p.gamma.re) || !std::isfinite(p.gamma.im))
            std::abort();
        if (i > 0 && !(p.freq_mhz > load.points[i - 1].freq_mhz)) std::abort();
    }
    const double first = load.points.front().freq_mhz;
    const double last = load.points.back().freq_mhz;
    if (load.ports != 1 && load.ports != 2) std::abort();
    if (port == 2 && load.ports != 2) std::abort();
    const auto& zp = load.port_impedance_ohm;
    if (!zp.empty() && zp.size() != load.points.size()) std::abort();
    for (const kalvero::Complex& z : zp)
        if (!(z.re > 0.0) || !std::isfinite(z.re) || !std::isfinite(z.im)) std::abort();
    // At the file's own reference every point comes back exactly as it is.
    for (const MeasuredPoint& p : load.points) {
        const LoadAtFrequency at = load_at_frequency(load, p.freq_mhz, load.reference_ohm);
        if (at.range != LoadRange::inside || (zp.empty() && !(at.gamma == p.gamma))) std::abort();
    }
    // Clearly outside, by more than the rounding an end point is allowed.
    const double below = first - std::fmax(1.0, std::fabs(first) * 1e-6);
    const double above = last + std::fmax(1.0, std::fabs(last) * 1e-6);
    if (std::isfinite(below) && load_at_frequency(load, below, 50.0).range != LoadRange::below)
        std::abort();
    if (std::isfinite(above) && load_at_frequency(load, above, 50.0).range != LoadRange::above)
        std::abort();
    (void)load_at_frequency(load, (first + last) / 2.0, 50.0);
}

bool finite(kalvero::Complex c) { return std::isfinite(c.re) && std::isfinite(c.im); }

// The whole two-port: finite matrices and noise points at rising frequencies, and its figures
// and circles at any fo computed without a fault (a NaN or infinity is a value, never a crash).
void check_two_port(std::string_view text) {
    const TwoPortResult result = parse_two_port(text);
    if (const auto* error = std::get_if<TouchstoneError>(&result)) {
        if (error->line < 0) std::abort();
        return;
    }
    const TwoPortData& d = std::get<TwoPortData>(result);
    if (d.points.empty() || !(d.reference_ohm > 0.0)) std::abort();
    for (std::size_t i = 0; i < d.points.size(); ++i) {
        const SMatrix& s = d.points[i].s;
        if (!finite(s.s11) || !finite(s.s12) || !finite(s.s21) || !finite(s.s22)) std::abort();
        if (i > 0 && !(d.points[i].freq_mhz > d.points[i - 1].freq_mhz)) std::abort();
    }
    for (std::size_t i = 0; i < d.noise.size(); ++i) {
        const NoiseParameters& n = d.noise[i].noise;
        if (!std::isfinite(n.fmin_db) || !finite(n.gamma_opt) || !(n.rn_ohm >= 0.0)) std::abort();
        if (i > 0 && !(d.noise[i].freq_mhz > d.noise[i - 1].freq_mhz)) std::abort();
    }
    for (const double fo : {d.points.front().freq_mhz, d.points.back().freq_mhz * 1.5}) {
        const AmplifierFigures f = amplifier_figures(d, fo, 50.0);
        (void)available_gain_circle(f.at.s, 10.0);
        if (f.at.noise) (void)noise_figure_circle(*f.at.noise, f.at.noise->fmin_db + 1.0, 50.0);
        (void)available_gain(f.at.s, {0.3, 0.4});
        (void)power_gain(f.at.s, {0.3, -0.4});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, 1);
    check(text, 2);
    check_two_port(text);
    return 0;
}
