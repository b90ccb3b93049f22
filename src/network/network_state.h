#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/complex.h"
#include "rf/element.h"

namespace kalvero {

inline constexpr int kNodeSlots = 21;  // nodes 0..20

struct NodeState {
    double gamma_re = 0.0;
    double gamma_im = 0.0;
    // Node 0: a start impedance is set. Node i: element i's locus is on the screen.
    bool locus_drawn = false;
};

// How the start impedance was given. A value that no enumerator names (a network file may
// hold any) is kept as read; such a start is neither fixed nor follows fo.
enum class StartMode : int {
    reflection = 0,            // |r| and phi typed, or the cursor point
    immittance = 1,            // R + jX or G + jB typed
    series_capacitance = 2,    // R with a capacitance in series
    series_inductance = 3,     // R with an inductance in series
    parallel_capacitance = 4,  // G with a capacitance in parallel
    parallel_inductance = 5,   // G with an inductance in parallel
    // Not among the file's codes: the load of a Touchstone file, followed at fo. A network
    // file holds such a start as a fixed one (see the network file writer).
    measured = 6,
};

// The start point stays where it is when fo changes.
[[nodiscard]] constexpr bool is_fixed(StartMode m) {
    return m == StartMode::reflection || m == StartMode::immittance;
}
// The start point is computed again from the typed values when fo changes.
[[nodiscard]] constexpr bool follows_fo(StartMode m) {
    return m == StartMode::series_capacitance || m == StartMode::series_inductance ||
           m == StartMode::parallel_capacitance || m == StartMode::parallel_inductance ||
           m == StartMode::measured;
}
[[nodiscard]] constexpr bool is_admittance_form(StartMode m) {
    return m == StartMode::parallel_capacitance || m == StartMode::parallel_inductance;
}

// What rows 4 and 7 of the upper read-out block show. A value no enumerator names shows as
// `reactance`.
enum class UpperReadoutMode : int {
    reactance = 0,    // X and B
    capacitance = 1,  // Cs and Cp
    inductance = 2,   // Ls and Lp
};

// What rows 8 and 9 of the lower read-out block show. A value no enumerator names shows as
// `polar`.
enum class LowerReadoutMode : int {
    polar = 0,        // |r| and phi
    rectangular = 1,  // Re r and Im r
    return_loss = 2,  // return loss in dB and phi
};

// The one network in memory and the scalars that go with it.
struct NetworkState {
    std::array<Element, kElementSlots> elements{};
    // The lines after a loaded network file's records that hold no keyword this program
    // knows: written back unchanged by a save.
    std::vector<std::string> kept_file_lines;
    std::array<NodeState, kNodeSlots> nodes{};
    // Where the start marker box is drawn (viewport coordinates, unrounded), as the network
    // file keeps it.
    double start_marker_x = 0.0;
    double start_marker_y = 0.0;

    double z0_ohm = 0.0;
    double fo_mhz = 1.0;
    int element_count = 0;
    int recompute_from = 0;
    int recompute_to = 0;
    int tuned_element = 0;
    int readout_row = 9;
    bool readout_at_element = false;  // the read-outs show the selected element's node
    StartMode start_mode = StartMode::reflection;
    double points_per_arc = 20.0;
    double drawn_points_per_arc = 20.0;
    int tuning_step = 100;
    int saved_tuning_step = 100;
    bool network_changed = false;  // a tuning key's recompute is still to be done
    Complex end_gamma{};
    Complex end_pixel{};
    Complex readout_gamma{};
    UpperReadoutMode upper_readout_mode = UpperReadoutMode::reactance;
    LowerReadoutMode lower_readout_mode = LowerReadoutMode::polar;
    bool autotune_active = false;
    double q_weight = 0.0;
    double q_penalty = 0.0;
    double light_speed_m_per_us = kDefaultLightSpeed;

    [[nodiscard]] Element& element(int slot) { return elements.at(slot); }
    [[nodiscard]] const Element& element(int slot) const { return elements.at(slot); }
    [[nodiscard]] bool start_set() const { return nodes[0].locus_drawn; }
    [[nodiscard]] Complex node_gamma(int i) const {
        return {nodes.at(i).gamma_re, nodes.at(i).gamma_im};
    }
};

}  // namespace kalvero
