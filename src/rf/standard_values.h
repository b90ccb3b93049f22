#pragma once

#include <optional>

// The preferred number series of component values (E12, E24, E96): the values a part comes in.
namespace kalvero::rf {

enum class ValueSeries { e12 = 12, e24 = 24, e96 = 96 };

// The series for a count typed by the user (12, 24 or 96); nullopt for any other number.
[[nodiscard]] std::optional<ValueSeries> value_series(double count);

// The value of the series nearest to `v` by the ratio between them (|log(v / s)| least), the
// neighbouring decades included: 9.55 in E24 is nearer to 10 than to 9.1. A value that is a
// series value already comes back unchanged, and so does a value of 0 or below or one that
// is not finite. A value exactly between two series values goes to the lower one.
[[nodiscard]] double nearest_standard_value(double v, ValueSeries series);

}  // namespace kalvero::rf
