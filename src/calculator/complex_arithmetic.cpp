#include "calculator/complex_arithmetic.h"

#include <cmath>

namespace kalvero {
namespace {

// The calculator takes pi and its parts from arctan(1), so its angles come out in full
// double precision (the engine's own pi is the shorter decimal value).
double quarter_pi() { return std::atan(1.0); }

bool finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// The angle of z quadrant by quadrant from t = arctan(im / re), in degrees or in radians.
// t is only evaluated off the imaginary axis; a quotient too large for a double goes to
// arctan as an infinity, which gives the right quarter turn.
double quadrant_angle(Complex z, bool degrees) {
    const double q = quarter_pi();
    if (z.re == 0) {
        if (z.im > 0) return degrees ? 90.0 : 2 * q;
        if (z.im < 0) return degrees ? 270.0 : 6 * q;
        return 0.0;
    }
    const double t = degrees ? 45 * std::atan(z.im / z.re) / q : std::atan(z.im / z.re);
    if (z.re < 0) return (degrees ? 180.0 : 4 * q) + t;
    if (z.im < 0) return (degrees ? 360.0 : 8 * q) + t;
    return t;
}

}  // namespace

std::optional<Complex> rectangular(const ComplexTerm& term) {
    Complex z{term.part_a, term.part_b};
    if (term.polar) {
        const double phase_rad = term.part_b * (quarter_pi() / 45);
        z = {term.part_a * std::cos(phase_rad), term.part_a * std::sin(phase_rad)};
    }
    if (!finite(z)) return std::nullopt;
    return z;
}

CalcOutcome apply_calc_operation(char operation, const ComplexTerm& first,
                                 const ComplexTerm& second) {
    const std::optional<Complex> first_z = rectangular(first);
    const std::optional<Complex> second_z = rectangular(second);
    if (!first_z || !second_z) return {CalcStatus::fault, {}};
    const Complex a = *first_z;
    const Complex b = *second_z;

    Complex r;
    switch (operation) {
        case '+':
            r = {a.re + b.re, a.im + b.im};
            break;
        case '-':
            r = {a.re - b.re, a.im - b.im};
            break;
        case '*':
            r = {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
            break;
        case '/': {
            const double d = b.re * b.re + b.im * b.im;
            if (!std::isfinite(d)) return {CalcStatus::fault, {}};
            if (d == 0) return {CalcStatus::refused, {}};
            r = {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
            break;
        }
        case 'E': {
            // The imaginary part is an angle in radians.
            const double growth = std::exp(a.re);
            if (!std::isfinite(growth)) return {CalcStatus::fault, {}};
            r = {growth * std::cos(a.im), growth * std::sin(a.im)};
            break;
        }
        case 'L': {
            const double s = a.re * a.re + a.im * a.im;
            if (!std::isfinite(s)) return {CalcStatus::fault, {}};
            if (s == 0) return {CalcStatus::refused, {}};
            r = {std::log(std::sqrt(s)), calc_argument_radians(a)};
            break;
        }
        default:
            return {CalcStatus::unchanged, {}};
    }
    // An overflow anywhere above leaves an infinity or a NaN in at least one part.
    if (!finite(r)) return {CalcStatus::fault, {}};
    return {CalcStatus::ok, r};
}

std::optional<double> calc_magnitude(Complex z) {
    const double s = z.re * z.re + z.im * z.im;
    if (!std::isfinite(s)) return std::nullopt;
    return std::sqrt(s);
}

double calc_phase_degrees(Complex z) {
    const double phase = quadrant_angle(z, true);
    return phase == 360.0 ? 0.0 : phase;
}

double calc_argument_radians(Complex z) { return quadrant_angle(z, false); }

}  // namespace kalvero
