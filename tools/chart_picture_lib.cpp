#include "chart_picture_lib.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace kalvero::chart_picture {

namespace {

struct Gamma {
    double re = 0.0;
    double im = 0.0;
};

struct Pixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Pixels per unit of the reflection coefficient, and the chart centre in screen pixels.
constexpr double kScaleX = kChartRadiusX, kScaleY = kChartRadiusY;
constexpr double kCentreX = kChartCentre.x + kViewportOrigin.x;
constexpr double kCentreY = kChartCentre.y + kViewportOrigin.y;
// The chart circle's bounding box in screen pixels.
constexpr Rect kBox = kCursorBox.translated(kViewportOrigin);
// Samples per pixel of curve length, enough that consecutive samples land on neighbours.
constexpr double kSamplesPerPixel = 3.0;

// The grid values. They are chosen so that each layer's union fits its word count.
constexpr std::array kResistances{0.1, 0.2, 0.5, 1.0, 2.0, 5.0};
constexpr std::array kReactances{0.1, 0.2, 0.5, 1.0, 2.0, 5.0};  // each taken with both signs
constexpr std::array kStandingWaveRatios{1.5, 2.0, 3.0, 5.0};
constexpr int kPhaseRayStepDegrees = 30;

using Path = std::function<Gamma(double t)>;  // t from 0 to 1

Pixel to_screen(Gamma g) {
    return {static_cast<int>(std::nearbyint(kScaleX * g.re + kCentreX)),
            static_cast<int>(std::nearbyint(-kScaleY * g.im + kCentreY))};
}

bool inside_chart(Gamma g) { return g.re * g.re + g.im * g.im <= 1.0 + 1e-12; }

int chebyshev(Pixel a, Pixel b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// Appends the pixels of a straight step from the last pixel of `run` to `to`.
void step_to(std::vector<Pixel>& run, Pixel to) {
    Pixel p = run.back();
    const int dx = std::abs(to.x - p.x), sx = p.x < to.x ? 1 : -1;
    const int dy = -std::abs(to.y - p.y), sy = p.y < to.y ? 1 : -1;
    int err = dx + dy;
    while (!(p == to)) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
        run.push_back(p);
    }
}

// Drops the corner pixels of a staircase so that the curve is one pixel wide: a pixel goes
// when its two neighbours along the curve already touch each other.
std::vector<Pixel> thinned(const std::vector<Pixel>& run) {
    std::vector<Pixel> out;
    out.reserve(run.size());
    for (const Pixel& p : run) {
        while (out.size() >= 2 && chebyshev(out[out.size() - 2], p) <= 1) out.pop_back();
        if (out.empty() || !(out.back() == p)) out.push_back(p);
    }
    return out;
}

// Draws the parts of a path that lie inside the unit circle.
void trace(Raster& raster, const Path& path, double length_px) {
    const int samples = static_cast<int>(std::ceil(length_px * kSamplesPerPixel)) + 16;
    std::vector<Pixel> run;
    auto flush = [&] {
        for (const Pixel& p : thinned(run)) raster.set(p.x, p.y);
        run.clear();
    };
    for (int i = 0; i <= samples; ++i) {
        const Gamma g = path(static_cast<double>(i) / samples);
        if (!inside_chart(g)) {
            flush();
            continue;
        }
        const Pixel p = to_screen(g);
        if (run.empty())
            run.push_back(p);
        else if (!(run.back() == p))
            step_to(run, p);
    }
    flush();
}

// Length of a curve in pixels, as an upper bound for sampling.
double pixel_length(double radius) { return 2.0 * std::numbers::pi * radius * kScaleX; }

void circle(Raster& r, double cx, double cy, double radius, bool mirrored) {
    const double sign = mirrored ? -1.0 : 1.0;
    trace(
        r,
        [=](double t) {
            const double a = 2.0 * std::numbers::pi * t;
            return Gamma{sign * (cx + radius * std::cos(a)), sign * (cy + radius * std::sin(a))};
        },
        pixel_length(radius));
}

void segment(Raster& r, Gamma a, Gamma b) {
    const double len = std::hypot((b.re - a.re) * kScaleX, (b.im - a.im) * kScaleY);
    trace(
        r,
        [=](double t) {
            return Gamma{a.re + t * (b.re - a.re), a.im + t * (b.im - a.im)};
        },
        len);
}

// Constant-resistance circles and constant-reactance arcs; mirrored (Γ to -Γ) they are the
// constant-conductance circles and constant-susceptance arcs.
Raster immittance_grid(bool mirrored) {
    Raster r;
    circle(r, 0.0, 0.0, 1.0, mirrored);
    segment(r, {-1.0, 0.0}, {1.0, 0.0});
    for (double res : kResistances) circle(r, res / (1.0 + res), 0.0, 1.0 / (1.0 + res), mirrored);
    for (double x : kReactances) {
        circle(r, 1.0, 1.0 / x, 1.0 / x, mirrored);
        circle(r, 1.0, -1.0 / x, 1.0 / x, mirrored);
    }
    return r;
}

// Circles of constant |Γ| for the standing-wave ratios, the outer circle, and rays of
// constant phase of Γ from the centre.
Raster reflection_grid() {
    Raster r;
    circle(r, 0.0, 0.0, 1.0, false);
    for (double swr : kStandingWaveRatios) circle(r, 0.0, 0.0, (swr - 1.0) / (swr + 1.0), false);
    for (int deg = 0; deg < 360; deg += kPhaseRayStepDegrees) {
        const double a = deg * std::numbers::pi / 180.0;
        segment(r, {0.0, 0.0}, {std::cos(a), std::sin(a)});
    }
    return r;
}

}  // namespace

