/*
 * Searches for ladder element values that make the largest |Γ| over a band as small as possible,
 * and estimates how small a load lets it become. optimise takes the logarithms of the movable
 * values, runs the simplex and axis searches of Search on them, and scores each candidate through
 * Band, which sweeps the ladder over the band's frequencies. match_band does this for a given
 * ladder; search_ladders does it for generated shapes in turn, drops those with an element that
 * does nothing and passes the best through optimise again. bode_fano_limit works from the load's
 * values alone.
 */
#include "synthesis/band_match.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "rf/rf.h"
#include "rf/sweep.h"

namespace kalvero::synthesis {
namespace {

// NaN fails the comparison, so zero, negative values, NaN and infinity are all refused.
bool usable_positive(double v) { return v > 0.0 && std::isfinite(v); }

// An element of another type keeps its value even when the request marks it as tunable.
bool can_move(const Element& e) {
    return e.type == ElementType::l || e.type == ElementType::c || e.type == ElementType::line;
}

// One moving value: its element and the bounds of its logarithm.
struct Axis {
    // Counted from 0 in the ladder's vector, so one less than the element's slot in Band.
    std::size_t element = 0;
    double low = 0.0;
    double high = 0.0;
};

// The band on its way through the sweep path, with the buffers of one evaluation.
class Band {
  public:
    // Slot 0 stays unused because the ladder is counted from 1, hence the extra place. The request
    // is held by reference and must outlive the Band.
    explicit Band(const BandRequest& r)
        : r_(r), slots_(static_cast<std::size_t>(kMaxElements) + 1), end_(r.band_mhz.size()) {
        // With fewer start reflections than frequencies, the first one serves the whole band: 1
        // value for 21 points is used 21 times, and so is the first of 5.
        fixed_start_ = r.start_gamma.size() < r.band_mhz.size();
    }

    // Γ at every point of the ladder `elements` (element 1 first, up to kMaxElements).
    std::span<const Complex> gammas(std::span<const Element> elements) {
        // One evaluation is one sweep of the whole band, however many points it has.
        ++evaluations;
        // Elements past kMaxElements are ignored, which keeps the copy inside slots_.
        const std::size_t count = std::min<std::size_t>(elements.size(), kMaxElements);
        std::copy_n(elements.begin(), count, slots_.begin() + 1);
        const Complex start = r_.start_gamma.empty() ? Complex{} : r_.start_gamma.front();
        const rf::SweepLadder ladder = rf::prepare_sweep(slots_, static_cast<int>(count), start,
                                                         r_.z0_ohm, r_.light_speed_m_per_us);
        if (fixed_start_)
            rf::sweep_end_gamma(ladder, r_.band_mhz, end_);
        else
            rf::sweep_end_gamma(ladder, r_.band_mhz, r_.start_gamma, end_);
        // The span looks into end_, so the next call on the same Band overwrites what it shows;
        // band_gammas copies it for that reason.
        return end_;
    }

    // The true minimax cost. A NaN at one frequency turns the result into infinity, and std::max
    // keeps it there for the points that follow, so a ladder that cannot be computed never beats
    // one that can.
    double worst(std::span<const Element> elements) {
        double w = 0.0;
        for (const Complex g : gammas(elements)) {
            const double m = std::hypot(g.re, g.im);
            w = std::isnan(m) ? std::numeric_limits<double>::infinity() : std::max(w, m);
        }
        return w;
    }

    // (mean of |Γ|^16)^(1/16): the largest, smoothed.
    double p_norm(std::span<const Element> elements) {
        // Every point has a share in this cost, so it changes smoothly where worst() has a kink as
        // the worst frequency moves from one point to another. With |Γ| of 0.5 and 0.25 the ratios
        // to the 16th power are 1 and about 2e-10, their mean is 0.5, and the result is 0.5 *
        // 0.5^(1/16) = 0.479.
        const std::span<const Complex> g = gammas(elements);
        double largest = 0.0;
        for (const Complex c : g) largest = std::max(largest, std::hypot(c.re, c.im));
        if (!(largest > 0.0) || !std::isfinite(largest))
            return std::isnan(largest) ? std::numeric_limits<double>::infinity() : largest;
        double sum = 0.0;
        // Dividing by the largest first keeps each term between 0 and 1; the 16th power of a small
        // |Γ| could otherwise underflow to 0.
        const double scale = 1.0 / (largest * largest);
        for (const Complex c : g) {
            double t = (c.re * c.re + c.im * c.im) * scale;  // (|Γ| / largest)^2
            // Two squarings take the squared ratio to its 8th power, and the product in the sum
            // makes it the 16th, without a call to pow for each point.
            t *= t;
            t *= t;
            sum += t * t;
        }
        return largest * std::pow(sum / static_cast<double>(g.size()), 1.0 / 16.0);
    }

