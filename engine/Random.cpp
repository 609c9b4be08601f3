/*
 * Draws random numbers from one 64-bit state that only nextU32 steps between reseeds. The other
 * draws are built on it, so adding, dropping or reordering a call shifts the results that follow.
 */
#include "engine/Random.h"

#include <utility>

namespace engine {

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The low bit keeps the increment odd, which the generator needs to pass through all 2^64
    // states before repeating.
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    nextU32();
}

std::uint32_t Random::nextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

int Random::range(int a, int b) {
    if (a > b) std::swap(a, b);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    std::uint64_t x = nextU32();
    // The full int range has a span of 2^32 and takes the raw draw as it is. For range(1, 6) the
    // limit is 4294967292, so the four highest draws are drawn again.
    if (span < (1ULL << 32)) {
        // Rejection keeps every value equally likely.
        const std::uint64_t limit = ((1ULL << 32) / span) * span;
        while (x >= limit) x = nextU32();
        x %= span;
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(x));
}

float Random::value() { return static_cast<float>(nextU32() / 4294967295.0); }

float Random::range(float a, float b) {
    const double u = nextU32() / 4294967295.0;
    float v = static_cast<float>(a + (static_cast<double>(b) - a) * u);
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    // Rounding to float can land just outside the bounds, so the result is clamped.
    return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace engine
