#pragma once

#include <array>
#include <cstdint>

#include "common/complex.h"
#include "rf/element.h"

namespace kalvero {

inline constexpr int kNodeSlots = 21;   // nodes 0..20
inline constexpr int kLocusRows = 211;  // rows 0..210: point p at rows 2p and 2p+1

// A plotted locus point as the whole viewport pixel it was rounded to.
struct LocusPixel {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool plotted = false;
};

struct NodeState {
    double gamma_re = 0.0;
    double gamma_im = 0.0;
    // Node 0: a start impedance is set. Node i: element i's locus is on the screen.
    bool locus_drawn = false;
};

// The one network in memory and the scalars that go with it.
struct NetworkState {
    std::array<Element, kElementSlots> elements{};
    std::array<NodeState, kNodeSlots> nodes{};
    // locus_store[i][row]: viewport coordinates of element i's plotted points (unrounded);
    // column 0 rows 0 and 1 hold the start marker position.
    std::array<std::array<double, kLocusRows>, kElementSlots> locus_store{};
    // Points of element i's locus now on the screen (what an erase must invert again), and
    // the pixel each was rounded to when it was plotted (not plotted: not finite or beyond 16
    // bits).
    std::array<int, kElementSlots> locus_points_drawn{};
    std::array<std::array<LocusPixel, kMaxPointsPerArc + 1>, kElementSlots> locus_pixels{};

    double z0 = 0.0;
    double fo_mhz = 1.0;
    int element_count = 0;
    int recompute_from = 0;
    int recompute_to = 0;
    int tuned_element = 0;
    int readout_row = 9;
    int readout_at_element = 0;
    int start_mode = 0;
    double points_per_arc = 20.0;
    double drawn_points_per_arc = 20.0;
    int tuning_step = 100;
    int saved_tuning_step = 100;
    int network_changed = 0;
    Complex end_gamma{};
    Complex end_pixel{};
    Complex readout_gamma{};
    int upper_readout_mode = 0;
    int lower_readout_mode = 0;
    int autotune_active = 0;
    double q_weight = 0.0;
    double q_penalty = 0.0;
    double light_speed = kDefaultLightSpeed;

    [[nodiscard]] Element& element(int slot) { return elements.at(slot); }
    [[nodiscard]] const Element& element(int slot) const { return elements.at(slot); }
    [[nodiscard]] bool start_set() const { return nodes[0].locus_drawn; }
    [[nodiscard]] Complex node_gamma(int i) const {
        return {nodes.at(i).gamma_re, nodes.at(i).gamma_im};
    }
};

}  // namespace kalvero