    // Adds up over the life of the Band; optimise copies it into its result.
    int evaluations = 0;

  private:
    const BandRequest& r_;
    std::vector<Element> slots_;
    std::vector<Complex> end_;
    bool fixed_start_ = true;
};

// A value for an element that has none to start from: a reactance of Z0 at the band's
// centre, an eighth of a wavelength.
double default_value(const Element& e, double fc_mhz, double z0_ohm, double wavelength_m) {
    // With ω in 1e6 rad/s the results come out in µH and pF directly. For 50 ohm at 10 MHz ω is
    // 62.8, which gives 0.796 µH or 318 pF.
    const double omega = kTwoPi * fc_mhz;                         // 1e6 rad/s
    if (e.type == ElementType::l) return z0_ohm / omega;          // µH
    if (e.type == ElementType::c) return 1e6 / (omega * z0_ohm);  // pF
    return wavelength_m / 8.0;                                    // metre
}

// The search on the logarithms of the moving values, against one cost.
class Search {
  public:
    using Cost = std::function<double(std::span<const Element>)>;

    // The base ladder supplies the types, connections and fixed values; from here on only the
    // values named by the axes are overwritten in work_.
    Search(std::vector<Element> base, std::vector<Axis> axes)
        : axes_(std::move(axes)), work_(std::move(base)) {}

    std::size_t size() const { return axes_.size(); }

    // Goes from values to logarithms, so a moving value has to be positive; optimise replaces
    // unusable ones in its starting ladder before calling this.
    std::vector<double> point_of(const std::vector<Element>& elements) const {
        std::vector<double> x(axes_.size());
        for (std::size_t k = 0; k < axes_.size(); ++k)
            x[k] =
                std::clamp(std::log(elements[axes_[k].element].value), axes_[k].low, axes_[k].high);
        return x;
    }

    // The clamp here lets the simplex step outside the bounds: such a point is scored as the
    // nearest one within them. The returned reference is to work_, which the next call or cost
    // evaluation changes, so a ladder worth keeping must be copied.
    const std::vector<Element>& elements_of(const std::vector<double>& x) {
        for (std::size_t k = 0; k < axes_.size(); ++k)
            work_[axes_[k].element].value = std::exp(std::clamp(x[k], axes_[k].low, axes_[k].high));
        return work_;
    }

    double cost(const Cost& f, const std::vector<double>& x) { return f(elements_of(x)); }