bool Raster::get(int x, int y) const {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return false;
    return on_[static_cast<std::size_t>(y) * kScreenWidth + x] != 0;
}

void Raster::set(int x, int y) {
    if (!kBox.contains(x, y)) return;
    on_[static_cast<std::size_t>(y) * kScreenWidth + x] = 1;
}

int Raster::count() const {
    int n = 0;
    for (std::uint8_t v : on_) n += v;
    return n;
}

Raster rasterise_layer(Layer layer) {
    switch (layer) {
        case Layer::impedance:
            return immittance_grid(false);
        case Layer::admittance:
            return immittance_grid(true);
        case Layer::reflection:
            return reflection_grid();
    }
    return {};
}

int encoded_length(const Raster& raster) {
    int words = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        int in_row = 0;
        for (int x = 0; x < kScreenWidth; ++x) in_row += raster.get(x, y) ? 1 : 0;
        if (in_row > 0) words += 1 + in_row;
    }
    return words;
}

std::optional<std::vector<std::int16_t>> encode_layer(const Raster& raster, int word_count) {
    if (encoded_length(raster) > word_count) return std::nullopt;
    std::vector<std::int16_t> words;
    words.reserve(static_cast<std::size_t>(word_count));
    auto last_marker = static_cast<std::int16_t>(row_marker(kBox.y0));
    for (int y = 0; y < kScreenHeight; ++y) {
        bool marked = false;
        for (int x = 0; x < kScreenWidth; ++x) {
            if (!raster.get(x, y)) continue;
            if (!marked) {
                last_marker = static_cast<std::int16_t>(row_marker(y));
                words.push_back(last_marker);
                marked = true;
            }
            words.push_back(static_cast<std::int16_t>(x));
        }
    }
    words.resize(static_cast<std::size_t>(word_count), last_marker);
    return words;
}

std::optional<std::vector<std::uint8_t>> make_picture_file() {
    constexpr int kDataBytes = 3 * kPictureLayerWords * 2;
    static_assert(kDataBytes <= 0xFFFF, "the data length is a 16-bit field");
    std::vector<std::uint8_t> file{0xFD,
                                   0x00,
                                   0x00,
                                   0x00,
                                   0x00,
                                   static_cast<std::uint8_t>(kDataBytes & 0xFF),
                                   static_cast<std::uint8_t>(kDataBytes >> 8)};
    std::vector<std::int16_t> data(static_cast<std::size_t>(3 * kPictureLayerWords), 0);
    for (std::size_t k = 0; k < 3; ++k) {
        const auto words =
            encode_layer(rasterise_layer(static_cast<Layer>(k)), layer_word_count(k));
        if (!words) return std::nullopt;
        std::copy(words->begin(), words->end(),
                  data.begin() + static_cast<std::ptrdiff_t>(k) * kPictureLayerWords);
    }
    for (std::int16_t w : data) {
        const auto u = static_cast<std::uint16_t>(w);
        file.push_back(static_cast<std::uint8_t>(u & 0xFF));
        file.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return file;
}

}  // namespace kalvero::chart_picture
