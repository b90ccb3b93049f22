#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "chart/chart_geometry.h"
#include "frame/frame.h"
#include "state.h"
#include "support/harness.h"

namespace kalvero::testing {

// A new network as the user sees it after answering Z0 and fo (English texts), driven by
// key scripts through the main loop or by calling one command directly.
struct Program {
    // A prompt left waiting ends the run after `trailing_empty_polls` empty polls; a command
    // that polls on its own while it works (the auto-tuner) needs more of them.
    explicit Program(double z0_ohm = 50.0, double fo_mhz = 10.0, long trailing_empty_polls = 50)
        : h(trailing_empty_polls), s(h.state) {
        s.language = 'E';
        h.keys(number(z0_ohm) + " <Enter> " + number(fo_mhz) + " <Enter>");
        h.run(start_new_network);
    }

    // Types the script into the main loop, then gives it one idle pass (the deferred work).
    void type(std::string_view script) {
        h.keys(script);
        h.run([](State& st) {
            auto& platform = static_cast<HeadlessPlatform&>(st.platform);
            while (!platform.script_used_up()) main_loop_pass(st);
            main_loop_pass(st);
        });
    }

    // Runs one command with the keys of `script` waiting for it.
    template <class F>
    bool command(F&& f, std::string_view script = "") {
        h.keys(script);
        return h.run(f);
    }

    [[nodiscard]] std::uint64_t beeps() const { return h.platform.beep_count(); }

    static std::string number(double v) {
        std::string t = std::to_string(v);
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t;
    }

    Harness h;
    State& s;
};

// A new network with its start typed in: 25 + j10 ohm at Z0 = 50 ohm, fo = 10 MHz.
struct StartedProgram : Program {
    StartedProgram() { type("I I 25 <Enter> X 10 <Enter>"); }
};

// Pixels of the chart viewport with both bits of the start marker's colour 12 set, the cursor
// pixel left out. The grid of layer Z uses bit 0 only.
inline int marker_coloured_pixels(const State& s) {
    const Rect v = kChartViewportRect;
    int n = 0;
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x) {
            if (x == s.chart.cursor_x + v.x0 && y == s.chart.cursor_y + v.y0) continue;
            n += (s.screen.pixel(x, y) & 12) == 12;
        }
    return n;
}

// The start marker's eight border pixels around viewport (x, y) are lit, its centre is not
// (the cursor pixel is not looked at).
inline bool start_marker_at(const State& s, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (x + dx == s.chart.cursor_x && y + dy == s.chart.cursor_y) continue;
            const bool lit =
                (s.screen.pixel(x + kViewportOrigin.x + dx, y + kViewportOrigin.y + dy) & 12) == 12;
            if (lit != (dx != 0 || dy != 0)) return false;
        }
    return true;
}

}  // namespace kalvero::testing