    // Nelder-Mead from x with a first step of `step` on every axis; `iterations` at most.
    // Returns the best point.
    std::vector<double> simplex(const Cost& f, std::vector<double> x, double step, int iterations) {
        // Needs at least one axis, since order[n - 1] is read below; optimise returns early when
        // nothing can move.
        const std::size_t n = x.size();
        std::vector<std::vector<double>> p(n + 1, x);
        std::vector<double> c(n + 1);
        // Corner 0 is x itself and corner k + 1 differs from it on axis k alone. As the axes are
        // logarithms, a step of 0.7 multiplies that value by about 2.
        for (std::size_t k = 0; k < n; ++k) p[k + 1][k] += step;
        for (std::size_t i = 0; i <= n; ++i) c[i] = cost(f, p[i]);
        std::vector<double> centre(n), trial(n), trial2(n);
        for (int it = 0; it < iterations; ++it) {
            std::vector<std::size_t> order(n + 1);
            for (std::size_t i = 0; i <= n; ++i) order[i] = i;
            // The stable sort ranks equal costs by corner number, so the same input follows the
            // same path on each run.
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return c[a] < c[b]; });
            const std::size_t best = order.front(), worst = order.back(), second = order[n - 1];
            double spread = 0.0;
            for (std::size_t i = 0; i <= n; ++i)
                for (std::size_t k = 0; k < n; ++k)
                    spread = std::max(spread, std::abs(p[i][k] - p[best][k]));
            // Ends when the corners agree to 1e-7 in the logarithm, or when their costs differ by
            // no more than 1e-10 of the best; further steps would gain nothing visible.
            if (spread < 1e-7 || c[worst] - c[best] <= 1e-10 * c[best]) break;
            // The centre leaves out the worst corner, because the moves below run along the line
            // from that corner through the centre of the others.
            std::fill(centre.begin(), centre.end(), 0.0);
            for (std::size_t i = 0; i <= n; ++i)
                if (i != worst)
                    for (std::size_t k = 0; k < n; ++k)
                        centre[k] += p[i][k] / static_cast<double>(n);
            // t = 1 is the worst corner, 0 the centre and -1 the mirror image. With the centre at
            // 2 and the worst corner at 5, t = -1 gives -1, t = -2 gives -4, t = 0.5 gives 3.5 and
            // t = -0.5 gives 0.5.
            const auto along = [&](double t, std::vector<double>& out) {
                for (std::size_t k = 0; k < n; ++k)
                    out[k] = centre[k] + t * (p[worst][k] - centre[k]);
                return cost(f, out);
            };
            const double reflected = along(-1.0, trial);
            if (reflected < c[best]) {
                // The longer step goes into trial2 so that the reflected point in trial is still
                // there if going further does not help.
                const double expanded = along(-2.0, trial2);
                if (expanded < reflected) {
                    p[worst] = trial2;
                    c[worst] = expanded;
                } else {
                    p[worst] = trial;
                    c[worst] = reflected;
                }
            } else if (reflected < c[second]) {
                p[worst] = trial;
                c[worst] = reflected;
            } else {
                // The half step is taken on the mirrored side when the reflection beat the worst
                // corner, otherwise on the worst corner's own side.
                const double contracted =
                    reflected < c[worst] ? along(-0.5, trial2) : along(0.5, trial2);
                if (contracted < std::min(reflected, c[worst])) {
                    p[worst] = trial2;
                    c[worst] = contracted;
                } else {
                    // No point on the line helped, so each corner moves halfway to the best one
                    // and is scored again; the best corner keeps its place and cost.
                    for (std::size_t i = 0; i <= n; ++i) {
                        if (i == best) continue;
                        for (std::size_t k = 0; k < n; ++k)
                            p[i][k] = p[best][k] + 0.5 * (p[i][k] - p[best][k]);
                        c[i] = cost(f, p[i]);
                    }
                }
            }
        }
        // The last iteration may have replaced a corner with a better one after the ranking was
        // made, so the minimum is looked up afresh.
        const std::size_t best =
            static_cast<std::size_t>(std::min_element(c.begin(), c.end()) - c.begin());
        return p[best];
    }

    // Along each axis in turn, a step up and down, halved when neither helps; `budget`
    // evaluations at most.
    std::vector<double> compass(const Cost& f, std::vector<double> x, double step, double smallest,
                                int budget) {
        double here = cost(f, x);
        std::vector<double> y;
        while (step > smallest && budget > 0) {
            bool moved = false;
            for (std::size_t k = 0; k < x.size() && budget > 0; ++k) {
                for (const double s : {step, -step}) {
                    y = x;
                    // A step against a bound lands on the same point with the same cost, and the
                    // strict comparison below then does not count it as a move.
                    y[k] = std::clamp(y[k] + s, axes_[k].low, axes_[k].high);
                    const double there = cost(f, y);
                    --budget;
                    if (there < here) {
                        // The old point left in y by the swap is of no use; y is refilled from x
                        // before each trial.
                        x.swap(y);
                        here = there;
                        moved = true;
                        break;
                    }
                }
            }
            // The step shrinks only after a whole round over the axes without a gain. From 0.05 it
            // takes 13 halvings to fall below 1e-5, and the loop ends there unless the budget ran
            // out first.
            if (!moved) step *= 0.5;
        }
        return x;
    }

  private:
    std::vector<Axis> axes_;
    std::vector<Element> work_;
};

