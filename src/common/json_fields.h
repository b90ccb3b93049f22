#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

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

// A name as UTF-8 text. Names come from 8-bit text (kvz.cfg, network files, the file names
// in them) and need not be UTF-8: every valid UTF-8 sequence stays as it is, and each byte
// that is part of none becomes the Latin-1 character of that byte (0xE0 "à").
[[nodiscard]] nlohmann::json text(std::string_view bytes);

}  // namespace kalvero::json_fields
