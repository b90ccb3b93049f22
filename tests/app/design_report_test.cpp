#include "app/design_report.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kalvero {
namespace {

using synthesis::Family;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A match told apart by its one element's value.
DesignedMatch match(Family f, std::optional<double> bandwidth, double tag) {
    Element e;
    e.type = ElementType::c;
    e.conn = Connection::parallel;
    e.value = tag;
    return {{f, {e}}, 1.0, bandwidth};
}

TEST(DesignReport, SortsByFamilyThenWidestBandWithNoneLast) {
    std::vector<DesignedMatch> m = {
        match(Family::stub, 5.0, 1),
        match(Family::l, std::nullopt, 2),
        match(Family::double_stub, 9.0, 3),
        match(Family::l, 3.0, 4),
        match(Family::pi, 1.0, 5),
        match(Family::l, 7.0, 6),
        match(Family::t, std::nullopt, 7),
        match(Family::t, 2.0, 8),
        match(Family::l, 3.0, 9),  // as wide as 4: stays after it
        match(Family::stub, std::nullopt, 10),
    };
    sort_matches(m);
    std::vector<double> order;
    for (const DesignedMatch& d : m) order.push_back(d.solution.elements[0].value);
    EXPECT_EQ(order, (std::vector<double>{6, 4, 9, 2, 5, 8, 7, 1, 10, 3}));
}

// A node without resistance has an infinite Q, and a band that is nowhere has no width: the
// text says inf and none, the JSON "inf" and null.
TEST(DesignReport, InfiniteQAndNoBandAsTextAndJson) {
    Design d;
    d.request = {{10, 20}, {50, 0}, 50.0, 14.2, kDefaultLightSpeed, {}, {}, {}};
    DesignedMatch m = match(Family::l, std::nullopt, 47.5);
    m.max_q = kInfinity;
    d.matches = {m};
    d.result.loaded_q = 2.0;
    d.result.least_pi_q = 2.0;
    d.result.least_t_q = 0.5;

    const std::string text = design_report(d, EvalFormat::text);
    EXPECT_NE(text.find("solution 1 L max_q inf bandwidth_mhz none\nelement 1 C P 47.5 pF\n"),
              std::string::npos)
        << text;
    const auto j = nlohmann::json::parse(design_report(d, EvalFormat::json));
    ASSERT_EQ(j["solutions"].size(), 1u);
    EXPECT_EQ(j["solutions"][0]["max_q"], "inf");
    EXPECT_TRUE(j["solutions"][0]["bandwidth_mhz"].is_null());
    EXPECT_EQ(j["solutions"][0]["elements"][0],
              nlohmann::json({{"type", "C"}, {"connection", "P"}, {"value", 47.5}}));
    EXPECT_EQ(j["least_t_q"], 0.5);
    // No Pi listed: the text says why, with the least Q.
    EXPECT_NE(text.find("note Pi: no solution for this Q (2); a Q above the least, 2"),
              std::string::npos)
        << text;
}

// A solution's network file reads back as the network: the same elements, Z0 and fo, and a
// fixed R + jX start at the load.
TEST(DesignReport, NetworkFileOfASolutionReadsBack) {
    const synthesis::MatchRequest r{{60, -80},          {50, 0}, 50.0, 100.0,
                                    kDefaultLightSpeed, {},      {},   {}};
    const Design d = make_design(r);
    ASSERT_FALSE(d.matches.empty());
    for (const DesignedMatch& m : d.matches) {
        const NetworkFileValues v = network_file_values(
            split_network_file(network_file_text(design_network_values(r, m.solution))));
        EXPECT_EQ(v.net.fo_mhz, 100.0);
        EXPECT_EQ(v.net.z0_ohm, 50.0);
        EXPECT_EQ(v.net.start_mode, StartMode::immittance);
        EXPECT_TRUE(v.net.start_set());
        EXPECT_EQ(v.start.start_entry_1, 60.0);
        EXPECT_EQ(v.start.start_entry_2, -80.0);
        ASSERT_EQ(v.net.element_count, static_cast<int>(m.solution.elements.size()));
        for (int i = 1; i <= v.net.element_count; ++i) {
            const Element& want = m.solution.elements[static_cast<std::size_t>(i - 1)];
            const Element& got = v.net.element(i);
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.conn, want.conn);
            EXPECT_NEAR(got.value, want.value, 1e-15 * want.value);
            EXPECT_EQ(got.x_or_zline, want.x_or_zline);
            EXPECT_EQ(got.velocity_factor, want.velocity_factor);
        }
    }
}

}  // namespace
}  // namespace kalvero
