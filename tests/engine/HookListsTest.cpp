// The hook lists: a frame visits what is active, in attach order, and nothing that was freed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Both hooks write through `seen` unchecked, so a Ticker must get its log before its first frame.
// `ticker()` sets the pointer right after attaching, which is early enough because `start` waits
// for a frame.
struct Ticker : Behaviour {
    std::vector<std::string>* seen = nullptr;
    std::string label;
    void start() override { seen->push_back(label + ".start"); }
    void update() override { seen->push_back(label + ".update"); }
};

struct Physical : Behaviour {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

struct Quiet : Behaviour {};  // no listed hook

Ticker& ticker(World& w, std::vector<std::string>& seen, const std::string& label) {
    Ticker& t = w.createObject(label).addComponent<Ticker>();
    t.seen = &seen;
    t.label = label;
    return t;
}

}  // namespace

TEST(HookLists, OnlyTheHooksABehaviourOverridesAreListed) {
    World w;
    w.createObject("quiet").addComponent<Quiet>();
    w.createObject("physical").addComponent<Physical>();
    // Neither type overrides `update`, so that list stays empty. `Physical` alone adds a
    // fixed-update entry, while both behaviours wait for a first frame, which makes 0, 1 and 2.
    EXPECT_EQ(w.hookLists().updateEntries(), 0u);
    EXPECT_EQ(w.hookLists().fixedUpdateEntries(), 1u);
    EXPECT_EQ(w.hookLists().firstFramesWaiting(), 2u) << "every behaviour gets its first frame";
    w.frame(kDt);
    EXPECT_EQ(w.hookLists().firstFramesWaiting(), 0u);
}

TEST(HookLists, IdlePooledObjectsLeaveTheListsAtTheNextTidyAndComeBackInAttachOrder) {
    World w;
    std::vector<std::string> seen;
    Ticker& a = ticker(w, seen, "a");
    Ticker& b = ticker(w, seen, "b");
    Ticker& c = ticker(w, seen, "c");
    w.frame(kDt);
    for (Ticker* t : {&a, &b, &c}) t->gameObject().setActive(false);
    EXPECT_EQ(w.hookLists().updateEntries(), 3u) << "entries stay until the frame's end";
    w.frame(kDt);
    EXPECT_EQ(w.hookLists().updateEntries(), 0u) << "a thousand idle objects would cost nothing";
    seen.clear();
    // `c` comes back before `a`, yet `a` must run first: the place in the list follows attaching,
    // not activation. `b` stays idle, and no ".start" appears because all three had their first
    // frame above.
    c.gameObject().setActive(true);
    a.gameObject().setActive(true);
    w.frame(kDt);
    EXPECT_EQ(seen, (std::vector<std::string>{"a.update", "c.update"}));
}

TEST(HookLists, AFreedBehaviourRunsNoMoreHooksNotEvenItsFirstFrame) {
    World w;
    std::vector<std::string> seen;
    w.registerScene("Empty", [](World&) {});
    ticker(w, seen, "gone");
    Ticker& kept = ticker(w, seen, "kept");
    kept.gameObject().setSurvivesSceneLoad(true);
    w.frame(kDt);
    seen.clear();
    // Were the freed object's pending first frame still kept, the next frame would record
    // "unstarted.start". The survivor logs just its update, having started before the log was
    // cleared.
    ticker(w, seen, "unstarted");  // enabled, waiting for its first frame
    ASSERT_TRUE(w.loadSceneNow("Empty"));  // outside a frame: frees the scene's objects at once
    w.frame(kDt);
    EXPECT_EQ(seen, (std::vector<std::string>{"kept.update"}));
    EXPECT_EQ(w.hookLists().updateEntries(), 1u);
}
