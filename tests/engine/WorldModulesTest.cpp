// Platform services join the world on first use, often from inside a frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

namespace {

using namespace engine;

struct Recording : Module {
    std::vector<std::string>* log;
    std::string name;
    Recording(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void beginFrame(World&) override { log->push_back(name + " begin"); }
    void afterUpdate(World&) override { log->push_back(name + " after"); }
};

/// Adds a dozen modules the first time its frame starts, as lazily created services do.
struct Spawning : Recording {
    using Recording::Recording;
    void beginFrame(World& w) override {
        Recording::beginFrame(w);
        if (done) return;
        done = true;
        for (int i = 0; i < 12; ++i) w.addModule<Recording>(log, "late" + std::to_string(i));
    }
    bool done = false;
};

TEST(WorldModules, AModuleAddedDuringAFrameJoinsItSafely) {
    World w;
    std::vector<std::string> log;
    w.addModule<Spawning>(&log, "first");
    w.frame(0.1f);
    ASSERT_EQ(log.size(), 26u);
    EXPECT_EQ(log[0], "first begin");
    EXPECT_EQ(log[1], "late0 begin") << "the newcomers' frame starts in the same step";
    EXPECT_EQ(log[13], "first after");
    EXPECT_EQ(log[25], "late11 after");
}

}  // namespace
