// Timelines: cues after a lead, every period, from the start at each activation, game time.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Timeline.h"
#include "engine/World.h"

using namespace engine;

namespace {

// A world with one timeline that notes the elapsed time and name of every cue fired. The cues
// capture `this`, so a Beat must stay where it was built.
struct Beat {
    World world;
    Timeline* timeline = nullptr;
    std::vector<std::pair<double, std::string>> fired;

    Beat(float lead, float period) {
        world.build([&] {
            timeline = &world.createObject("Beat").addComponent<Timeline>();
            timeline->lead = lead;
            timeline->period = period;
            // Added out of order on purpose.
            for (auto [t, name] : {std::pair{1.0f, "B"}, std::pair{0.0f, "A"}})
                timeline->addCue(t, name,
                                 [this, n = std::string(name)] { fired.emplace_back(timeline->elapsed(), n); });
        });
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(0.1f);
    }
};

}  // namespace

TEST(Timeline, CuesAfterTheLeadThenEveryPeriod) {
    struct Case {
        float lead, period;
        std::vector<std::pair<double, std::string>> expected;  // within 5 s
    };
    // Cue times count from the end of the lead: lead 0.5 puts B at 0.5 + 1.0 = 1.5, and a period
    // of 0 means no repeat. With no lead, A is due at 0 but fires in the first frame, at 0.1.
    const Case cases[] = {
        {2.0f, 2.0f, {{2.0, "A"}, {3.0, "B"}, {4.0, "A"}, {5.0, "B"}}},
        {0.0f, 1.5f, {{0.1, "A"}, {1.0, "B"}, {1.5, "A"}, {2.5, "B"}, {3.0, "A"}, {4.0, "B"}, {4.5, "A"}}},
        {0.5f, 0.0f, {{0.5, "A"}, {1.5, "B"}}},  // once
    };
    for (const Case& c : cases) {
        Beat b(c.lead, c.period);
        b.run(50);
        ASSERT_EQ(b.fired.size(), c.expected.size()) << c.lead << " " << c.period;
        for (std::size_t i = 0; i < b.fired.size(); ++i) {
            // A cue fires in the first frame at or after its time (frames of 0.1 s).
            EXPECT_NEAR(b.fired[i].first, c.expected[i].first, 0.1001) << i;
            // The small allowance absorbs rounding in the summed frame times.
            EXPECT_GE(b.fired[i].first, c.expected[i].first - 1e-6) << i;
            EXPECT_EQ(b.fired[i].second, c.expected[i].second) << i;
        }
    }
}

TEST(Timeline, StandsStillWhilePausedOrInactiveAndRestartsOnActivation) {
    Beat b(1.0f, 2.0f);
    b.world.setTimeScale(0);
    b.run(30);
    EXPECT_TRUE(b.fired.empty());
    b.world.setTimeScale(1);
    // 1.5 s pass, enough for A at 1.0 but not for B at 2.0.
    b.run(15);
    ASSERT_EQ(b.fired.size(), 1u);
    b.timeline->gameObject().setActive(false);
    b.run(30);
    EXPECT_EQ(b.fired.size(), 1u);
    b.timeline->gameObject().setActive(true);
    // 0.9 s is still inside the lead of 1 s; two more frames reach 1.1 s and fire A, not the B
    // that was next before.
    b.run(9);
    EXPECT_EQ(b.fired.size(), 1u) << "the lead again";
    b.run(2);
    EXPECT_EQ(b.fired.size(), 2u);
    EXPECT_EQ(b.fired.back().second, "A");
}
