// Function keys and the main loop's deferred work, typed through the headless front end from
// the first key of the program on. Every case runs one script and checks that, once the
// loop has idled, the nodes, the loci and the read-outs agree with a fresh computation of
// the whole ladder; and that the program ends exactly as it does when the user gives the
// deferred work its idle pass first (or, before the keys are bound, leaves the function keys
// alone).
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "frame/frame.h"
#include "platform/files/text_dump.h"
#include "rf/rf.h"
#include "support/harness.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::Harness;
using testing::same_pixels;

// No kvz.cfg: the language menu comes first. Then the title and help screen wait for a key,
// and Z0 and fo are asked for.
constexpr const char* kStart = "E <Idle> x 50 <Enter> 14.2 <Enter> <Idle> ";
// The README's L-network: 10 + j20 ohm matched to 50 ohm at 14.2 MHz.
constexpr const char* kLNetwork =
    "I I 10 <Enter> X 20 <Enter> <F8> <Idle> C 280.2 <Enter> S "
    "<F8> <Idle> L .2802 <Enter> P <Idle> ";
constexpr const char* kQuit = "<Idle> q y";

struct Case {
    const char* name;
    std::string keys;
    std::string same_as;  // the same work, typed the way that never met the fault
};

const Case kCases[] = {
    // The editor's recompute starts at the new element; the pending range from element 2
    // must not be lost.
    {"tuning then F8 adds an element",
     kStart + std::string(kLNetwork) + "S S S <F8> <Idle> C 100 <Enter> S <Idle>",
     kStart + std::string(kLNetwork) + "S S S <Idle> <F8> <Idle> C 100 <Enter> S <Idle>"},
    {"two elements tuned then F8",
     kStart + std::string(kLNetwork) +
         "Z S <F8> <Idle> T 2 <Enter> 50 <Enter> .66 <Enter> 0 <Enter> 4",
     kStart + std::string(kLNetwork) +
         "Z S <Idle> <F8> <Idle> T 2 <Enter> 50 <Enter> .66 <Enter> 0 <Enter> 4"},
    // The selected node's read-outs must be those of the tuned network.
    {"tuning then F6 selects node 1", kStart + std::string(kLNetwork) + "A A A <F6> <Idle>",
     kStart + std::string(kLNetwork) + "A A A <Idle> <F6> <Idle>"},
    {"tuning then F6 twice selects node 2",
     kStart + std::string(kLNetwork) + "X X <F6> <F6> <Idle>",
     kStart + std::string(kLNetwork) + "X X <Idle> <F6> <F6> <Idle>"},
    // The read-outs catching up with the cursor must not undo the selection afterwards.
    {"arrows then F6", kStart + std::string(kLNetwork) + "<Right> <Right> <F6> <Idle>",
     kStart + std::string(kLNetwork) + "<Right> <Right> <Idle> <F6> <Idle>"},
    // Before the keys are bound a press is dropped, as a key without a handler is.
    {"F1 at the language menu", "<F1> " + std::string(kStart) + kLNetwork,
     kStart + std::string(kLNetwork)},
    {"F5 and F1 at the title screen",
     "E <Idle> <F5> <F1> x 50 <Enter> 14.2 <Enter> " + std::string(kLNetwork),
     kStart + std::string(kLNetwork)},
    {"F7 at the Z0 prompt of the first network",
     "E <Idle> x <F7> 50 <Enter> 14.2 <Enter> <Idle> " + std::string(kLNetwork),
     kStart + std::string(kLNetwork)},
};

// Runs the whole program on `keys`, in a directory without a configuration file.
struct ProgramRun {
    explicit ProgramRun(const std::string& keys) {
        testing::CurrentDirectory inside(dir.path());
        h.keys(keys + " " + kQuit);
        ended_by_quit = h.run(run_program);
    }
    testing::TempDir dir;
    Harness h;
    bool ended_by_quit = false;
};

// Nodes, loci, end marker and read-outs against the ladder computed afresh from node 0.
void expect_up_to_date(const State& s) {
    const NetworkState& net = s.net;
    ASSERT_GE(net.element_count, 1);
    std::array<Complex, kElementSlots> fresh{};
    const rf::Conditions conditions{net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us};
    (void)rf::ladder_end_gamma(net.elements, net.element_count, net.node_gamma(0), conditions,
                               fresh);
    const int n = rf::arc_point_count(net.drawn_points_per_arc);
    for (int i = 1; i <= net.element_count; ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        const auto slot = static_cast<std::size_t>(i);
        EXPECT_EQ(net.node_gamma(i), fresh[slot]);
        // The locus on the screen ends at the node.
        const Complex end = gamma_to_viewport(fresh[slot]);
        EXPECT_EQ(s.chart.loci.store[slot][static_cast<std::size_t>(2 * n)], end.re);
        EXPECT_EQ(s.chart.loci.store[slot][static_cast<std::size_t>(2 * n + 1)], end.im);
    }
    EXPECT_EQ(net.end_pixel, gamma_to_viewport(fresh[static_cast<std::size_t>(net.element_count)]));

    if (net.readout_at_element) {
        ASSERT_GE(net.readout_row, 1);
        ASSERT_LE(net.readout_row, net.element_count);
        EXPECT_EQ(net.readout_gamma, fresh[static_cast<std::size_t>(net.readout_row)]);
    }
    const ReadoutValues expected = rf::readout_values(net.readout_gamma, net.z0_ohm, net.fo_mhz);
    EXPECT_EQ(s.readouts.r, expected.r);
    EXPECT_EQ(s.readouts.x, expected.x);
    EXPECT_EQ(s.readouts.gamma_mag, expected.gamma_mag);
    EXPECT_EQ(s.readouts.phi_deg, expected.phi_deg);
}

TEST(DeferredWork, EveryCommandStartsFromAnUpToDateNetwork) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgramRun run(c.keys);
        ProgramRun reference(c.same_as);
        ASSERT_TRUE(reference.ended_by_quit);
        ASSERT_TRUE(run.ended_by_quit) << "the keys ran out before the quit";
        const State& s = run.h.state;
        expect_up_to_date(s);
        // The converted font tells every printed character apart, so the text dump reads the
        // panel's "start" line (code 170, then 196) back as it was written, not as a look-alike.
        const std::vector<std::string> text = screen_to_text(s.screen);
        const std::string start_line = "start\u00AC    cursor\u2500";
        EXPECT_EQ(text[20].substr(text[20].find("start"), start_line.size()), start_line);

        const State& r = reference.h.state;
        EXPECT_TRUE(same_pixels(s.screen, r.screen, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1));
        EXPECT_EQ(s.net.elements, r.net.elements);
        for (int i = 0; i <= s.net.element_count; ++i)
            EXPECT_EQ(s.net.node_gamma(i), r.net.node_gamma(i)) << "node " << i;
        EXPECT_EQ(s.net.readout_row, r.net.readout_row);
        EXPECT_EQ(s.net.readout_gamma, r.net.readout_gamma);
        EXPECT_EQ(s.net.tuning_step, r.net.tuning_step);
        EXPECT_EQ(s.net.fo_mhz, r.net.fo_mhz);
    }
}

}  // namespace
}  // namespace kalvero
