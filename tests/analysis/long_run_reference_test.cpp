// A frequency sweep and a Monte Carlo run of 5000 steps each, run by the program and by the
// straightforward drawing of support/reference_run.h (everything recomputed, drawn and
// written in full at every step): at every poll, where a front end would show the frame, the
// pixels are the same; every 100 polls and at the end so are the text the screen reads as and
// the state dump; at the end the marks, the sweep points (efficiency included, bit for bit), the
// yield, the nodes and the whole state dump are the same.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/monte_carlo.h"
#include "analysis/sweep.h"
#include "app/state_dump.h"
#include "platform/files/text_dump.h"
#include "platform/headless/headless.h"
#include "state.h"
#include "support/elements.h"
#include "support/long_run_start.h"
#include "support/reference_run.h"
#include "support/script_items.h"
#include "support/sweep_ladder.h"
#include "support/watched_platform.h"

namespace kalvero {
namespace {

constexpr int kTextEvery = 100;  // polls between two readings of the screen's text

using testing::WatchedPlatform;

enum class Pass { sweep, monte_carlo };
enum class Path { program, reference };

struct RunCase {
    const char* what;
    Pass kind;
    UpperReadoutMode upper;
    LowerReadoutMode lower;
    std::array<Element, kElementSlots> elements;
    int count;
};

struct Outcome {
    std::vector<std::size_t> poll_screens;  // a hash of the pixels at each poll
    std::vector<std::vector<std::string>> poll_texts;
    std::vector<std::string> poll_dumps;  // the state dump where the text is read
    std::vector<std::uint8_t> end_screen;
    std::vector<std::string> end_text;
    std::string dump;
    std::vector<MarkEntry> marks;
    std::vector<rf::SweepPoint> sweep_points;
    std::array<Complex, kNodeSlots> nodes{};
    double q_penalty = 0.0;
    int yield_trials = 0;
    int yield_passed = 0;
};

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

bool same_point(const rf::SweepPoint& a, const rf::SweepPoint& b) {
    return bits(a.frequency_mhz) == bits(b.frequency_mhz) && bits(a.gamma.re) == bits(b.gamma.re) &&
           bits(a.gamma.im) == bits(b.gamma.im) &&
           a.efficiency.has_value() == b.efficiency.has_value() &&
           (!a.efficiency || bits(*a.efficiency) == bits(*b.efficiency));
}

Outcome run(const RunCase& setup, Path path) {
    WatchedPlatform platform;
    State s(platform);
    testing::show_long_run_ladder(s, setup.elements, setup.count, setup.upper, setup.lower);
    const NetworkState& net = s.net;

    Outcome out;
    platform.on_poll = [&] {
        const auto pixels = s.screen.pixels();
        out.poll_screens.push_back(std::hash<std::string_view>{}(
            {reinterpret_cast<const char*>(pixels.data()), pixels.size()}));
        if (out.poll_screens.size() % kTextEvery == 1) {
            out.poll_texts.push_back(screen_to_text(s.screen));
            out.poll_dumps.push_back(json_text(state_to_json(s)));
        }
    };
    const std::string script = setup.kind == Pass::sweep
                                   // fo = 1 + 0.005 k for k = 0 .. 4999.
                                   ? "1 <Enter> 25.9975 <Enter> .005 <Enter>"
                                   // Wide tolerances, N = 5000.
                                   : "50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> 50 <Enter> "
                                     "50 <Enter> 5000 <Enter>";
    platform.append(std::get<std::vector<ScriptItem>>(testing::parse_key_script(script)));
    if (setup.kind == Pass::sweep)
        path == Path::program ? frequency_sweep(s) : testing::reference_frequency_sweep(s);
    else
        path == Path::program ? monte_carlo(s) : testing::reference_monte_carlo(s);
    platform.on_poll = nullptr;

    const auto pixels = s.screen.pixels();
    out.end_screen.assign(pixels.begin(), pixels.end());
    out.end_text = screen_to_text(s.screen);
    out.dump = json_text(state_to_json(s));
    const SweepState& sweep = s.analysis.sweep;
    out.marks.assign(sweep.mark_buffer.begin(), sweep.mark_buffer.begin() + sweep.mark_count);
    const auto points = swept_points_with_power(s.analysis.sweep);
    out.sweep_points.assign(points.begin(), points.end());
    for (int i = 0; i < kNodeSlots; ++i) out.nodes[static_cast<std::size_t>(i)] = net.node_gamma(i);
    out.q_penalty = net.q_penalty;
    out.yield_trials = s.analysis.tolerance.yield_trials;
    out.yield_passed = s.analysis.tolerance.yield_passed;
    return out;
}

// The sweep ladder with a loss on each L and C (every law among them) and a transformer for
// its series resistor: every kind of step the efficiency walks.
std::array<Element, kElementSlots> lossy_ladder() {
    std::array<Element, kElementSlots> l = testing::sweep_ladder();
    l[3] = testing::make_transformer(1.4);
    const LossLaw laws[] = {LossLaw::constant_q, LossLaw::skin, LossLaw::constant_esr,
                            LossLaw::constant_r};
    int next = 0;
    for (Element& e : l) {
        if (e.type != ElementType::l && e.type != ElementType::c) continue;
        LossLaw law = laws[next++ % 4];
        if (!law_fits(law, e.type)) law = LossLaw::constant_q;
        e.loss_law = law;
        e.q0 = 60.0;
        e.q0_f0_mhz = 8.0;
    }
    return l;
}

// Everything the two runs showed and kept, the same.
void expect_same(const Outcome& fast, const Outcome& full, Pass kind) {
    // The prompts' polls and one per step (a full buffer ends a run early).
    EXPECT_GT(fast.poll_screens.size(), 1000u);
    ASSERT_EQ(fast.poll_screens.size(), full.poll_screens.size());
    for (std::size_t i = 0; i < fast.poll_screens.size(); ++i)
        if (fast.poll_screens[i] != full.poll_screens[i]) {
            ADD_FAILURE() << "the screens differ first at poll " << i;
            break;
        }
    ASSERT_EQ(fast.poll_texts.size(), full.poll_texts.size());
    for (std::size_t i = 0; i < fast.poll_texts.size(); ++i)
        if (fast.poll_texts[i] != full.poll_texts[i]) {
            ADD_FAILURE() << "the text differs first at poll " << i * kTextEvery;
            break;
        }
    ASSERT_EQ(fast.poll_dumps.size(), full.poll_dumps.size());
    for (std::size_t i = 0; i < fast.poll_dumps.size(); ++i)
        if (fast.poll_dumps[i] != full.poll_dumps[i]) {
            ADD_FAILURE() << "the state dump differs first at poll " << i * kTextEvery;
            break;
        }
    EXPECT_TRUE(fast.end_screen == full.end_screen);
    EXPECT_EQ(fast.end_text, full.end_text);
    EXPECT_FALSE(fast.marks.empty());
    ASSERT_EQ(fast.marks.size(), full.marks.size());
    for (std::size_t i = 0; i < fast.marks.size(); ++i) {
        EXPECT_EQ(fast.marks[i].x, full.marks[i].x) << "mark " << i;
        EXPECT_EQ(fast.marks[i].y, full.marks[i].y) << "mark " << i;
    }
    ASSERT_EQ(fast.sweep_points.size(), full.sweep_points.size());
    EXPECT_EQ(fast.sweep_points.size(), kind == Pass::sweep ? 5000u : 0u);
    for (std::size_t i = 0; i < fast.sweep_points.size(); ++i)
        if (!same_point(fast.sweep_points[i], full.sweep_points[i])) {
            ADD_FAILURE() << "sweep point " << i << " differs";
            break;
        }
    for (std::size_t i = 0; i < fast.nodes.size(); ++i) {
        EXPECT_EQ(bits(fast.nodes[i].re), bits(full.nodes[i].re)) << "node " << i;
        EXPECT_EQ(bits(fast.nodes[i].im), bits(full.nodes[i].im)) << "node " << i;
    }
    EXPECT_EQ(bits(fast.q_penalty), bits(full.q_penalty));
    EXPECT_EQ(fast.yield_trials, full.yield_trials);
    EXPECT_EQ(fast.yield_passed, full.yield_passed);
    EXPECT_EQ(fast.dump, full.dump);
}

TEST(LongRunReference, TheProgramShowsAndKeepsWhatTheFullDrawingDoesAtEveryPoll) {
    const RunCase cases[] = {
        {"sweep, X and B, polar", Pass::sweep, UpperReadoutMode::reactance, LowerReadoutMode::polar,
         testing::sweep_ladder(), 8},
        {"sweep, Cs and Cp, return loss", Pass::sweep, UpperReadoutMode::capacitance,
         LowerReadoutMode::return_loss, testing::sweep_ladder(), 8},
        {"sweep of a lossy ladder, Ls and Lp, rectangular", Pass::sweep,
         UpperReadoutMode::inductance, LowerReadoutMode::rectangular, lossy_ladder(), 8},
        {"sweep of two elements", Pass::sweep, UpperReadoutMode::reactance, LowerReadoutMode::polar,
         testing::sweep_ladder(), 2},
        {"Monte Carlo", Pass::monte_carlo, UpperReadoutMode::capacitance,
         LowerReadoutMode::return_loss, testing::sweep_ladder(), 8},
        {"Monte Carlo of a lossy ladder", Pass::monte_carlo, UpperReadoutMode::reactance,
         LowerReadoutMode::polar, lossy_ladder(), 8},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        expect_same(run(c, Path::program), run(c, Path::reference), c.kind);
    }
}

}  // namespace
}  // namespace kalvero
