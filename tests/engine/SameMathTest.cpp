// The game's own math: within one unit in the last place of the true value (worked out in
// double precision), C's rules at the edges, and the one Box2D's rotations use natively.

#include <gtest/gtest.h>

#include <box2d/box2d.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/Random.h"
#include "engine/SameMath.h"

namespace {

using engine::same::atan2;
using engine::same::cos;
using engine::same::exp;
using engine::same::exp2;
using engine::same::log2;
using engine::same::sin;

// Maps a float to an integer so that neighbouring floats become neighbouring integers. Float bits
// are a sign and a magnitude, so a negative value has its sign bit cleared and the magnitude
// negated: 1.0f gives 0x3f800000 and -1.0f gives -0x3f800000. Both zeros map to 0, so a distance
// measured this way can't see a wrong zero sign.
std::int64_t ordered(float v) {
    std::int32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b < 0 ? -static_cast<std::int64_t>(b & 0x7fffffff) : b;
}

/// Units in the last place between `got` and the true value `want`, rounded to float.
std::int64_t ulps(float got, double want) {
    // Rounding the double first makes the result a whole number of float steps: 0 is the correctly
    // rounded value, 1 its neighbour.
    const float w = static_cast<float>(want);
    // NaN matches only NaN; a mismatch returns a distance far beyond the limit of 1. Infinities
    // take the normal path, one step past the largest float.
    if (std::isnan(got) || std::isnan(w)) return std::isnan(got) && std::isnan(w) ? 0 : 1 << 30;
    const std::int64_t d = ordered(got) - ordered(w);
    return d < 0 ? -d : d;
}

// Reads the bits as a float without converting the number, so infinities, NaNs and subnormals can
// all come out.
float fromBits(std::uint32_t b) {
    float v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

TEST(SameMath, EveryFunctionIsWithinOneUnitInTheLastPlaceOverRandomInputs) {
    engine::Random r(99);
    std::int64_t worst[6] = {};
    for (int i = 0; i < 300000; ++i) {
        // Odd rounds take raw bit patterns, which reach huge, tiny and non-finite inputs; even
        // rounds stay within 2000 of zero. Half of the inputs to log2 are therefore negative or
        // so, where both sides must give NaN.
        const float x = i % 2 ? fromBits(r.nextU32()) : r.range(-2000.0f, 2000.0f);
        // Within 50 of zero neither exp nor exp2 leaves the normal float range: e^50 is about 5e21
        // and 2^-50 about 9e-16. Overflow and underflow are left to the edge cases.
        const float y = r.range(-50.0f, 50.0f);
        // The double{x} picks the double overloads; a plain float would pick the float ones and
        // lose the more exact reference. The order here gives the number printed on failure, from
        // 0 for sin to 5 for log2.
        const std::int64_t e[6] = {ulps(sin(x), std::sin(double{x})),           ulps(cos(x), std::cos(double{x})),
                                   ulps(atan2(y, x), std::atan2(y, double{x})), ulps(exp(y), std::exp(double{y})),
                                   ulps(exp2(y), std::exp2(double{y})),         ulps(log2(x), std::log2(double{x}))};
        for (int k = 0; k < 6; ++k) worst[k] = std::max(worst[k], e[k]);
    }
    for (int k = 0; k < 6; ++k) EXPECT_LE(worst[k], 1) << "function " << k;
}

TEST(SameMath, EdgesFollowTheCLibrarysRules) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = static_cast<float>(M_PI), halfPi = static_cast<float>(M_PI / 2);
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"sin(-0)", sin(-0.0f), -0.0f},
        {"sin(0)", sin(0.0f), 0.0f},
        {"cos(-0)", cos(-0.0f), 1.0f},
        {"sin(inf)", sin(inf), nan},
        {"cos(nan)", cos(nan), nan},
        {"cos(0)", cos(0.0f), 1.0f},
        {"sin of the largest float", sin(std::numeric_limits<float>::max()),
         static_cast<float>(std::sin(double{std::numeric_limits<float>::max()}))},
        {"atan2(0, -0)", atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -1)", atan2(-0.0f, -1.0f), -pi},
        {"atan2(-0, 1)", atan2(-0.0f, 1.0f), -0.0f},
        {"atan2(1, 0)", atan2(1.0f, 0.0f), halfPi},
        {"atan2(inf, -inf)", atan2(inf, -inf), static_cast<float>(3 * M_PI / 4)},
        {"atan2(-1, inf)", atan2(-1.0f, inf), -0.0f},
        {"atan2(nan, 1)", atan2(nan, 1.0f), nan},
        {"exp(-inf)", exp(-inf), 0.0f},
        {"exp(89)", exp(89.0f), inf},
        {"exp of the smallest", exp(-103.9f), static_cast<float>(std::exp(-103.9))},
        {"exp2(-149)", exp2(-149.0f), std::numeric_limits<float>::denorm_min()},
        {"exp2(128)", exp2(128.0f), inf},
        {"log2(0)", log2(0.0f), -inf},
        {"log2(-1)", log2(-1.0f), nan},
        {"log2(1)", log2(1.0f), 0.0f},
        {"log2(1024)", log2(1024.0f), 10.0f},
        {"log2 of a subnormal", log2(std::numeric_limits<float>::denorm_min()), -149.0f},
    };
    for (const Case& c : cases) {
        // NaN never equals itself, so it needs its own check before the equality below.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what;
            continue;
        }
        EXPECT_EQ(c.got, c.want) << c.what;
        // -0.0f == 0.0f holds, so only the sign bit tells atan2(-0, 1) from a plain zero.
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what;
    }
}

TEST(SameMath, BoxTwoDsOwnRotationsUseTheGamesSineNotTheCLibrarys) {
    // An angle where the C library rounds its sine or cosine the other way.
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so a null there
    // means it must be loaded now.
    if (!libm) libm = dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(libm, nullptr);
    using Fn = float (*)(float);
    // Looking the symbol up through the library's handle gets the C library's own function, even
    // if the program defines another of that name.
    const auto cSin = reinterpret_cast<Fn>(dlsym(libm, "sinf"));
    const auto cCos = reinterpret_cast<Fn>(dlsym(libm, "cosf"));
    ASSERT_TRUE(cSin && cCos);
    float angle = 0;
    engine::Random r(5);
    // Zero doubles as "nothing found yet", so the search ends at the first angle where the two
    // differ.
    for (int i = 0; i < 1000000 && angle == 0; ++i) {
        const float a = r.range(-100.0f, 100.0f);
        if (cSin(a) != sin(a) || cCos(a) != cos(a)) angle = a;
    }
    ASSERT_NE(angle, 0.0f) << "no angle tells the two apart";

    b2PolygonShape box;  // rotated by libbox2d itself
    box.SetAsBox(1.0f, 0.5f, b2Vec2(0.25f, -0.75f), angle);
    float s = 0, c = 0;
    engine::same::sincos(angle, s, c);
    // Vertex 0 of the box before it is turned: minus the half width and minus the half height.
    const b2Vec2 corner(-1.0f, -0.5f);
    // The comparison is exact, so the products, the sum and the offset must be done in the order
    // Box2D uses; regrouping them could round differently.
    EXPECT_EQ(box.m_vertices[0].x, (c * corner.x - s * corner.y) + 0.25f);
    EXPECT_EQ(box.m_vertices[0].y, (s * corner.x + c * corner.y) - 0.75f);
    dlclose(libm);
}

}  // namespace
