#include "rf/arc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "rf/reciprocal_forms.h"

namespace kalvero::rf {

namespace {

namespace fast = reciprocal;
using fast::Cx;
using fast::pair;
using fast::Pair;
using fast::splat;

[[nodiscard]] bool finite(Complex c) { return std::isfinite(c.re) && std::isfinite(c.im); }

// The arc is computed two points at a time: points j and j + 1 (0-based) are one pair.
[[nodiscard]] Pair fractions_at(const ArcFractions& f, int j) {
    return pair(f.t[static_cast<std::size_t>(j)], f.t[static_cast<std::size_t>(j) + 1]);
}

void store(std::span<Complex> out, int count, int j, Cx<Pair> g) {
    out[static_cast<std::size_t>(j)] = {g.re[0], g.im[0]};
    if (j + 1 < count) out[static_cast<std::size_t>(j) + 1] = {g.re[1], g.im[1]};
}

// tanh((α + jβ0) le t) along the arc, a pair of points after another: cos and sin of 2β0le t
// turn by the angle of two points, and e^(±2αle t) grow by its factor, at each pair (a few
// products instead of a sine, a cosine and an exponential per point; after a hundred points
// they are within 1e-14 of the functions taken afresh).
class TanhAlongArc {
  public:
    TanhAlongArc(const ElementStep& s, const ArcFractions& f)
        : alpha_(s.alpha), length_m_(s.electrical_length_m) {
        const Pair t = fractions_at(f, 0);  // 1/N, 2/N
        for (int lane = 0; lane < 2; ++lane) {
            const double le = s.electrical_length_m * t[lane];
            const double a2 = 2.0 * s.alpha * le;  // neper, both ways
            const double b2 = 2.0 * s.beta0 * le;  // radian, both ways
            cos_[lane] = std::cos(b2);
            sin_[lane] = std::sin(b2);
            ep_[lane] = a2 != 0.0 ? std::exp(a2) : 1.0;
            em_[lane] = 1.0 / ep_[lane];
        }
        // Two points on is the second point's own angle and factor.
        turn_cos_ = cos_[1];
        turn_sin_ = sin_[1];
        grow_ = ep_[1];
        shrink_ = em_[1];
    }

    // Every starting value a number (a length, loss or frequency that is not gives none):
    // otherwise the arc is computed point by point.
    [[nodiscard]] bool usable() const {
        for (int lane = 0; lane < 2; ++lane)
            if (!std::isfinite(cos_[lane]) || !std::isfinite(sin_[lane]) ||
                !std::isfinite(ep_[lane]) || !std::isfinite(em_[lane]))
                return false;
        return true;
    }

    // tanh at the pair at fractions t, then on to the next pair.
    [[nodiscard]] Cx<Pair> next(Pair t) {
        const Pair a2 = 2.0 * alpha_ * (length_m_ * t);
        const Pair half_inverse = 1.0 / (2.0 * ((em_ + ep_) / 2.0 + cos_));  // 1 / 2D
        Cx<Pair> th{(ep_ - em_) * half_inverse, sin_ * (2.0 * half_inverse)};
        // So long a lossy line that tanh has reached ±1, as line_tanh has it.
        const auto saturated = (a2 > kLongLineNepers) | (a2 < -kLongLineNepers);
        th.re = fast::select(saturated, fast::select(a2 < 0.0, -1.0, pair(1.0, 1.0)), th.re);
        th.im = fast::select(saturated, 0.0, th.im);

        const Pair c = cos_ * turn_cos_ - sin_ * turn_sin_;
        sin_ = sin_ * turn_cos_ + cos_ * turn_sin_;
        cos_ = c;
        ep_ = ep_ * grow_;
        em_ = em_ * shrink_;
        return th;
    }

