#pragma once

// How the command line's reports write their fields, shared by eval, sweep and design.
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/complex.h"
#include "common/numbers.h"

namespace kalvero::report_fields {

// The fewest digits that read back to the same double; "inf", "-inf" or "nan" otherwise.
[[nodiscard]] inline std::string number(double v) { return shortest_text(v); }

// A number for JSON, which has no infinity: "inf" or "-inf" as a string, NaN as null.
[[nodiscard]] inline nlohmann::ordered_json json_number(double v) {
    if (std::isnan(v)) return nullptr;
    if (std::isinf(v)) return v > 0.0 ? "inf" : "-inf";
    return v;
}

[[nodiscard]] inline nlohmann::ordered_json json_pair(Complex c) {
    return {json_number(c.re), json_number(c.im)};
}

// One line of a text report: the fields one blank apart, then "\n".
inline void line(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view f : fields) {
        if (!first) out += ' ';
        out += f;
        first = false;
    }
    out += '\n';
}

}  // namespace kalvero::report_fields
