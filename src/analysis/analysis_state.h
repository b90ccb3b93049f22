#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/complex.h"
#include "rf/element.h"
#include "rf/sweep_points.h"

namespace kalvero {

inline constexpr int kMarkCapacity = 5000;

// A dot left by a sweep or a Monte Carlo run, as the viewport pixel it was drawn at.
struct MarkEntry {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// Frequency sweep and the store of marked points.
struct SweepState {
    double sweep_start_mhz = 0.0;
    double sweep_stop_mhz = 0.0;
    double sweep_step_mhz = 0.0;
    double saved_fo_mhz = 0.0;
    std::array<MarkEntry, kMarkCapacity> mark_buffer{};
    int mark_count = 0;  // 0..kMarkCapacity
    // Every pass of the last sweep, up to kMarkCapacity, and its band edges.
    std::array<rf::SweepPoint, kMarkCapacity> sweep_points{};
    int sweep_point_count = 0;  // 0..kMarkCapacity
    // The points' efficiencies are worked out when something asks for them (swept_points_with
    // _power), from the start of each pass (a start that follows fo moves with it) and the
    // ladder, Z0 and speed of light the sweep ran with; until then the points hold none.
    bool efficiencies_pending = false;
    std::array<Complex, kMarkCapacity> sweep_starts{};
    std::array<Element, kElementSlots> swept_elements{};
    int swept_input_node = 0;
    double swept_z0_ohm = 0.0;
    double swept_light_speed = 0.0;
    rf::BandEdges band;
};

// Monte Carlo tolerances (fractions) and the nominal network they perturb.
struct ToleranceState {
    double tol_z = 0.0;
    double tol_c = 0.0;
    double tol_l = 0.0;
    double tol_t_length = 0.0;
    double tol_t_impedance = 0.0;
    double tol_n = 0.0;
    double trial_count = 0.0;
    std::array<Element, kMaxElements + 1> element_backup{};  // slots 1..8
    // The last run's trials, and those of them whose end point had an SWR below 2.
    int yield_trials = 0;
    int yield_passed = 0;
    // The yield line in view: what it was worked out for, where it stands and its pixels,
    // so that it goes when the network, the start, fo or Z0 change under it.
    struct YieldLine {
        double z0_ohm = 0.0;
        double fo_mhz = 0.0;
        int start_mode = 0;
        Complex start{};
        int element_count = 0;
        std::array<Element, kMaxElements + 1> elements{};  // slots 1..element_count
        int row = 0;
        std::vector<std::uint8_t> pixels;
    };
    std::optional<YieldLine> yield_line;
};

// The auto-tuner's target and last cost, and the elements it leaves alone ("/").
struct AutotuneState {
    Complex autotune_target{};
    double autotune_cost = 0.0;
    std::array<bool, 9> excluded{};  // slots 1..8
    int excluded_count = 0;
};

// Circles of "T" and "t".
struct CircleState {
    bool circle_pending = false;
    Complex circle_centre{};
    Complex circle_centre_pixel{};
    double circle_radius = 0.0;
    std::int64_t circle_point_count = 0;
};

struct AnalysisState {
    SweepState sweep;
    ToleranceState tolerance;
    AutotuneState autotune;
    CircleState circle;
};

}  // namespace kalvero
