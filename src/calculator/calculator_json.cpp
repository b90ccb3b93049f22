/*
 * Turns the calculator's terms and state into JSON objects through to_json overloads, which
 * nlohmann::json finds by argument-dependent lookup, so that writing the state also writes both of
 * its terms.
 */
#include "calculator/calculator_json.h"

#include <nlohmann/json.hpp>

#include "common/json_fields.h"
#include "platform/graphics/cp437.h"

namespace kalvero {

using nlohmann::json;
using namespace json_fields;

void to_json(json& j, const ComplexTerm& t) {
    j = {{"part_a", number(t.part_a)}, {"part_b", number(t.part_b)}, {"polar", t.polar}};
}

void to_json(json& j, const CalculatorState& c) {
    j = {{"first_term", c.first_term},
         {"second_term", c.second_term},
         {"calc_operation", character_field_utf8(c.calc_operation)},
         {"calc_result", pair(c.calc_result)},
         {"selected_field", c.selected_field}};
}

}  // namespace kalvero
