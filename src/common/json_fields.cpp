#include "common/json_fields.h"

#include <cassert>
#include <cmath>

namespace kalvero::json_fields {

nlohmann::json number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nullptr; }

nlohmann::json number(const std::optional<double>& v) { return v ? number(*v) : nullptr; }

nlohmann::json flag(bool b) { return b ? 1 : 0; }

nlohmann::json pair(double a, double b) { return nlohmann::json::array({number(a), number(b)}); }

nlohmann::json pair(Complex c) { return pair(c.re, c.im); }

void add_members(nlohmann::json& into, const nlohmann::json& part) {
    for (const auto& [key, value] : part.items()) {
        assert(!into.contains(key));
        into[key] = value;
    }
}

}  // namespace kalvero::json_fields
