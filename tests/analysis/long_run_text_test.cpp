// A frequency sweep and a Monte Carlo run, 5000 steps each, drawn the program's way (text
// cells rewritten only where their glyph changed, read-out numbers formatted only when their
// value changed) and the plain way (every cell of the read-out panel, the fo line and the
// counters written in full at every step): the screens agree at every step and at the end,
// and so do the stored marks; at every step each node is the whole ladder's own, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/marks.h"
#include "analysis/monte_carlo.h"
#include "analysis/sweep.h"
#include "platform/headless/headless.h"
#include "rf/rf.h"
#include "state.h"
#include "support/long_run_start.h"
#include "support/reference_text.h"
#include "support/script_items.h"
#include "support/sweep_ladder.h"
#include "support/watched_platform.h"

namespace kalvero {
namespace {

using testing::WatchedPlatform;

enum class Pass { sweep, monte_carlo };
enum class Drawing { program, in_full };

struct Modes {
    UpperReadoutMode upper;
    LowerReadoutMode lower;
};

struct Outcome {
    std::vector<std::size_t> step_screens;  // a hash of the pixels at each step
    std::vector<std::uint8_t> end_screen;
    std::vector<MarkEntry> marks;
    std::string first_fault;       // the first step whose screen lacks a line of the plain text
    std::string first_node_fault;  // the first step whose nodes are not the ladder's own
    int steps = 0;
};

// The sweep benchmark's eight-element ladder from its fixed load at 10 MHz, the read-outs
// and fo on the screen.
struct Ladder {
    explicit Ladder(Modes modes) : s(platform) {
        testing::show_long_run_ladder(s, testing::sweep_ladder(), 8, modes.upper, modes.lower);
    }
    void answer(const std::string& script) {
        platform.append(std::get<std::vector<ScriptItem>>(testing::parse_key_script(script)));
    }
    WatchedPlatform platform;
    State s;
};

// Every node as the whole ladder computes it from the start, bit for bit.
std::string node_fault(const State& s, int step) {
    const NetworkState& net = s.net;
    std::array<Complex, kNodeSlots> nodes{};
    (void)rf::ladder_end_gamma(net.elements, net.element_count, net.node_gamma(0),
                               {net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us}, nodes);
    for (int i = 1; i <= net.element_count; ++i) {
        const Complex g = net.node_gamma(i);
        const Complex want = nodes[static_cast<std::size_t>(i)];
        if (std::bit_cast<std::uint64_t>(g.re) != std::bit_cast<std::uint64_t>(want.re) ||
            std::bit_cast<std::uint64_t>(g.im) != std::bit_cast<std::uint64_t>(want.im))
            return "step " + std::to_string(step) + ": node " + std::to_string(i);
    }
    return {};
}

Outcome run(Pass kind, Modes modes, Drawing drawing) {
    Ladder p(modes);
    Outcome out;
    int marks_before_step = 0;
    p.platform.on_poll = [&] {
        State& s = p.s;
        std::vector<testing::TextLine> lines = testing::reference_readout_panel(s);
        lines.push_back(testing::reference_fo_line(s));
        // The prompts are answered: every further poll ends a step of the run.
        if (p.platform.script_used_up()) {
            ++out.steps;
            if (kind == Pass::sweep) {
                lines.push_back(testing::reference_counter(67, marks_before_step + 1));
            } else {
                lines.push_back(testing::reference_counter(62, out.steps));
                lines.push_back(testing::reference_counter(71, marks_before_step + 1));
            }
            marks_before_step = s.analysis.sweep.mark_count;
            if (out.first_node_fault.empty()) out.first_node_fault = node_fault(s, out.steps);
        }
        if (drawing == Drawing::in_full) {
            testing::draw_in_full(s.screen, lines);
        } else if (out.first_fault.empty()) {
            const std::string missing = testing::first_line_not_shown(s.screen, lines);
            if (!missing.empty())
                out.first_fault = "step " + std::to_string(out.steps) + ": " + missing;
        }
        const auto pixels = s.screen.pixels();
        out.step_screens.push_back(std::hash<std::string_view>{}(
            {reinterpret_cast<const char*>(pixels.data()), pixels.size()}));
    };
    if (kind == Pass::sweep) {
        // fo = 1 + 0.005 k for k = 0 .. 4999.
        p.answer("1 <Enter> 25.9975 <Enter> .005 <Enter>");
        frequency_sweep(p.s);
    } else {
        // Wide tolerances, N = 5000.
        p.answer("50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> 5000 <Enter>");
        monte_carlo(p.s);
    }
    p.platform.on_poll = nullptr;
    const auto pixels = p.s.screen.pixels();
    out.end_screen.assign(pixels.begin(), pixels.end());
    const SweepState& sweep = p.s.analysis.sweep;
    out.marks.assign(sweep.mark_buffer.begin(), sweep.mark_buffer.begin() + sweep.mark_count);
    return out;
}

bool same_marks(const std::vector<MarkEntry>& a, const std::vector<MarkEntry>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const MarkEntry& p, const MarkEntry& q) { return p.x == q.x && p.y == q.y; });
}

TEST(LongRunText, TheScreenIsTheOneThePlainDrawingGivesAtEveryStep) {
    struct Case {
        const char* what;
        Pass kind;
        Modes modes;
    };
    const Case cases[] = {
        {"sweep, X and B, polar",
         Pass::sweep,
         {UpperReadoutMode::reactance, LowerReadoutMode::polar}},
        // Cs and Cp follow fo at every step; return loss has a picture and a nudge of its own.
        {"sweep, Cs and Cp, return loss",
         Pass::sweep,
         {UpperReadoutMode::capacitance, LowerReadoutMode::return_loss}},
        {"sweep, Ls and Lp, rectangular",
         Pass::sweep,
         {UpperReadoutMode::inductance, LowerReadoutMode::rectangular}},
        {"Monte Carlo",
         Pass::monte_carlo,
         {UpperReadoutMode::capacitance, LowerReadoutMode::return_loss}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome fast = run(c.kind, c.modes, Drawing::program);
        const Outcome plain = run(c.kind, c.modes, Drawing::in_full);
        EXPECT_EQ(fast.steps, 5000);
        EXPECT_EQ(fast.first_fault, "");
        EXPECT_EQ(fast.first_node_fault, "");
        ASSERT_EQ(fast.step_screens.size(), plain.step_screens.size());
        const auto differs = std::mismatch(fast.step_screens.begin(), fast.step_screens.end(),
                                           plain.step_screens.begin());
        EXPECT_TRUE(differs.first == fast.step_screens.end())
            << "first different screen at poll " << (differs.first - fast.step_screens.begin());
        EXPECT_TRUE(fast.end_screen == plain.end_screen);
        EXPECT_FALSE(fast.marks.empty());
        EXPECT_TRUE(same_marks(fast.marks, plain.marks));
    }
}

}  // namespace
}  // namespace kalvero
