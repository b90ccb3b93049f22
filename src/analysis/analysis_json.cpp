/*
 * Converts the analysis state to JSON through to_json overloads that nlohmann finds by argument
 * type. The overload for the whole state builds on the others and merges their members into one
 * flat object, so a key must stay unique across all four parts.
 */
#include "analysis/analysis_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "analysis/sweep.h"
#include "analysis/yield.h"
#include "common/json_fields.h"

namespace kalvero {

using nlohmann::json;
using namespace json_fields;

void to_json(json& j, const SweepState& sweep) {
    j = json::object();
    j["sweep_start_mhz"] = number(sweep.sweep_start_mhz);
    j["sweep_stop_mhz"] = number(sweep.sweep_stop_mhz);
    j["sweep_step_mhz"] = number(sweep.sweep_step_mhz);
    j["saved_fo_mhz"] = number(sweep.saved_fo_mhz);
    j["mark_count"] = sweep.mark_count;
    // The entries in use, in the order the dots were made.
    json marks = json::array();
    // The count above is written as stored, but the loop must stay inside the buffer: a count of
    // 6000 would list 5000 marks, and -1 none.
    const int used = std::clamp(sweep.mark_count, 0, kMarkCapacity);
    for (int i = 0; i < used; ++i) {
        const MarkEntry& m = sweep.mark_buffer[static_cast<std::size_t>(i)];
        marks.push_back(json::array({m.x, m.y}));
    }
    j["mark_buffer"] = marks;
    // Every pass of the last sweep as [MHz, re, im], in sweep order, and its band edges.
    json points = json::array();
    // The efficiencies are left out, so the dump need not work them out while efficiencies_pending
    // is set.
    for (const rf::SweepPoint& p : swept_points(sweep))
        points.push_back(
            json::array({number(p.frequency_mhz), number(p.gamma.re), number(p.gamma.im)}));
    j["sweep_points"] = points;
    j["band_low_mhz"] = number(sweep.band.low_mhz);
    j["band_high_mhz"] = number(sweep.band.high_mhz);
}

void to_json(json& j, const ToleranceState& tol) {
    j = json::object();
    // Tolerances are fractions, so 5 % is written as 0.05, whereas the yield bounds below are
    // percentages.
    j["tol_z"] = number(tol.tol_z);
    j["tol_c"] = number(tol.tol_c);
    j["tol_l"] = number(tol.tol_l);
    j["tol_t_length"] = number(tol.tol_t_length);
    j["tol_t_impedance"] = number(tol.tol_t_impedance);
    j["tol_n"] = number(tol.tol_n);
    j["trial_count"] = number(tol.trial_count);
    j["yield_trials"] = tol.yield_trials;
    j["yield_passed"] = tol.yield_passed;
    // Both arguments are ints, so swapping passed and trials would still compile.
    const std::optional<YieldFigure> yield = yield_figure(tol.yield_passed, tol.yield_trials);
    j["yield_low"] = yield ? number(yield->low_percent) : json(nullptr);
    j["yield_high"] = yield ? number(yield->high_percent) : json(nullptr);
}

void to_json(json& j, const AutotuneState& at) {
    json excluded = json::array();
    // Slots count from 1 and the JSON array from 0, so slot 3 lands at index 2. Every slot is
    // written, even those beyond the present network.
    for (int slot = 1; slot <= kMaxElements; ++slot)
        excluded.push_back(flag(at.excluded[static_cast<std::size_t>(slot)]));
    // The braces make an object because each inner list is a pair that starts with a string; one
    // entry of another shape would turn the whole into an array.
    j = {{"autotune_target", pair(at.autotune_target)},
         {"autotune_cost", number(at.autotune_cost)},
         {"autotune_excluded", excluded},
         {"excluded_count", at.excluded_count}};
}

void to_json(json& j, const CircleState& circle) {
    j = {{"circle_pending", circle.circle_pending},
         {"circle_centre", pair(circle.circle_centre)},
         {"circle_radius", number(circle.circle_radius)},
         {"circle_point_count", circle.circle_point_count}};
}

void to_json(json& j, const AnalysisState& analysis) {
    // The assignment replaces whatever j held, so it has to come before the merges.
    j = analysis.sweep;
    add_members(j, analysis.tolerance);
    add_members(j, analysis.autotune);
    add_members(j, analysis.circle);
}

}  // namespace kalvero
