#include "common/numbers.h"

namespace kalvero {

std::optional<int> round_to_int16(double) { return std::nullopt; }
double round_half_even(double v) { return v; }
double read_number(std::string_view) { return 0.0; }
std::string format_picture(double, std::string_view) { return {}; }
std::string plain_number_text(double) { return {}; }
std::string plain_number_text_single(float) { return {}; }
double nudge_if_nine(double v, int, double) { return v; }

}  // namespace kalvero