  private:
    double alpha_;
    double length_m_;
    Pair cos_{};
    Pair sin_{};
    Pair ep_{};
    Pair em_{};
    double turn_cos_ = 1.0;
    double turn_sin_ = 0.0;
    double grow_ = 1.0;
    double shrink_ = 1.0;
};

void lumped_arc(const PreparedStep& p, const ArcFractions& f, std::span<Complex> out) {
    const ElementStep& s = *p.step;
    const Cx<Pair> base = splat(p.base);
    for (int j = 0; j < f.count; j += 2) {
        const Pair t = fractions_at(f, j);
        const Cx<Pair> v{base.re + s.immittance.re * t, base.im + s.immittance.im * t};
        store(out, f.count, j,
              s.topology == Topology::series ? fast::z_to_gamma(v) : fast::y_to_gamma(v));
    }
}

void transformer_arc(const PreparedStep& p, const ArcFractions& f, std::span<Complex> out) {
    const ElementStep& s = *p.step;
    for (int j = 0; j < f.count; j += 2) {
        const Pair ratio = s.turns_sq_minus_one * fractions_at(f, j) + 1.0;  // (N²-1)t + 1
        store(out, f.count, j, fast::z_to_gamma(Cx<Pair>{p.base.re * ratio, p.base.im * ratio}));
    }
}

// False where the recurrence cannot start; the caller then goes point by point.
bool line_arc(const PreparedStep& p, const ArcFractions& f, std::span<Complex> out) {
    const ElementStep& s = *p.step;
    if (!finite(s.stub_load) || !std::isfinite(s.k)) return false;
    TanhAlongArc tanh(s, f);
    if (!tanh.usable()) return false;
    const Cx<Pair> base = splat(p.base);
    const Cx<Pair> stub_load = splat(s.stub_load);
    for (int j = 0; j < f.count; j += 2) {
        const Cx<Pair> th = tanh.next(fractions_at(f, j));
        Cx<Pair> g;
        if (s.kind == StepKind::line) {
            g = fast::z_to_gamma(fast::line_input_impedance(base, th, s.k));
        } else {
            const Cx<Pair> zin = fast::line_input_impedance(stub_load, th, s.k);
            g = s.topology == Topology::series
                    ? fast::z_to_gamma(base + zin)
                    : fast::z_to_gamma(fast::z_to_y(base + fast::z_to_y(zin)));
        }
        store(out, f.count, j, g);
    }
    return true;
}

// The arc by step_gamma at every point: the reference the fast forms are measured against,
// and the way for arcs whose values are not all numbers.
void arc_point_by_point(const PreparedStep& p, const ArcFractions& f, std::span<Complex> out) {
    for (int j = 0; j < f.count; ++j)
        out[static_cast<std::size_t>(j)] = step_gamma(p, f.t[static_cast<std::size_t>(j)]);
}

}  // namespace

ArcFractions arc_fractions(int count) {
    ArcFractions f;
    f.count = std::clamp(count, 1, kMaxPointsPerArc);
    // The spare slot carries the progression on for the second member of a last, odd pair.
    for (int p = 1; p <= f.count + 1; ++p)
        f.t[static_cast<std::size_t>(p - 1)] = static_cast<double>(p) / f.count;  // 1/N .. 1
    return f;
}

void arc_gammas(const PreparedStep& p, const ArcFractions& f, std::span<Complex> out) {
    const ElementStep& s = *p.step;
    const int last = f.count - 1;
    bool done = finite(p.base);
    if (done && f.count > 1) {
        switch (s.kind) {
            case StepKind::identity:
                std::fill_n(out.begin(), last, p.input_gamma);
                break;
            case StepKind::lumped:
                lumped_arc(p, f, out);
                break;
            case StepKind::transformer:
                transformer_arc(p, f, out);
                break;
            case StepKind::line:
            case StepKind::stub:
                done = line_arc(p, f, out);
                break;
        }
    }
    if (!done) arc_point_by_point(p, f, out);
    // The node itself is computed exactly as the whole ladder computes it.
    out[static_cast<std::size_t>(last)] = step_gamma(p, 1.0);
}

}  // namespace kalvero::rf
