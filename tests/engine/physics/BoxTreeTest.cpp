/*
 * Runs one random sequence of creates, moves and removals on two Box2D trees, one fresh and one
 * given room beforehand by reserveBoxes, and requires the same proxy ids from both after every
 * step. The lists of live ids stay parallel, so one index picks the same box in each tree.
 */
#include "engine/physics/BoxTree.h"

#include <gtest/gtest.h>

#include <box2d/b2_dynamic_tree.h>

#include <cstdint>
#include <vector>

namespace {

/// Boxes made, moved and removed at random, in the same order on two trees.
struct Churn {
    std::uint32_t state = 12345;
    // Wraps modulo 2^32, which unsigned arithmetic defines, so each run draws the same numbers.
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    b2AABB box() {
        const float x = static_cast<float>(next() % 2000) * 0.01f, y = static_cast<float>(next() % 900) * 0.01f;
        b2AABB b;
        b.lowerBound.Set(x, y);
        b.upperBound.Set(x + 0.3f, y + 0.2f);
        return b;
    }
};

TEST(BoxTree, AReservedTreeHandsOutTheIdsOfAFreshOne) {
    for (const int reserved : {1, 100, 2048}) {
        b2DynamicTree fresh, ready;
        engine::reserveBoxes(ready, reserved);
        Churn churn;
        std::vector<int> liveFresh, liveReady;
        // Past the reserved room too: from there both grow alike.
        for (int step = 0; step < 12000; ++step) {
            const std::uint32_t what = churn.next() % 10;
            // Six draws in ten create, two move and two remove, so about 4800 boxes are alive at
            // the end, well past the largest reserve. An empty list creates whatever was drawn:
            // the very first draw is 8, a removal.
            if (what < 6 || liveFresh.empty()) {
                const b2AABB b = churn.box();
                liveFresh.push_back(fresh.CreateProxy(b, nullptr));
                liveReady.push_back(ready.CreateProxy(b, nullptr));
            } else {
                const std::size_t k = churn.next() % liveFresh.size();
                if (what < 8) {
                    const b2AABB b = churn.box();
                    fresh.MoveProxy(liveFresh[k], b, b2Vec2(0.1f, 0.0f));
                    ready.MoveProxy(liveReady[k], b, b2Vec2(0.1f, 0.0f));
                } else {
                    fresh.DestroyProxy(liveFresh[k]);
                    ready.DestroyProxy(liveReady[k]);
                    liveFresh.erase(liveFresh.begin() + static_cast<std::ptrdiff_t>(k));
                    liveReady.erase(liveReady.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            ASSERT_EQ(liveFresh, liveReady) << "reserved " << reserved << ", step " << step;
        }
        EXPECT_EQ(fresh.GetHeight(), ready.GetHeight());
    }
}

}  // namespace
