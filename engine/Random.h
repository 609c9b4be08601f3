#pragma once
/// The game's one random generator.

#include <cstdint>

#include "engine/Math.h"

namespace engine {

/// A seedable PCG32 generator: the same seed gives the same draws on every machine.
/// Integer and real draws include both bounds.
class Random {
public:
    /// A generator started from `seed`.
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    /// Starts the sequence again from `seed`.
    void reseed(std::uint64_t seed);
    /// The seed of the current sequence.
    std::uint64_t seed() const { return seed_; }

    /// The next raw 32-bit draw.
    std::uint32_t nextU32();
    /// An integer from `a` to `b`, both included (the bounds may come in either order).
    int range(int a, int b);
    /// A real from `a` to `b`, both included.
    float range(float a, float b);
    /// A real from 0 to 1, both included.
    float value();
    /// A point inside the unit sphere, uniformly distributed.
    Vec3 insideUnitSphere();

private:
    std::uint64_t seed_ = 1;
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace engine
