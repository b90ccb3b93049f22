// The browser build's floating-point to_chars and from_chars, against this library's own.
#include "platform/web/web_charconv.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace kalvero {
namespace {

// Without a format or precision, std::to_chars writes the shortest text that reads back as the
// same double. It adds no terminating NUL, so the length must come from the returned pointer.
std::string library_shortest(double v) {
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), r.ptr);
}

TEST(WebCharconv, ShortestTextIsTheLibrarysForEveryKindOfDouble) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.5,
                            0.1,
                            100.0,
                            1e20,
                            1e21,
                            123456789012345680.0,
                            0.0001,
                            0.001,
                            1e-7,
                            50.001347813617684,
                            299.792,
                            14.2,
                            2.291640917892728e-05,
                            5e-324,
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (double v : cases) EXPECT_EQ(web_compat::shortest_text(v), library_shortest(v)) << v;
    // Any bit pattern that is a number, and numbers of the sizes a network holds.
    std::mt19937_64 random(7);
    // The fixed seed makes the sequence the same in each run, so a failure can be repeated.
    for (int i = 0; i < 20000; ++i) {
        const double bits = std::bit_cast<double>(random());
        // Random bits can also form a NaN or an infinity; these are skipped, and the infinities
        // are in the list above.
        if (std::isfinite(bits)) {
            EXPECT_EQ(web_compat::shortest_text(bits), library_shortest(bits));
        }
        // The shift leaves 53 bits, which a double holds exactly. The exponent runs from -60 to
        // 39, so the values stay below 2^92.
        const double sized = std::ldexp(static_cast<double>(random() >> 11), -60 + i % 100);
        EXPECT_EQ(web_compat::shortest_text(sized), library_shortest(sized)) << sized;
    }
}

TEST(WebCharconv, ReadsWhatTheLibraryReadsAndRefusesWhatItRefuses) {
    // The list mixes whole numbers, texts with a readable start, such as "12abc", and texts
    // refused at once, such as " 1" and "+1", since from_chars skips neither blanks nor a plus
    // sign.
    const char* cases[] = {"1",     "-2.5",  ".5",    "5.",     "1e3",    "1E-3",   "1e",
                           "1e+",   "e5",    "-",     "",       " 1",     "+1",     "-+1",
                           "0x1p3", "-0x10", "1e400", "-1e400", "1e-400", "4e-320", "-0",
                           "inf",   "-Inf",  "nan",   "12abc",  "1,5",    "0.1e-2x"};
    for (const char* text : cases) {
        const std::string t(text);
        double want = 7.0;
        double got = 7.0;
        const auto w = std::from_chars(t.data(), t.data() + t.size(), want);
        const auto g = web_compat::read_double(t.data(), t.data() + t.size(), got);
        EXPECT_EQ(g.ec, w.ec) << '"' << t << '"';
        // The end pointer shows how much was read: for "1e" both must stop after the 1, because an
        // exponent without digits is not part of the number.
        EXPECT_EQ(g.ptr - t.data(), w.ptr - t.data()) << '"' << t << '"';
        if (w.ec == std::errc() && !std::isnan(want)) {
            // Comparing bits tells -0 from 0, which == would not. NaN is left out because its bits
            // may differ between two correct readers, and values are compared only where the
            // library succeeded.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
                << '"' << t << '"';
        }
    }
}

}  // namespace
}  // namespace kalvero