// A fixed spread of starts around the given point: each axis moved up or down by a factor
// of e in a pattern of its own, start by start.
std::vector<double> spread_start(const std::vector<double>& x, int start) {
    std::vector<double> y = x;
    // Unsigned arithmetic wraps, which is well defined, and no outside random source is used: a
    // given start number produces the same offsets on each run.
    std::uint32_t bits = 2654435761u * static_cast<std::uint32_t>(start + 1);
    for (std::size_t k = 0; k < y.size(); ++k) {
        bits = bits * 1664525u + 1013904223u;
        const double u = static_cast<double>(bits >> 8) / static_cast<double>(1u << 24);  // [0, 1)
        // The offset lies in [-2, 2) on the logarithm, so a value is multiplied by something from
        // about 0.14 to 7.4; u = 0.75 gives an offset of 1, a factor of e.
        y[k] += 2.0 * (2.0 * u - 1.0);
    }
    return y;
}

// How hard one ladder is worked: the starts, and the iterations of each simplex per value.
struct Effort {
    int starts = 6;
    int iterations_per_axis = 150;
};

// The longest run is counted in points, not in MHz, and the first of equally long ones is kept.
// There is no result when no point is below the limit.
std::optional<BandEdges> widest_swr2_run(const BandRequest& r, std::span<const double> g) {
    std::optional<BandEdges> best;
    std::size_t run = 0, best_run = 0;
    for (std::size_t j = 0; j < g.size() && j < r.band_mhz.size(); ++j) {
        run = g[j] < kSwr2Gamma ? run + 1 : 0;
        if (run > best_run) {
            best_run = run;
            // A run of 3 that ends at index 7 begins at 7 + 1 - 3 = 5. A single point gives a band
            // whose two edges are equal.
            best = BandEdges{r.band_mhz[j + 1 - run], r.band_mhz[j]};
        }
    }
    return best;
}

// Must follow optimise, since it reads the final elements. Both sweeps use a Band of their own and
// so do not count in out.evaluations.
void set_edges(const BandRequest& r, BandResult& out) {
    out.swr2_before = widest_swr2_run(r, band_gamma_magnitudes(r, r.elements));
    out.swr2_after = widest_swr2_run(r, band_gamma_magnitudes(r, out.elements));
}

