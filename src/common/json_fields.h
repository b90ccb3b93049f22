#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "common/complex.h"

// How the state dump writes a field, shared by every subsystem's to_json.
namespace kalvero::json_fields {

// A number; null when it is not finite.
[[nodiscard]] nlohmann::json number(double v);
// A value that may not exist: null when it does not.
[[nodiscard]] nlohmann::json number(const std::optional<double>& v);
// A flag as the number it has always been dumped as.
[[nodiscard]] nlohmann::json flag(bool b);
// [re, im].
[[nodiscard]] nlohmann::json pair(double a, double b);
[[nodiscard]] nlohmann::json pair(Complex c);

// Adds the members of the object `part` to the object `into`; no key is in both.
void add_members(nlohmann::json& into, const nlohmann::json& part);

}  // namespace kalvero::json_fields
