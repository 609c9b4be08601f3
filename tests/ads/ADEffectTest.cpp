// The advertisement banner's blink.

#include <gtest/gtest.h>

#include <vector>

#include "engine/World.h"
#include "src/ads/ADEffect.h"

namespace {

TEST(ADEffect, BlinksWithAOneSecondPeriodUntilItsCarrierGoesAndNeverRestarts) {
    engine::World w;
    engine::GameObject& carrier = w.createObject("Menu");
    engine::GameObject& banner = w.createObject("Banner");
    carrier.addComponent<ADEffect>().BG = &banner;
    // Fifteen frames of 1/60 s make a quarter second. Only even quarters are kept, so eight
    // quarters give samples at about 0.25, 0.75, 1.25 and 1.75 s, well away from the moments of
    // change.
    const auto seen = [&](int quarters) {
        std::vector<bool> out;
        for (int q = 0; q < quarters; ++q) {
            for (int i = 0; i < 15; ++i) w.frame(1.0f / 60.0f);
            if (q % 2 == 0) out.push_back(banner.activeSelf());
        }
        return out;
    };
    // Sampled a quarter second into each half: hidden first, then shown.
    EXPECT_EQ(seen(8), (std::vector<bool>{false, true, false, true}));
    carrier.setActive(false);
    // The state at the moment of switching off is the baseline: the test asks that it stays
    // frozen, whichever it is.
    const bool left = banner.activeSelf();
    EXPECT_EQ(seen(4), (std::vector<bool>{left, left}));
    carrier.setActive(true);
    EXPECT_EQ(seen(4), (std::vector<bool>{left, left})) << "reactivating does not restart the blink";
}

}  // namespace