BandResult optimise(const BandRequest& r, const BandProgressCallback& progress,
                    const Effort& effort) {
    BandResult out;
    out.elements = r.elements;
    // Without frequencies or a start reflection there is nothing to score, and the ladder goes
    // back as it came.
    if (r.band_mhz.empty() || r.start_gamma.empty()) return out;
    Band band(r);
    out.worst_gamma_before = band.worst(r.elements);
    out.worst_gamma_after = out.worst_gamma_before;
    // A ladder already under the limit over the whole band is returned untouched, even if a search
    // could lower it further.
    if (out.worst_gamma_before < kSwr2Gamma) {
        out.left_alone = true;
        out.evaluations = band.evaluations;
        return out;
    }
    const double f2 = *std::max_element(r.band_mhz.begin(), r.band_mhz.end());
    const double f1 = *std::min_element(r.band_mhz.begin(), r.band_mhz.end());
    const double fc = 0.5 * (f1 + f2);
    std::vector<Element> start = r.elements;
    std::vector<Axis> axes;
    for (std::size_t i = 0; i < start.size() && i < static_cast<std::size_t>(kMaxElements); ++i) {
        Element& e = start[i];
        // An empty tunable list asks for every movable element; a list shorter than the ladder
        // leaves the elements past its end fixed.
        const bool asked = r.tunable.empty() || (i < r.tunable.size() && r.tunable[i]);
        if (!asked || !can_move(e)) continue;
        const double vf = usable_positive(e.velocity_factor) ? e.velocity_factor : 1.0;
        // Taken at the top of the band, where the wavelength is shortest. With 300 m/µs, a
        // velocity factor of 0.66 and 30 MHz it is 6.6 m.
        const double wavelength = r.light_speed_m_per_us * vf / f2;  // metre, on the line
        if (!usable_positive(e.value)) e.value = default_value(e, fc, r.z0_ohm, wavelength);
        if (e.type == ElementType::line) {
            // The search starts at one wavelength for a longer line; that is also the upper bound
            // of its axis, and the lower one is a millionth of it.
            e.value = std::min(e.value, wavelength);
            axes.push_back({i, std::log(wavelength * 1e-6), std::log(wavelength)});
        } else {
            const double x = std::log(e.value);
            // A factor of e^25, about 7e10, either way: wide enough not to steer the search, yet
            // it keeps std::exp from overflowing.
            axes.push_back({i, x - 25.0, x + 25.0});
        }
    }
    if (axes.empty()) {
        out.evaluations = band.evaluations;
        return out;
    }

    Search search(start, axes);
    const Search::Cost worst = [&](std::span<const Element> e) { return band.worst(e); };
    const Search::Cost smooth = [&](std::span<const Element> e) { return band.p_norm(e); };
    // The answer to beat is the request's own ladder, not the start with its filled-in values, so
    // the result is never worse than what came in, and is that ladder unchanged if nothing
    // improves on it.
    std::vector<Element> best = r.elements;
    double best_cost = out.worst_gamma_before;
    // Each start is three steps (the smooth simplex, the minimax simplex, the axis search);
    // the last step refines the best once more.
    const int steps = 3 * effort.starts + 1;
    int step = 0;
    bool stopped = false;
    // Each step is judged by the true worst |Γ|, also after the smooth simplex, whose own cost is
    // on another scale. This evaluation is the reason a step's result counts even when a later one
    // drifts away.
    const auto keep = [&](const std::vector<double>& x) {
        const std::vector<Element>& e = search.elements_of(x);
        const double w = band.worst(e);
        if (w < best_cost) {
            best_cost = w;
            best = e;
        }
        ++step;
        // The callback sees the best ladder so far, not the one just tried, and returning false
        // ends the search. An empty callback is not called.
        if (progress && !progress({step, steps, best_cost, &best})) stopped = true;
    };
    const std::vector<double> x0 = search.point_of(start);
    // Grows with the number of values: four axes at 150 each give 800 iterations for a simplex and
    // 1600 evaluations for the axis search.
    const int iterations = effort.iterations_per_axis * static_cast<int>(axes.size()) + 200;
    const int budget = 2 * iterations;
    for (int s = 0; s < effort.starts && !stopped; ++s) {
        // Start 0 keeps the caller's values; the later ones are spread around that same point, not
        // around the best found so far.
        std::vector<double> x = s == 0 ? x0 : spread_start(x0, s);
        x = search.simplex(smooth, x, 0.7, iterations);
        keep(x);
        if (stopped) break;
        // The smooth cost has found the region; the first step is now smaller, a factor of about
        // 1.22, because this cost is the one that counts.
        x = search.simplex(worst, x, 0.2, iterations);
        keep(x);
        if (stopped) break;
        x = search.compass(worst, x, 0.05, 1e-5, budget);
        keep(x);
    }
    // A stop skips this refinement, but the best ladder found until then is still returned.
    if (!stopped) {
        std::vector<double> x = search.point_of(best);
        x = search.simplex(worst, x, 0.05, iterations);
        x = search.compass(worst, x, 0.01, 1e-6, budget);
        keep(x);
    }
    out.stopped = stopped;
    out.elements = best;
    out.worst_gamma_after = best_cost;
    out.evaluations = band.evaluations;
    return out;
}

// Whether taking one element out of the result leaves its worst |Γ| as it is: the ladder is
// then a shorter one in disguise, which the search meets by itself.
bool has_idle_element(const BandRequest& bare, const BandResult& m) {
    for (std::size_t k = 0; k < m.elements.size(); ++k) {
        std::vector<Element> without = m.elements;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
        // Catches, for example, a series coil that the search has shrunk to almost nothing. The
        // tolerance is on |Γ|, not on the element's value.
        if (std::abs(band_worst_gamma(bare, without) - m.worst_gamma_after) < 1e-6) return true;
    }
    return false;
}

