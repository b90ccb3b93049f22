/*
 * Turns the working network and its start into the inputs of the synthesis routines for a band,
 * and turns the worst |Γ| they report into the figure to show. band_limit goes through band_load
 * to the Bode-Fano limit. shown_ladders sends each ladder found through shown_worst_gamma, which
 * may build a second, denser request with band_request. The functions keep no state and change
 * neither the network nor the start.
 */
#include "design/band_request.h"

#include <algorithm>

#include "entry/start_impedance.h"
#include "rf/rf.h"

namespace kalvero {

synthesis::BandRequest band_request(const NetworkState& net, const StartState& st, double f1_mhz,
                                    double f2_mhz, int points,
                                    const std::array<bool, 9>& excluded) {
    synthesis::BandRequest r;
    const int count = std::clamp(net.element_count, 0, kMaxElements);
    for (int k = 1; k <= count; ++k) {
        // The network counts its elements from slot 1, the request from 0: slot 1 becomes
        // r.elements[0], and tunable gets its entry in the same pass so that both lists keep the
        // same order.
        r.elements.push_back(net.elements[static_cast<std::size_t>(k)]);
        r.tunable.push_back(!excluded[static_cast<std::size_t>(k)]);
    }
    r.band_mhz = synthesis::band_points(f1_mhz, f2_mhz, points);
    r.z0_ohm = net.z0_ohm;
    r.light_speed_m_per_us = net.light_speed_m_per_us;
    // Runs after band_mhz is filled, since a start that follows fo adds one Γ for each of those
    // points, in their order; any other start adds a single Γ.
    if (follows_fo(net.start_mode)) {
        for (const double f : r.band_mhz) r.start_gamma.push_back(start_gamma_at(net, st, f));
    } else {
        r.start_gamma.push_back(net.node_gamma(0));
    }
    return r;
}

synthesis::BandLoad band_load(const NetworkState& net, const StartState& st, double f1_mhz,
                              double f2_mhz) {
    using synthesis::BandLoadKind;
    synthesis::BandLoad load;
    const double first = st.start_entry_1;   // R in ohm, or G in siemens
    const double second = st.start_entry_2;  // C in pF or L in µH
    switch (net.start_mode) {
        case StartMode::series_capacitance:
            load.kind = BandLoadKind::series_rc;
            load.r_ohm = first;
            load.c_pf = second;
            break;
        case StartMode::series_inductance:
            load.kind = BandLoadKind::series_rl;
            load.r_ohm = first;
            load.l_uh = second;
            break;
        case StartMode::parallel_capacitance:
            load.kind = BandLoadKind::parallel_rc;
            // The entry of a parallel start is a conductance, the load wants a resistance: 0.02 S
            // becomes 50 ohm.
            load.r_ohm = 1.0 / first;
            load.c_pf = second;
            break;
        case StartMode::parallel_inductance:
            load.kind = BandLoadKind::parallel_rl;
            load.r_ohm = 1.0 / first;
            load.l_uh = second;
            break;
        case StartMode::measured: {
            load.kind = BandLoadKind::other;
            // A measured start has no R, L or C to hand over, so its impedance is taken at the
            // centre and one step to either side. The step goes along in df_mhz, as the
            // differences mean nothing without it.
            const double fc = synthesis::band_centre_mhz(f1_mhz, f2_mhz);
            load.df_mhz = synthesis::limit_derivative_step_mhz(f1_mhz, f2_mhz);
            const auto z_at = [&](double f) {
                return rf::gamma_to_ohm(start_gamma_at(net, st, f), net.z0_ohm);
            };
            load.z_below = z_at(fc - load.df_mhz);
            load.z_centre = z_at(fc);
            load.z_above = z_at(fc + load.df_mhz);
            break;
        }
        case StartMode::reflection:
        case StartMode::immittance:
            break;
    }
    return load;
}

std::optional<synthesis::BandLimit> band_limit(const NetworkState& net, const StartState& st,
                                               double f1_mhz, double f2_mhz) {
    return synthesis::bode_fano_limit(band_load(net, st, f1_mhz, f2_mhz), f1_mhz, f2_mhz);
}

bool has_lossy_parts(const std::vector<Element>& elements) {
    for (const Element& e : elements) {
        if (is_lossy(e) || (e.type == ElementType::line && e.loss_db_per_m != 0.0)) return true;
        if (e.type == ElementType::z && e.value != 0.0) return true;
    }
    return false;
}

bool band_has_lossy_parts(const NetworkState& net) {
    const int count = std::clamp(net.element_count, 0, kMaxElements);
    // Slot 0 holds no element of the ladder, hence the + 1; a count of 0 gives an empty list,
    // which has no loss.
    return has_lossy_parts(
        std::vector<Element>(net.elements.begin() + 1, net.elements.begin() + 1 + count));
}

double shown_worst_gamma(const NetworkState& net, const StartState& st, double f1_mhz,
                         double f2_mhz, const std::vector<Element>& elements,
                         double worst_at_points, const std::optional<synthesis::BandLimit>& limit) {
    // The test for a limit comes first because the next two read it. The negated comparison also
    // returns a NaN as it came. With 0.05 at the points and an exact limit of 0.12, a lossless
    // ladder goes on to the dense check.
    if (!limit || !limit->exact || !(worst_at_points < limit->gamma) || has_lossy_parts(elements))
        return worst_at_points;
    synthesis::BandRequest dense = band_request(net, st, f1_mhz, f2_mhz, kLimitCheckPoints);
    // The larger of the two is kept, so the dense points can raise the figure but not lower it.
    return std::max(worst_at_points, synthesis::band_worst_gamma(dense, elements));
}

std::vector<synthesis::LadderMatch> shown_ladders(const NetworkState& net, const StartState& st,
                                                  double f1_mhz, double f2_mhz,
                                                  const synthesis::BandRequest& r, int count,
                                                  const std::optional<synthesis::BandLimit>& limit,
                                                  const synthesis::BandProgressCallback& progress) {
    std::vector<synthesis::LadderMatch> ladders = synthesis::search_ladders(r, count, progress);
    for (synthesis::LadderMatch& l : ladders)
        l.result.worst_gamma_after = shown_worst_gamma(net, st, f1_mhz, f2_mhz, l.result.elements,
                                                       l.result.worst_gamma_after, limit);
    // The dense check may have raised some ladders and not others, so the order of the search no
    // longer holds; equal ones keep it.
    std::stable_sort(ladders.begin(), ladders.end(), [](const auto& x, const auto& y) {
        return x.result.worst_gamma_after < y.result.worst_gamma_after;
    });
    return ladders;
}

synthesis::BandResult bare_start_result(const synthesis::BandRequest& r, double f1_mhz,
                                        double f2_mhz) {
    synthesis::BandResult bare;
    bare.worst_gamma_before = synthesis::band_worst_gamma(r, r.elements);
    bare.worst_gamma_after = bare.worst_gamma_before;
    bare.left_alone = true;
    bare.swr2_before = bare.swr2_after = synthesis::BandEdges{f1_mhz, f2_mhz};
    return bare;
}

}  // namespace kalvero
