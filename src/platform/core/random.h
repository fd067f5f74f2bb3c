#pragma once
// Seeded random numbers. The same seed gives the same run: every draw of the game
// goes through the engine's generator (--seed N).

#include <cstdint>
#include <random>

namespace kb {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // Uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

// The running engine's generator, for game code.
namespace Random {
int range(int minInclusive, int maxExclusive);
float range(float minInclusive, float maxInclusive);
float value();
} // namespace Random

} // namespace kb
