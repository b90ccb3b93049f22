#pragma once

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

}  // namespace kalvero