bool usable_band_number(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

// An empty text means the band is accepted; otherwise the first rule broken is named. Equal
// frequencies are refused even for a single point.
std::string band_refusal(double f1_mhz, double f2_mhz, long points) {
    if (!usable_band_number(f1_mhz) || !usable_band_number(f2_mhz))
        return "a band needs frequencies above 0 MHz";
    if (!(f1_mhz < f2_mhz)) return "a band needs its first frequency below its second";
    if (points < 1 || points > kMaxBandPoints)
        return "a band needs from 1 to " + std::to_string(kMaxBandPoints) + " points";
    return {};
}

std::vector<double> band_points(double f1_mhz, double f2_mhz, int count) {
    std::vector<double> f;
    if (count <= 0) return f;
    // Returned apart because the spacing below divides by count - 1.
    if (count == 1) return {f1_mhz};
    f.reserve(static_cast<std::size_t>(count));
    // The last point is f2 itself, free of rounding. From 14 to 14.35 MHz, 8 points lie 0.05 MHz
    // apart.
    for (int k = 0; k < count; ++k)
        f.push_back(k == count - 1
                        ? f2_mhz
                        : f1_mhz + (f2_mhz - f1_mhz) * k / static_cast<double>(count - 1));
    return f;
}

std::vector<Complex> band_gammas(const BandRequest& r, std::span<const Element> elements) {
    if (r.band_mhz.empty() || r.start_gamma.empty()) return {};
    Band band(r);
    const std::span<const Complex> g = band.gammas(elements);
    return {g.begin(), g.end()};
}

std::vector<double> band_gamma_magnitudes(const BandRequest& r, std::span<const Element> elements) {
    std::vector<double> out;
    if (r.band_mhz.empty() || r.start_gamma.empty()) return out;
    Band band(r);
    for (const Complex g : band.gammas(elements)) out.push_back(std::hypot(g.re, g.im));
    return out;
}

double band_worst_gamma(const BandRequest& r, std::span<const Element> elements) {
    // The 0 for an empty band looks like a perfect match, so search_ladders checks for that case
    // before it calls this.
    if (r.band_mhz.empty() || r.start_gamma.empty()) return 0.0;
    Band band(r);
    return band.worst(elements);
}

BandResult match_band(const BandRequest& r, const BandProgressCallback& progress) {
    BandResult out = optimise(r, progress, Effort{});
    // optimise returns from several places, so the edges are filled in here, once for all of them.
    set_edges(r, out);
    return out;
}

// Gives 2 * (9 + 27 + 81) = 234 shapes, the shorter ones first; the stable sorts in search_ladders
// therefore put the shorter ladder ahead when two are equally good.
std::vector<LadderShape> ladder_shapes() {
    std::vector<LadderShape> shapes;
    constexpr LadderPart kParts[] = {LadderPart::l, LadderPart::c, LadderPart::resonator};
    for (int positions = 2; positions <= 4; ++positions) {
        for (const bool first_series : {true, false}) {
            int combinations = 1;
            for (int k = 0; k < positions; ++k) combinations *= 3;
            for (int n = 0; n < combinations; ++n) {
                LadderShape shape;
                shape.first_series = first_series;
                // The digits of n in base 3 choose the parts, lowest digit first: with two
                // positions, n = 5 gives a resonator and then a C.
                for (int k = 0, rest = n; k < positions; ++k, rest /= 3)
                    shape.parts.push_back(kParts[rest % 3]);
                shapes.push_back(std::move(shape));
            }
        }
    }
    return shapes;
}

std::vector<Element> ladder_elements(const LadderShape& shape, double fc_mhz, double z0_ohm) {
    std::vector<Element> out;
    const double omega = kTwoPi * fc_mhz;  // 1e6 rad/s
    const double l_uh = z0_ohm / omega;
    const double c_pf = 1e6 / (omega * z0_ohm);
    // The connection alternates from part to part, not from element to element: the L and C of a
    // resonator share one, which makes a series circuit in the series position and a parallel one
    // across the line.
    bool series = shape.first_series;
    for (const LadderPart part : shape.parts) {
        const Connection conn = series ? Connection::series : Connection::parallel;
        const auto add = [&](ElementType t, double v) {
            Element e;
            e.type = t;
            e.conn = conn;
            e.value = v;
            out.push_back(e);
        };
        // A resonator passes both tests and adds two elements, tuned to fc_mhz together. Its
        // reactances cancel there, so the search begins with a part that has no effect at the
        // centre.
        if (part == LadderPart::l || part == LadderPart::resonator) add(ElementType::l, l_uh);
        if (part == LadderPart::c || part == LadderPart::resonator)
            add(ElementType::c, part == LadderPart::c ? c_pf : 1e6 / (omega * omega * l_uh));
        series = !series;
    }
    return out;
}

// Gives names such as "L series, C shunt, LC series".
std::string ladder_name(const LadderShape& shape) {
    std::string out;
    bool series = shape.first_series;
    for (const LadderPart part : shape.parts) {
        if (!out.empty()) out += ", ";
        out += part == LadderPart::l ? "L" : part == LadderPart::c ? "C" : "LC";
        out += series ? " series" : " shunt";
        series = !series;
    }
    return out;
}

std::vector<LadderMatch> search_ladders(const BandRequest& r, int count,
                                        const BandProgressCallback& progress) {
    std::vector<LadderMatch> done;
    if (r.band_mhz.empty() || r.start_gamma.empty() || count <= 0) return done;
    BandRequest bare = r;
    // The caller's ladder plays no part here, and its tunable flags would be applied to the wrong
    // elements; with the list empty all the generated ones may move.
    bare.elements.clear();
    bare.tunable.clear();
    // What the bare start shows, the same for every ladder.
    const double bare_worst = band_worst_gamma(bare, bare.elements);
    // A start that already meets the limit needs no ladder, so the list is empty, as it is for an
    // empty band.
    if (bare_worst < kSwr2Gamma) return done;
    const std::optional<BandEdges> bare_swr2 =
        widest_swr2_run(bare, band_gamma_magnitudes(bare, bare.elements));
    const double f1 = *std::min_element(r.band_mhz.begin(), r.band_mhz.end());
    const double f2 = *std::max_element(r.band_mhz.begin(), r.band_mhz.end());
    const double fc = band_centre_mhz(f1, f2);
    const std::vector<LadderShape> shapes = ladder_shapes();
    // Each ladder is worked lightly; the best are worked again in full at the end.
    constexpr Effort kLight{1, 60};
    double best = std::numeric_limits<double>::infinity();
    std::vector<Element> best_elements;
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        BandRequest one = bare;
        one.elements = ladder_elements(shapes[k], fc, r.z0_ohm);
        // The inner search gets no callback: progress is reported per shape, and a stop is noticed
        // only between shapes.
        LadderMatch m{shapes[k], optimise(one, {}, kLight)};
        // Idle shapes are left out but still reported, so the step count runs on evenly.
        if (has_idle_element(bare, m.result)) {
            if (progress && !progress({static_cast<int>(k + 1), static_cast<int>(shapes.size()),
                                       best, &best_elements}))
                break;
            continue;
        }
        // The elements have to be copied before m is moved into the list below.
        if (m.result.worst_gamma_after < best) {
            best = m.result.worst_gamma_after;
            best_elements = m.result.elements;
        }
        done.push_back(std::move(m));
        if (progress && !progress({static_cast<int>(k + 1), static_cast<int>(shapes.size()), best,
                                   &best_elements}))
            break;
    }
    const auto by_worst = [](const LadderMatch& a, const LadderMatch& b) {
        return a.result.worst_gamma_after < b.result.worst_gamma_after;
    };
    std::stable_sort(done.begin(), done.end(), by_worst);
    // Three times the number asked for go on, because the second pass can change their order and
    // the idle test can remove some: a count of 5 keeps up to 15.
    const std::size_t kept = std::min(done.size(), static_cast<std::size_t>(count) * 3);
    done.resize(kept);
    for (LadderMatch& m : done) {
        BandRequest one = bare;
        one.elements = m.result.elements;
        BandResult again = optimise(one, {}, Effort{3, 150});
        // The second result is taken only if it is no worse than the first.
        if (again.worst_gamma_after <= m.result.worst_gamma_after) {
            m.result.elements = again.elements;
            m.result.worst_gamma_after = again.worst_gamma_after;
        }
        m.result.evaluations += again.evaluations;
        // optimise measured its "before" on the generated ladder; for the caller it is the start
        // without any ladder, and the same goes for the SWR edges.
        m.result.worst_gamma_before = bare_worst;
        m.result.left_alone = false;
        m.result.swr2_before = bare_swr2;
        m.result.swr2_after = widest_swr2_run(bare, band_gamma_magnitudes(bare, m.result.elements));
    }
    // The second pass may itself have made an element idle, so the test is repeated. Fewer than
    // count ladders may be left.
    std::erase_if(done, [&](const LadderMatch& m) { return has_idle_element(bare, m.result); });
    std::stable_sort(done.begin(), done.end(), by_worst);
    done.resize(std::min(done.size(), static_cast<std::size_t>(count)));
    return done;
}

