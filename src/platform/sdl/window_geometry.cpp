/*
 * Pure arithmetic for showing a fixed-size screen in a window of another size. letterbox places
 * the picture, nearest_sources maps each of its sides to source pixels, and destination_span turns
 * a source range, such as one side of the rectangle from changed_area, back into output pixels. No
 * state is kept between calls.
 */
#include "platform/sdl/window_geometry.h"

#include <algorithm>
#include <cstring>

namespace kalvero {

WindowRect letterbox(int out_w, int out_h) {
    if (out_w <= 0 || out_h <= 0) return {};
    // Compare in long long: out_w * 3 of a huge output must not overflow.
    const long long wide = static_cast<long long>(out_w) * kAspectH;
    const long long tall = static_cast<long long>(out_h) * kAspectW;
    WindowRect r;
    if (wide > tall) {  // too wide: bars left and right
        r.h = out_h;
        // Half the divisor is added first, so the division rounds to nearest: 1920 x 1080 gives
        // (4320 + 1) / 3 = 1440 wide, centred at x = 240.
        r.w = static_cast<int>((tall + kAspectH / 2) / kAspectH);
    } else {  // too tall (or exact): bars top and bottom
        r.w = out_w;
        r.h = static_cast<int>((wide + kAspectW / 2) / kAspectW);
    }
    r.w = std::clamp(r.w, 1, out_w);
    r.h = std::clamp(r.h, 1, out_h);
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

WindowSize start_window_size(int desktop_w, int desktop_h) {
    int units = kLargestStartSize.w / kAspectW;
    if (desktop_w > 0 && desktop_h > 0) {
        // Leave a tenth of the desktop for the title bar, panels and task bar.
        const int fit_w = desktop_w - desktop_w / 10;
        const int fit_h = desktop_h - desktop_h / 10;
        // The tightest limit decides: 1366 x 768 leaves 1230 x 692, so min(320, 307, 230) = 230
        // units, a 920 x 690 window.
        units = std::min({units, fit_w / kAspectW, fit_h / kAspectH});
        units = std::max(units, 1);
    }
    return {units * kAspectW, units * kAspectH};
}

std::vector<int> nearest_sources(int dst_len, int src_len) {
    std::vector<int> map(static_cast<std::size_t>(std::max(dst_len, 0)));
    if (src_len <= 0) return map;
    // Four outputs from two sources give 0, 0, 1, 1; two outputs from four give 1, 3, so shrinking
    // skips sources 0 and 2.
    for (int i = 0; i < dst_len; ++i) {
        // floor((i + 0.5) * src_len / dst_len), in integers
        const long long s = (2LL * i + 1) * src_len / (2LL * dst_len);
        map[static_cast<std::size_t>(i)] = static_cast<int>(std::min<long long>(s, src_len - 1));
    }
    return map;
}

Span destination_span(const std::vector<int>& sources, int src_first, int src_last) {
    if (src_last < src_first) return {};
    const auto lo = std::lower_bound(sources.begin(), sources.end(), src_first);
    const auto hi = std::upper_bound(lo, sources.end(), src_last);
    // A range made up only of skipped sources has no output pixel.
    if (lo == hi) return {};
    return {static_cast<int>(lo - sources.begin()), static_cast<int>(hi - sources.begin()) - 1};
}

Rect changed_area(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                  int width, int height) {
    const std::size_t size = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
    if (before.size() < size || after.size() < size || size == 0) return {};
    auto row = [&](std::span<const std::uint8_t> img, int y) {
        return img.data() + static_cast<std::size_t>(y) * width;
    };
    int y0 = 0;
    while (y0 < height && std::memcmp(row(before, y0), row(after, y0), width) == 0) ++y0;
    if (y0 == height) return {};
    // Row y0 is known to differ, so this scan stops there at the latest and needs no bound.
    int y1 = height - 1;
    while (std::memcmp(row(before, y1), row(after, y1), width) == 0) --y1;
    int x0 = width;
    int x1 = -1;
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* a = row(before, y);
        const std::uint8_t* b = row(after, y);
        // Only a difference outside the columns found so far can widen the area, so later rows are
        // searched just up to x0 and down to x1.
        for (int x = 0; x < x0; ++x) {
            if (a[x] != b[x]) {
                x0 = x;
                break;
            }
        }
        for (int x = width - 1; x > x1; --x) {
            if (a[x] != b[x]) {
                x1 = x;
                break;
            }
        }
    }
    return {x0, y0, x1, y1};
}

}  // namespace kalvero
