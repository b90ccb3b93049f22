/*
 * Writes the chart's cursor and mark, and the read-out quantities, as JSON objects; floating-point
 * members go through json_fields::number, the cursor coordinates directly.
 */
#include "chart/chart_json.h"

#include <nlohmann/json.hpp>

#include "common/json_fields.h"

namespace kalvero {

using nlohmann::json;
using namespace json_fields;

void to_json(json& j, const ChartState& chart) {
    j = {{"cursor_x", chart.cursor_x},
         {"cursor_y", chart.cursor_y},
         {"mark_x", number(chart.mark_x)},
         {"mark_y", number(chart.mark_y)}};
}

// Some keys differ from the member names: gamma_mag goes out as r_mag and phi_deg as phi. Renaming
// a key changes the dump for whatever reads it.
void to_json(json& j, const ReadoutValues& r) {
    j = {{"R", number(r.r)},
         {"X", number(r.x)},
         {"G", number(r.g)},
         {"B", number(r.b)},
         {"Q", number(r.q)},
         {"r_mag", number(r.gamma_mag)},
         {"SWR", number(r.swr)},
         {"phi", number(r.phi_deg)},
         {"Rp", number(r.rp)},
         {"Xp", number(r.xp)},
         {"Z_mag", number(r.z_mag)},
         {"omega", number(r.omega)},
         {"Lp", number(r.lp)},
         {"Ls", number(r.ls)},
         {"Cp", number(r.cp)},
         {"Cs", number(r.cs)},
         {"G_shown", number(r.g_shown)},
         {"B_shown", number(r.b_shown)},
         {"return_loss_db", number(r.return_loss_db)}};
}

}  // namespace kalvero
