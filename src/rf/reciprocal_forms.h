#pragma once

#include <cstdint>
#include <limits>

#include "common/complex.h"
#include "rf/rf.h"

// The conversions and the line quotient of rf.cpp, for the paths that evaluate many points at
// once, written for a plain double and for a pair of doubles side by side (one register, each
// operation on both members). Each pair of quotients over one denominator is taken as one
// reciprocal and two products: within an ulp of the two divisions, and a division costs as
// much as a dozen products. (Below the normal range, |z| under 1e-154, the reciprocal is
// infinite where the quotient is a number beyond 1e154; the point that follows is the open or
// short point either way.) The guards at the open and short points are those of rf.cpp, taken
// by selection rather than by a branch, so that both members of a pair keep their own.
namespace kalvero::rf::reciprocal {

using Pair = double __attribute__((vector_size(16)));
using PairMask = std::int64_t __attribute__((vector_size(16)));  // all ones where true

[[nodiscard]] inline double select(bool m, double a, double b) { return m ? a : b; }
[[nodiscard]] inline Pair select(PairMask m, Pair a, Pair b) {
    return reinterpret_cast<Pair>((m & reinterpret_cast<PairMask>(a)) |
                                  (~m & reinterpret_cast<PairMask>(b)));
}
[[nodiscard]] inline Pair select(PairMask m, double a, Pair b) { return select(m, Pair{a, a}, b); }

template <class V>
struct Cx {
    V re;
    V im;
};

[[nodiscard]] inline Pair pair(double a, double b) { return Pair{a, b}; }
[[nodiscard]] inline Cx<Pair> splat(Complex c) { return {pair(c.re, c.re), pair(c.im, c.im)}; }

template <class V>
[[nodiscard]] inline Cx<V> operator+(Cx<V> a, Cx<V> b) {
    return {a.re + b.re, a.im + b.im};
}

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Γ exactly ±1 moves 1e-12 inward, as nudge_node_input does.
template <class V>
[[nodiscard]] inline Cx<V> nudged(Cx<V> g) {
    const V inward = select(g.re == -1.0, -1.0 + kEdgeNudge, g.re);
    return {select(g.re == 1.0, 1.0 - kEdgeNudge, inward), g.im};
}

// r + jx = (1 + Γ) / (1 - Γ).
template <class V>
[[nodiscard]] inline Cx<V> gamma_to_z(Cx<V> g) {
    const V d = g.im * g.im + (1.0 - g.re) * (1.0 - g.re);
    const V r = 1.0 / d;
    return {(1.0 - g.re * g.re - g.im * g.im) * r, 2.0 * g.im * r};
}

// g + jb = 1 / (r + jx); an unbounded impedance admits nothing.
template <class V>
[[nodiscard]] inline Cx<V> z_to_y(Cx<V> z) {
    const V s = z.re * z.re + z.im * z.im;
    const auto unbounded = s == kInfinity;
    const V r = 1.0 / s;
    return {select(unbounded, 0.0, z.re * r), select(unbounded, 0.0, -z.im * r)};
}

// Γ = (z - 1) / (z + 1); an unbounded z is the open point.
template <class V>
[[nodiscard]] inline Cx<V> z_to_gamma(Cx<V> z) {
    const V n = (1.0 + z.re) * (1.0 + z.re) + z.im * z.im;
    const auto unbounded = n == kInfinity;
    const V r = 1.0 / n;
    return {select(unbounded, 1.0, (z.re * z.re + z.im * z.im - 1.0) * r),
            select(unbounded, 0.0, 2.0 * z.im * r)};
}

// Γ = (1 - y) / (1 + y); an unbounded y is the short point.
template <class V>
[[nodiscard]] inline Cx<V> y_to_gamma(Cx<V> y) {
    const V n = (1.0 + y.re) * (1.0 + y.re) + y.im * y.im;
    const auto unbounded = n == kInfinity;
    const V r = 1.0 / n;
    return {select(unbounded, -1.0, (1.0 - y.re * y.re - y.im * y.im) * r),
            select(unbounded, 0.0, -2.0 * y.im * r)};
}

// tanh γle = (sinh_term + j sin b) / (2 D) with D = cosh_term + cos b, as line_tanh writes it
// (cosh_term = cosh 2αle, sinh_term = 2 sinh 2αle).
template <class V>
[[nodiscard]] inline Cx<V> line_tanh(double cosh_term, double sinh_term, V cos_b, V sin_b) {
    const V half_inverse = 1.0 / (2.0 * (cosh_term + cos_b));  // 1 / 2D
    return {sinh_term * half_inverse, sin_b * (2.0 * half_inverse)};
}

// zin = k (zl + T) / (1 + zl T); zl normalised to the line, zin to Z0.
template <class V>
[[nodiscard]] inline Cx<V> line_input_impedance(Cx<V> zl, Cx<V> t, double k) {
    const V nr = zl.re + t.re;
    const V ni = zl.im + t.im;
    const V dr = 1.0 + t.re * zl.re - t.im * zl.im;
    const V di = t.re * zl.im + t.im * zl.re;
    const V r = 1.0 / (dr * dr + di * di);
    return {k * ((dr * nr + di * ni) * r), k * ((dr * ni - nr * di) * r)};
}

}  // namespace kalvero::rf::reciprocal
