/*
 * Pins the generator to one exact sequence: raw bits against fixed splitmix64 outputs, unit draws
 * against a second generator in step, and default-built generators against each other.
 */
#include "common/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kalvero {
namespace {

// The published first outputs of splitmix64 from seed 0: the sequence is the algorithm's,
// not something a compiler or library chose.
TEST(RandomGenerator, FollowsTheSplitmixSequence) {
    RandomGenerator g(0);
    EXPECT_EQ(g.next_bits(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(g.next_bits(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(g.next_bits(), 0x06C45D188009454Fu);
}

TEST(RandomGenerator, UnitDrawsAreTheTopBitsScaledIntoZeroToOne) {
    RandomGenerator bits;
    RandomGenerator units;
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t b = bits.next_bits();
        const double u = units.next_unit();
        // The shift leaves 53 bits and the divisor is 2^53, so the quotient is exact and can be
        // compared with equality; the largest draw is 1 - 2^-53.
        ASSERT_EQ(u, static_cast<double>(b >> 11) / 9007199254740992.0);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        low = u < low ? u : low;
        high = u > high ? u : high;
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
}

TEST(RandomGenerator, EveryNewGeneratorStartsTheSameSequence) {
    RandomGenerator a, b;
    RandomGenerator other(RandomGenerator::kSeed + 1);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const double u = a.next_unit();
        ASSERT_EQ(u, b.next_unit());
        // After the first difference the short circuit draws no more from other; just a and b must
        // stay in step.
        differs = differs || u != other.next_unit();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kalvero
