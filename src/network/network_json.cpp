/*
 * Builds the JSON form of the network for the state dump. The JSON library finds to_json by its
 * argument type when a NetworkState is converted, and to_json calls element_json once per element
 * slot. Data flows one way: the network is only read.
 */
#include "network/network_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/json_fields.h"
#include "platform/graphics/cp437.h"

namespace kalvero {
namespace {

using nlohmann::json;
using namespace json_fields;

// The type and connection codes go out as UTF-8 text, which JSON strings require. An element that
// is_lossy turns down is reported as "lossless" whatever law it stores, while its q0 and q0_f0_mhz
// still show the stored values.
json element_json(const Element& e) {
    json reserved = json::array();
    for (double r : e.reserved) reserved.push_back(number(r));
    return {{"type", character_field_utf8(code(e.type))},
            {"conn", character_field_utf8(code(e.conn))},
            {"value", number(e.value)},
            {"reserved", reserved},
            {"x_or_zline", number(e.x_or_zline)},
            {"velocity_factor", number(e.velocity_factor)},
            {"loss_db_per_m", number(e.loss_db_per_m)},
            {"q0", number(e.q0)},
            {"q0_f0_mhz", number(e.q0_f0_mhz)},
            {"loss_law", is_lossy(e) ? loss_law_name(e.loss_law) : "lossless"}};
}

}  // namespace

void to_json(json& j, const NetworkState& net) {
    j = json::object();
    j["z0"] = number(net.z0_ohm);
    j["fo_mhz"] = number(net.fo_mhz);
    j["element_count"] = net.element_count;

    // Unused slots are written too, whatever element_count says. Slot 0 is left out, so array
    // index 0 is slot 1, whereas in the nodes array index and node number agree.
    json elements = json::array();
    for (int slot = 1; slot <= kMaxElements; ++slot)
        elements.push_back(element_json(net.element(slot)));
    j["elements"] = elements;

    // Nodes 0 .. element_count; a count outside the table shows only what exists.
    json nodes = json::array();
    // Node 0, the start point, is written even for a count of 0 or below; a count of 25 stops at
    // node 20. The element_count member above keeps the unclamped value.
    const int last_node = std::clamp(net.element_count, 0, kNodeSlots - 1);
    for (int i = 0; i <= last_node; ++i) {
        const NodeState& n = net.nodes[static_cast<std::size_t>(i)];
        nodes.push_back({{"gamma_re", number(n.gamma_re)},
                         {"gamma_im", number(n.gamma_im)},
                         {"locus_drawn", n.locus_drawn}});
    }
    j["nodes"] = nodes;

    j["readout_gamma"] = pair(net.readout_gamma);
    j["end_gamma"] = pair(net.end_gamma);
    j["end_pixel"] = pair(net.end_pixel);
    j["points_per_arc"] = number(net.points_per_arc);
    j["drawn_points_per_arc"] = number(net.drawn_points_per_arc);
    j["tuning_step"] = net.tuning_step;
    j["readout_row"] = net.readout_row;
    j["readout_at_element"] = flag(net.readout_at_element);
    // Written as a number because a network file may have set a mode that no enumerator names.
    j["start_mode"] = static_cast<int>(net.start_mode);
    j["tuned_element"] = net.tuned_element;
    j["network_changed"] = flag(net.network_changed);
    j["q_penalty"] = number(net.q_penalty);
    j["q_weight"] = number(net.q_weight);
    j["upper_readout_mode"] = static_cast<int>(net.upper_readout_mode);
    j["lower_readout_mode"] = static_cast<int>(net.lower_readout_mode);
}

}  // namespace kalvero
