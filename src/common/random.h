#pragma once

#include <cstdint>

namespace kalvero {

// The program's one source of random numbers: a splitmix64 sequence from a fixed seed. Every
// draw is integer arithmetic and one exact scaling, so the same start gives the same numbers
// with any compiler and standard library.
class RandomGenerator {
  public:
    static constexpr std::uint64_t kSeed = 0x4B414C5645524F31;

    explicit RandomGenerator(std::uint64_t seed = kSeed) : state_(seed) {}

    [[nodiscard]] std::uint64_t next_bits() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }

    // Uniform on [0, 1): the top 53 bits as a multiple of 2^-53, exact in a double.
    [[nodiscard]] double next_unit() {
        constexpr double kUnit = 1.0 / 9007199254740992.0;  // 2^-53
        return static_cast<double>(next_bits() >> 11) * kUnit;
    }

  private:
    std::uint64_t state_;
};

}  // namespace kalvero
