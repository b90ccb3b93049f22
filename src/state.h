#pragma once

#include <array>
#include <string>

#include "analysis/analysis_state.h"
#include "calculator/calculator_state.h"
#include "chart/chart_state.h"
#include "common/random.h"
#include "entry/entry_state.h"
#include "frame/config.h"
#include "frame/text_table.h"
#include "network/network_state.h"
#include "output/output_state.h"
#include "platform/painter.h"
#include "platform/platform.h"
#include "rf/readout_values.h"

namespace kalvero {

// State of the frame itself: the deferred read-out flag and the way out of the loop.
struct FrameState {
    bool cursor_moved = false;  // an arrow moved the cursor; the read-outs are behind it
    bool quit_confirmed = false;
    bool function_keys_bound = false;       // F1..F10 run from the first new network on
    std::array<Block, 3> chart_area_image;  // rows 0-116, 117-232, 233-348 of x 0..470
    bool line_legend_shown = false;         // the band under the line-connection legend is saved
};

// Everything the program knows, owned in one place. Commands are functions taking it.
struct State {
    explicit State(Platform& p) : platform(p), screen(p.screen()), painter(p.screen()) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    Platform& platform;
    Screen& screen;
    Painter painter;

    Config config;
    char language = 0;  // 'I' or 'E' once settled
    const TextTable* text = nullptr;
    [[nodiscard]] const TextTable& texts() const { return text ? *text : text_table(language); }

    FrameState frame;
    NetworkState net;
    ReadoutValues readouts;  // as last computed, before any display nudge
    ChartState chart;
    EntryState entry;
    StartState start;
    CalculatorState calc;
    AnalysisState analysis;
    // Seeded once when the program starts and never again: every start draws the same numbers.
    RandomGenerator random;
    OutputState output;
};

}  // namespace kalvero
