#pragma once

#include <array>

namespace kalvero {

inline constexpr int kMaxElements = 8;
inline constexpr int kElementSlots = 11;  // slots 0..10, elements in 1..element_count
inline constexpr int kMaxPointsPerArc = 100;

// Physical constants of the program, with the decimal values it has always used.
inline constexpr double kPi = 3.1415927;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegreesPerRadian = 57.29578;
inline constexpr double kDbPerNeper = 20.0 * 0.4342944819;  // return loss
inline constexpr double kLineDbPerNeper = 8.68589;          // line attenuation
inline constexpr double kDefaultLightSpeed = 299.792;       // metre per microsecond

// One element slot. `type`: 'Z' R + jX, 'L', 'C', 'T' line or stub, 'M' transformer.
// `conn`: 'S' / 'P' for Z, L, C; '0'..'4' for T; ' ' for M. 0 in an empty slot.
struct Element {
    char type = 0;
    double value = 0.0;  // ohm, microhenry, picofarad, metre, or turns ratio
    char conn = 0;
    std::array<double, 3> reserved{};  // carried along, never read
    double x_or_zline = 0.0;           // Z: series reactance, T: line impedance, ohm
    double velocity_factor = 0.0;      // T
    double loss_db_per_m = 0.0;        // T
    friend bool operator==(const Element&, const Element&) = default;
};

}  // namespace kalvero