double band_centre_mhz(double f1_mhz, double f2_mhz) { return 0.5 * (f1_mhz + f2_mhz); }

double limit_derivative_step_mhz(double f1_mhz, double f2_mhz) {
    // A thousandth of the bandwidth: 0.00035 MHz for 14 to 14.35 MHz.
    return 1e-3 * std::abs(f2_mhz - f1_mhz);
}

std::optional<double> tuned_q(const BandLoad& load, double fc_mhz) {
    const double df = load.df_mhz;
    // Written as a negated comparison so that a NaN resistance is refused along with zero and
    // negative ones.
    if (!usable_positive(df) || !usable_positive(fc_mhz) || !(load.z_centre.re > 0.0))
        return std::nullopt;
    const double omega = kTwoPi * fc_mhz;     // 1e6 rad/s
    const double domega = 2.0 * kTwoPi * df;  // between the two samples
    // Central differences: the samples lie df either side of the centre, hence the 2 in domega.
    const double dr = (load.z_above.re - load.z_below.re) / domega;
    const double dx = (load.z_above.im - load.z_below.im) / domega;
    // |X| / ω is the slope added by the series coil or capacitor that would tune the load to
    // resonance. For a series circuit already at resonance dx is 2L, and this becomes the familiar
    // ωL / R.
    const double q =
        omega / (2.0 * load.z_centre.re) * std::hypot(dr, dx + std::abs(load.z_centre.im) / omega);
    if (!std::isfinite(q)) return std::nullopt;
    return q;
}

