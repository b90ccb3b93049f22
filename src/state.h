#pragma once

#include <array>
#include <string>

#include "amplifier/amplifier_state.h"
#include "analysis/analysis_state.h"
#include "calculator/calculator_state.h"
#include "chart/chart_state.h"
#include "common/random.h"
#include "design/design_state.h"
#include "entry/entry_state.h"
#include "network/network_state.h"
#include "output/output_state.h"
#include "platform/api/platform.h"
#include "platform/graphics/painter.h"
#include "rf/readout_values.h"
#include "settings/config.h"
#include "settings/text_table.h"

namespace kalvero {

// State of the frame itself: the deferred read-out flag and the way out of the loop.
struct FrameState {
    bool cursor_moved = false;  // an arrow moved the cursor; the read-outs are behind it
    bool quit_confirmed = false;
    bool function_keys_bound = false;  // F1..F10 run from the first new network on
    bool function_keys_held = false;   // a restart: presses wait for the keys to be bound again
    bool line_legend_shown = false;    // the band under the line-connection legend is saved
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
    DesignState design;
    BandMatchState band_match;
    AmplifierState amplifier;
};

}  // namespace kalvero
