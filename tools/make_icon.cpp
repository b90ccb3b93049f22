// Draws the program's icon, a small Smith chart, as a PNG of a given size and as an SVG.
//
// Usage: make_icon SIZE OUT.png OUT.svg
// The chart: the outer circle, the real axis, resistance circles r = 0.5, 1, 2 and reactance
// arcs x = ±0.5, ±1, ±2, with a short matching locus drawn over them in red.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/png_file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kValues[] = {0.5, 1.0, 2.0};

struct Colour {
    unsigned char r, g, b;
};
constexpr Colour kBackground{0, 0, 0};
constexpr Colour kGrid{0, 170, 170};  // cyan, as the chart's impedance grid
constexpr Colour kLocus{255, 85, 85};

// A circle in the Γ plane (centre, radius), drawn where it lies inside the unit circle.
struct Circle {
    double cx, cy, r;
};

std::vector<Circle> grid_circles() {
    std::vector<Circle> c{{0.0, 0.0, 1.0}};
    for (double r : kValues) c.push_back({r / (1.0 + r), 0.0, 1.0 / (1.0 + r)});
    for (double x : kValues) {
        c.push_back({1.0, 1.0 / x, 1.0 / x});
        c.push_back({1.0, -1.0 / x, 1.0 / x});
    }
    return c;
}

// The locus of an L-network: a series capacitor takes z = 0.2 + j0.4 down its r = 0.2 circle
// to 0.2 - j0.4, where y = 1 + j2, and a shunt inductor takes y along g = 1 to the centre.
std::vector<std::pair<double, double>> locus_points() {
    std::vector<std::pair<double, double>> p;
    auto add_gamma = [&](double zr, double zi) {  // Γ = (z - 1) / (z + 1)
        const double den = (zr + 1) * (zr + 1) + zi * zi;
        p.emplace_back((zr * zr + zi * zi - 1) / den, 2 * zi / den);
    };
    for (int i = 0; i <= 40; ++i) add_gamma(0.2, 0.4 - 0.8 * i / 40.0);
    for (int i = 0; i <= 40; ++i) {
        const double b = 2.0 - 2.0 * i / 40.0, den = 1 + b * b;  // z = 1 / (1 + jb)
        add_gamma(1 / den, -b / den);
    }
    return p;
}

void blend(kalvero::RgbImage& img, int x, int y, Colour c, double a) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || a <= 0) return;
    a = std::min(a, 1.0);
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 3;
    const unsigned char v[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
        img.rgb[i + k] =
            static_cast<unsigned char>(std::lround(img.rgb[i + k] * (1 - a) + v[k] * a));
}

kalvero::RgbImage draw_png(int size) {
    kalvero::RgbImage img{size, size, std::vector<unsigned char>(3 * size * size)};
    for (std::size_t i = 0; i < img.rgb.size(); i += 3) {
        img.rgb[i] = kBackground.r;
        img.rgb[i + 1] = kBackground.g;
        img.rgb[i + 2] = kBackground.b;
    }
    const double half = size / 2.0, scale = half * 0.9, width = std::max(1.0, size / 48.0);
    const auto circles = grid_circles();
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            const double gx = (px + 0.5 - half) / scale, gy = (half - py - 0.5) / scale;
            if (std::hypot(gx, gy) > 1.0 + width / scale) continue;
            double d = std::fabs(gy) * scale;  // the real axis
            for (const Circle& c : circles) {
                if (c.r != 1.0 && std::hypot(gx, gy) > 1.0) continue;
                d = std::min(d, std::fabs(std::hypot(gx - c.cx, gy - c.cy) - c.r) * scale);
            }
            blend(img, px, py, kGrid, width / 2 + 0.5 - d);
        }
    }
    for (const auto& [gx, gy] : locus_points()) {
        const double cx = half + gx * scale, cy = half - gy * scale;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = static_cast<int>(cx) + dx, y = static_cast<int>(cy) + dy;
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                blend(img, x, y, kLocus, width + 0.5 - d);
            }
    }
    return img;
}

std::string draw_svg() {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"-1.1 -1.1 2.2 2.2\">\n"
        "  <rect x=\"-1.1\" y=\"-1.1\" width=\"2.2\" height=\"2.2\" fill=\"#000000\"/>\n"
        "  <clipPath id=\"chart\"><circle cx=\"0\" cy=\"0\" r=\"1\"/></clipPath>\n"
        "  <g fill=\"none\" stroke=\"#00aaaa\" stroke-width=\"0.03\">\n"
        "    <circle cx=\"0\" cy=\"0\" r=\"1\"/>\n"
        "    <g clip-path=\"url(#chart)\">\n"
        "      <line x1=\"-1\" y1=\"0\" x2=\"1\" y2=\"0\"/>\n";
    char buf[160];
    for (const Circle& c : grid_circles()) {
        if (c.r == 1.0 && c.cx == 0.0) continue;
        std::snprintf(buf, sizeof buf, "      <circle cx=\"%.4f\" cy=\"%.4f\" r=\"%.4f\"/>\n", c.cx,
                      -c.cy, c.r);
        s += buf;
    }
    s += "    </g>\n  </g>\n  <polyline fill=\"none\" stroke=\"#ff5555\" stroke-width=\"0.06\" "
         "points=\"";
    for (const auto& [gx, gy] : locus_points()) {
        std::snprintf(buf, sizeof buf, "%.4f,%.4f ", gx, -gy);
        s += buf;
    }
    s.pop_back();
    s += "\"/>\n</svg>\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon SIZE OUT.png OUT.svg\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "make_icon: size must be 16 to 1024\n");
        return 2;
    }
    const kalvero::OutputResult png = kalvero::write_png_rgb(draw_png(size), argv[2]);
    if (!png) {
        std::fprintf(stderr, "make_icon: %s\n", png.error.c_str());
        return 1;
    }
    std::ofstream svg(argv[3], std::ios::binary);
    svg << draw_svg();
    if (!svg.flush()) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