std::optional<BandLimit> bode_fano_limit(const BandLoad& load, double f1_mhz, double f2_mhz) {
    if (!usable_positive(f1_mhz) || !usable_positive(f2_mhz) || !(f2_mhz > f1_mhz))
        return std::nullopt;
    // ω in rad/s; R in ohm, C in farad, L in henry.
    const double w1 = kTwoPi * f1_mhz * 1e6;
    const double w2 = kTwoPi * f2_mhz * 1e6;
    const double r = load.r_ohm;
    const double c = load.c_pf * 1e-12;
    const double l = load.l_uh * 1e-6;
    double exponent = 0.0;  // ln(1 / Γm)
    bool exact = true;
    // Each RC or RL case is the Bode-Fano integral with ln(1/|Γ|) constant in the band and zero
    // outside. For 50 ohm parallel to 1000 pF from 10 to 20 MHz, R C (ω2 - ω1) is π, so the
    // exponent is 1, |Γ| is 0.368 and the SWR 2.16.
    switch (load.kind) {
        case BandLoadKind::fixed:
            return std::nullopt;
        case BandLoadKind::series_rc:
            if (!usable_positive(r) || !usable_positive(c)) return std::nullopt;
            exponent = kPi * r * c / (1.0 / w1 - 1.0 / w2);
            break;
        case BandLoadKind::parallel_rc:
            if (!usable_positive(r) || !usable_positive(c)) return std::nullopt;
            exponent = kPi / (r * c * (w2 - w1));
            break;
        case BandLoadKind::series_rl:
            if (!usable_positive(r) || !usable_positive(l)) return std::nullopt;
            exponent = kPi * r / (l * (w2 - w1));
            break;
        case BandLoadKind::parallel_rl:
            if (!usable_positive(r) || !usable_positive(l)) return std::nullopt;
            exponent = kPi * l / (r * (1.0 / w1 - 1.0 / w2));
            break;
        case BandLoadKind::other: {
            // A single-resonance load of that Q over the fractional bandwidth B: π / (Q B).
            const double fc = band_centre_mhz(f1_mhz, f2_mhz);
            // The Q is taken from sampled impedances at the centre, so the limit is an estimate
            // and exact is cleared. Q = 10 over a tenth of the centre frequency gives an exponent
            // of π.
            const std::optional<double> q = tuned_q(load, fc);
            if (!q || !(*q > 0.0)) return std::nullopt;
            exponent = kPi * fc / (*q * (f2_mhz - f1_mhz));
            exact = false;
            break;
        }
    }
    if (!std::isfinite(exponent) || !(exponent >= 0.0)) return std::nullopt;
    BandLimit limit;
    limit.gamma = std::exp(-exponent);
    limit.swr = swr_of(limit.gamma);
    limit.exact = exact;
    return limit;
}

double swr_of(double gamma) {
    // Tested first, because NaN would also fail the comparison below and come out as infinity. A
    // |Γ| of 0.5 gives 3; 1 or more gives infinity.
    if (std::isnan(gamma)) return gamma;
    if (!(gamma < 1.0)) return std::numeric_limits<double>::infinity();
    return (1.0 + gamma) / (1.0 - gamma);
}

}  // namespace kalvero::synthesis
