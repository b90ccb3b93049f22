#pragma once

// How the command line's reports write their fields, shared by eval, sweep and design.
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/complex.h"
#include "common/numbers.h"

namespace kalvero::report_fields {

// The fewest digits that read back to the same double; "inf", "-inf" or "nan" otherwise.
[[nodiscard]] inline std::string number(double v) { return shortest_text(v); }

// A type or connection letter as one field: the letter, "-" for none or a blank, the code
// in brackets for anything else a file may hold (JSON takes only UTF-8 text).
[[nodiscard]] inline std::string letter(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code == 0 || code == ' ') return "-";
    if (code > ' ' && code < 127) return std::string(1, c);
    return "[" + std::to_string(code) + "]";
}

// A number for JSON, which has no infinity: "inf" or "-inf" as a string, NaN as null.
[[nodiscard]] inline nlohmann::ordered_json json_number(double v) {
    if (std::isnan(v)) return nullptr;
    if (std::isinf(v)) return v > 0.0 ? "inf" : "-inf";
    return v;
}

[[nodiscard]] inline nlohmann::ordered_json json_pair(Complex c) {
    return {json_number(c.re), json_number(c.im)};
}

// One field of a text report: a text, or a number written as number() writes it, straight
// into the report (no string of its own); an absent number is "-".
class Field {
  public:
    Field(std::string_view text) : text_(text) {}     // NOLINT: fields are written as they come
    Field(const char* text) : text_(text) {}          // NOLINT
    Field(const std::string& text) : text_(text) {}   // NOLINT
    Field(double v) : value_(v), is_number_(true) {}  // NOLINT
    Field(const std::optional<double>& v)             // NOLINT
        : text_(v ? std::string_view() : std::string_view("-")),
          value_(v.value_or(0.0)),
          is_number_(v.has_value()) {}

    void append_to(std::string& out) const {
        if (is_number_) {
            append_shortest(out, value_);
        } else {
            out += text_;
        }
    }

  private:
    std::string_view text_;
    double value_ = 0.0;
    bool is_number_ = false;
};

// Fields one blank apart, each behind a blank when `after_blank`, without the line's end.
inline void fields(std::string& out, std::initializer_list<Field> list, bool after_blank = false) {
    bool blank = after_blank;
    for (const Field& f : list) {
        if (blank) out += ' ';
        f.append_to(out);
        blank = true;
    }
}

// One line of a text report: the fields one blank apart, then "\n".
inline void line(std::string& out, std::initializer_list<Field> list) {
    fields(out, list);
    out += '\n';
}

}  // namespace kalvero::report_fields
