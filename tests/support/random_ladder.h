#pragma once

// Random ladders of every element kind, for the tests that compare ladder paths.
#include <array>
#include <random>

#include "common/complex.h"
#include "elements.h"

namespace kalvero::testing {

struct RandomLadder {
    std::array<Element, kElementSlots> elements{};
    int count = 0;
    Complex start{};  // inside the unit circle
    double fo_mhz = 1.0;
};

// 1 to 8 elements: Z, L and C in series or shunt, lines and stubs of every connection (lossy
// or not), transformers; a start point inside the unit circle and fo from 1 to 30 MHz.
inline RandomLadder random_ladder(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    RandomLadder r;
    r.count = 1 + static_cast<int>(u(rng) * 8) % 8;
    for (int i = 1; i <= r.count; ++i) {
        const char conn = u(rng) < 0.5 ? 'S' : 'P';
        Element& e = r.elements[static_cast<std::size_t>(i)];
        switch (static_cast<int>(u(rng) * 5)) {
            case 0:
                e = make_lumped('Z', conn, 100 * u(rng), 200 * (u(rng) - 0.5));
                break;
            case 1:
                e = make_lumped('L', conn, 5 * u(rng) + 0.01);
                break;
            case 2:
                e = make_lumped('C', conn, 500 * u(rng) + 1);
                break;
            case 3:
                e = make_line(static_cast<char>('0' + static_cast<int>(u(rng) * 5)), 20 * u(rng),
                              20 + 100 * u(rng), 0.5 + 0.5 * u(rng), 0.1 * u(rng));
                break;
            default:
                e = make_transformer(0.3 + 3 * u(rng));
                break;
        }
    }
    r.start = {1.6 * u(rng) - 0.8, 1.2 * u(rng) - 0.6};
    r.fo_mhz = 1 + 29 * u(rng);
    return r;
}

}  // namespace kalvero::testing
