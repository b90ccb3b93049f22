#include "rf/standard_values.h"

#include <array>
#include <cmath>
#include <span>

namespace kalvero::rf {
namespace {

// The mantissas of one decade, as whole numbers: two digits for E12 and E24, three for E96.
constexpr std::array<int, 12> kE12{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<int, 24> kE24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                   33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 96> kE96{
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

struct Decade {
    std::span<const int> mantissas;
    int digits;  // of each mantissa
};

Decade decade_of(ValueSeries series) {
    switch (series) {
        case ValueSeries::e12:
            return {kE12, 2};
        case ValueSeries::e24:
            return {kE24, 2};
        case ValueSeries::e96:
            return {kE96, 3};
    }
    return {kE12, 2};
}

// m x 10^e, correctly rounded while the power of ten is exact (|e| up to 22): dividing by
// 10^-e rather than multiplying by its inexact reciprocal makes 47 x 10^-1 the same double
// as a typed 4.7.
double scaled(int m, int e) {
    const double power = std::pow(10.0, std::abs(e));
    return e >= 0 ? m * power : m / power;
}

}  // namespace

std::optional<ValueSeries> value_series(double count) {
    for (const ValueSeries s : {ValueSeries::e12, ValueSeries::e24, ValueSeries::e96})
        if (count == static_cast<int>(s)) return s;
    return std::nullopt;
}

double nearest_standard_value(double v, ValueSeries series) {
    if (!std::isfinite(v) || v <= 0.0) return v;
    const Decade decade = decade_of(series);
    // The decade of v, one either side for the rounding of log10 and for the neighbouring
    // decade's first value; mantissa m of digits d stands for m x 10^(e - d + 1).
    const int e = static_cast<int>(std::floor(std::log10(v)));
    double best = v;
    double best_distance = INFINITY;
    for (int de = e - 1; de <= e + 1; ++de) {
        for (const int m : decade.mantissas) {
            const double candidate = scaled(m, de - decade.digits + 1);
            if (candidate == v) return v;
            const double distance = std::fabs(std::log(v / candidate));
            if (distance < best_distance) {
                best_distance = distance;
                best = candidate;
            }
        }
    }
    return best;
}

}  // namespace kalvero::rf
