#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/geometry.h"

namespace kalvero {

// A rectangle in window pixels as the renderer takes it: origin and size.
struct WindowRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowSize {
    int w = 0;
    int h = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The 640 x 350 screen is shown with the 4:3 shape of the monitor it was made for.
inline constexpr int kAspectW = 4;
inline constexpr int kAspectH = 3;
inline constexpr WindowSize kLargestStartSize{1280, 960};
inline constexpr WindowSize kSmallestWindowSize{320, 240};

// The largest 4:3 rectangle centred in an output of `out_w` x `out_h` pixels; the rest is
// black border. Empty when the output is.
[[nodiscard]] WindowRect letterbox(int out_w, int out_h);

// The window's first size: 4:3, at most 1280 x 960, and with room to spare on a desktop of
// `desktop_w` x `desktop_h` (unknown desktop: zero or negative sizes give the largest size).
[[nodiscard]] WindowSize start_window_size(int desktop_w, int desktop_h);

// Nearest-neighbour scaling: for each of `dst_len` output pixels, the source pixel (of
// `src_len`) under its centre.
[[nodiscard]] std::vector<int> nearest_sources(int dst_len, int src_len);

// The output pixels [first, last] whose source lies in [src_first, src_last], given the
// (non-decreasing) map of nearest_sources; first > last when there are none.
struct Span {
    int first = 0;
    int last = -1;
    [[nodiscard]] bool empty() const { return last < first; }
    friend bool operator==(const Span&, const Span&) = default;
};
[[nodiscard]] Span destination_span(const std::vector<int>& sources, int src_first, int src_last);

// The smallest rectangle holding every pixel that differs between two images of
// `width` x `height` bytes; empty when they are equal.
[[nodiscard]] Rect changed_area(std::span<const std::uint8_t> before,
                                std::span<const std::uint8_t> after, int width, int height);

}  // namespace kalvero
