#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "rf/two_port.h"

namespace kalvero {

// The circles of ctrl-A on the chart, in the order of the box's lines.
enum class AmplifierCircle : std::size_t { load_stability, source_stability, gain, noise };
inline constexpr std::size_t kAmplifierCircles = 4;

// A circle as its dots stand on the screen now (drawn by exclusive-or: drawing it again
// takes it away).
struct DrawnCircle {
    bool shown = false;
    rf::Circle circle;
    bool hatched = false;          // a stability circle: ticks on its unstable side
    bool unstable_inside = false;  // which side they point to
    friend bool operator==(const DrawnCircle&, const DrawnCircle&) = default;
};

// Ctrl-A: the two-port file, which circles the user wants, and what the screen shows of them.
struct AmplifierState {
    std::string path;  // empty: no two-port taken yet
    rf::TwoPortData data;
    std::array<bool, kAmplifierCircles> wanted{};
    std::array<DrawnCircle, kAmplifierCircles> drawn{};
    double gain_db = 0.0;  // of the gain circle, as last typed
    double nf_db = 0.0;    // of the noise circle, as last typed
};

}  // namespace kalvero
