/*
 * Checks the random source by drawing many numbers from fixed seeds: equal seeds must repeat the
 * sequence, and draws must stay within their bounds.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"

using engine::Random;

TEST(Random, SameSeedSameDraws) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // The compound |= does not short-circuit, so c draws in step with a and b.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntegerDrawsIncludeBothBounds) {
    struct Case {
        int a, b;
    };
    for (const Case tc : {Case{0, 2}, Case{-3, 3}, Case{5, 5}, Case{7, 4}}) {
        Random r(7);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(tc.a, tc.b);
            EXPECT_GE(v, std::min(tc.a, tc.b));
            EXPECT_LE(v, std::max(tc.a, tc.b));
            seen.insert(v);
        }
        // Counts distinct values: -3 to 3 must give 7, and the reversed pair 7, 4 must give 4.
        EXPECT_EQ(static_cast<int>(seen.size()), std::abs(tc.b - tc.a) + 1);
    }
}

TEST(Random, RealDrawsStayInsideTheirBounds) {
    Random r(9);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.range(-1.5f, 2.5f);
        EXPECT_GE(v, -1.5f);
        EXPECT_LE(v, 2.5f);
        const engine::Vec3 p = r.insideUnitSphere();
        EXPECT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
    }
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
}
