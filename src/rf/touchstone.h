#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "common/complex.h"
#include "rf/two_port.h"

// Touchstone files (versions 1 and 2) of one port, or one port of a two-port, as a measured
// load, and the load's Γ at a working frequency.
namespace kalvero::rf {

// One measured point: the frequency in MHz and Γ at the port's reference.
struct MeasuredPoint {
    double freq_mhz = 0.0;
    Complex gamma{};
    friend bool operator==(const MeasuredPoint&, const MeasuredPoint&) = default;
};

// A whole file: its reference resistance and its points, frequencies strictly rising. A file
// that says its data are not renormalised and gives a port impedance after each point (as
// field solvers write them, `! Port Impedance re im` comments) has each point's Γ at that
// impedance instead: port_impedance_ohm then holds one per point.
struct MeasuredLoad {
    double reference_ohm = 50.0;
    std::vector<MeasuredPoint> points;
    std::vector<Complex> port_impedance_ohm;
    int ports = 1;  // of the file: 1, or 2 when the points are one port of a two-port
};

// Why a file was refused.
enum class TouchstoneFault {
    option_line,        // a field of the option line that is none of the known ones
    number,             // a data value that is not a finite number, or a point with no Γ
    point_values,       // a data line without exactly a frequency and one pair of values
    frequency_order,    // a frequency not above the one before
    no_data,            // no frequency point at all
    version,            // [Version] other than 2.x
    not_one_port,       // more than two ports, or noise data in a one-port
    keyword,            // a keyword a one-port file cannot hold, or a malformed one
    missing_keyword,    // [Network Data] before [Number of Ports] or [Number of Frequencies]
    unexpected_line,    // data outside [Network Data], or anything after [End]
    reference,          // a reference resistance that is not a positive number
    frequency_count,    // more or fewer points than [Number of Frequencies] says
    missing_end,        // a version 2 file that does not end with [End]
    complex_reference,  // a reference impedance with an imaginary part, "R (50+50j)"
    no_port,            // port 2 asked of a one-port
    port_impedance,     // a port impedance comment without its values, or a point without one
    not_two_port,       // a one-port where the whole two-port is asked for
};

struct TouchstoneError {
    int line = 0;  // 1-based line of the file the fault is on
    TouchstoneFault fault = TouchstoneFault::number;
    friend bool operator==(const TouchstoneError&, const TouchstoneError&) = default;
};

using TouchstoneResult = std::variant<MeasuredLoad, TouchstoneError>;

// The text of a one-port or two-port file (any line ends, comments, blank lines); of a
// two-port, `port` 1 or 2 with the other port terminated in its reference (S11 or S22).
[[nodiscard]] TouchstoneResult parse_touchstone(std::string_view text, int port = 1);

using TwoPortResult = std::variant<TwoPortData, TouchstoneError>;

// The text of a two-port file whole: each point's S matrix (from S, Z, Y, H or G data in
// either data order), at port 1's reference for both ports, and its noise data (Fmin in dB,
// Γopt as magnitude and angle, Rn normalised to the reference, in both versions) when it has
// them. A file whose points carry port impedances of their own is refused (complex_reference).
[[nodiscard]] TwoPortResult parse_two_port(std::string_view text);

// Γ at `from_ohm` renormalised to `to_ohm`: (Γ - ρ) / (1 - ρ Γ), ρ = (to - from) / (to + from).
[[nodiscard]] Complex renormalise_gamma(Complex gamma, double from_ohm, double to_ohm);
// Γ of power waves at a complex port impedance `from_ohm` (Z = (Γ Zp + Zp*) / (1 - Γ)),
// renormalised to the resistance `to_ohm`. For a real Zp the same as above.
[[nodiscard]] Complex renormalise_gamma(Complex gamma, Complex from_ohm, double to_ohm);

// Where a frequency lies against the file's points, as for a two-port.
using LoadRange = FrequencyRange;

struct LoadAtFrequency {
    Complex gamma{};  // normalised to the requested Z0
    LoadRange range = LoadRange::inside;
};

// The load at fo_mhz, normalised to z0_ohm: Γ interpolated linearly in its real and imaginary
// parts between the neighbouring points at the file's reference (and the port impedance alike,
// when the points have their own), then renormalised. Outside the file's range the nearest
// point. `load` must hold at least one point.
[[nodiscard]] LoadAtFrequency load_at_frequency(const MeasuredLoad& load, double fo_mhz,
                                                double z0_ohm);

}  // namespace kalvero::rf
