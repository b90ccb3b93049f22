#include "platform/window_geometry.h"

#include <algorithm>

namespace kalvero {

WindowRect letterbox(int out_w, int out_h) {
    if (out_w <= 0 || out_h <= 0) return {};
    // Compare in long long: out_w * 3 of a huge output must not overflow.
    const long long wide = static_cast<long long>(out_w) * kAspectH;
    const long long tall = static_cast<long long>(out_h) * kAspectW;
    WindowRect r;
    if (wide > tall) {  // too wide: bars left and right
        r.h = out_h;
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
        units = std::min({units, fit_w / kAspectW, fit_h / kAspectH});
        units = std::max(units, 1);
    }
    return {units * kAspectW, units * kAspectH};
}

}  // namespace kalvero
