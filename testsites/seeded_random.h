// A small seeded generator (SplitMix64): the same seed gives the same catalogue on every
// platform, which the standard library's distributions do not promise.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vazoz::testsites {

class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    // A generator for one part of the catalogue, independent of the order parts are made in.
    SeededRandom(std::uint64_t seed, std::initializer_list<std::uint64_t> path) : state_(seed) {
        for (std::uint64_t step : path) {
            state_ = Next() ^ (step * 0x9E3779B97F4A7C15ull);
        }
    }

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [low, high].
    int Between(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }

  private:
    std::uint64_t state_;
};

}  // namespace vazoz::testsites
