// The destroy queues: each queued object is handed over once while alive, what those destroys
// queue goes in the same flush, and a delayed one comes due on time.

#include <gtest/gtest.h>

#include <vector>

#include "engine/DestroyQueue.h"
#include "engine/World.h"

using namespace engine;

TEST(DestroyQueue, FlushHandsOverLiveObjectsUntilNoneIsQueued) {
    World w;
    DestroyQueue queue;
    GameObject& parent = w.createObject("parent");
    GameObject& child = w.createObject("child", &parent);
    GameObject& later = w.createObject("later");
    queue.add(parent);
    queue.add(child);  // freed with its parent before its turn comes
    std::vector<std::string> handed;
    queue.flush([&](GameObject& o) {
        handed.push_back(o.name());
        if (&o == &parent) queue.add(later);  // an onDestroy that asks for more
        w.destroy(o);
        w.frame(0.0f);  // the world frees it (and its children) now
    });
    EXPECT_EQ(handed, (std::vector<std::string>{"parent", "later"}));
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(DestroyQueue, ADelayedObjectComesDueOnTimeUnlessFreedMeanwhile) {
    World w;
    DestroyQueue queue;
    GameObject& a = w.createObject("a");
    GameObject& b = w.createObject("b");
    queue.addLater(a, 1.0);
    queue.addLater(b, 1.0 + 1e-7);  // within rounding of the frame times: due with a
    w.destroy(b);
    w.frame(0.0f);
    std::vector<GameObject*> due;
    queue.releaseDue(0.99, [&](GameObject& o) { due.push_back(&o); });
    EXPECT_TRUE(due.empty());
    EXPECT_EQ(queue.delayed(), 2u);
    queue.releaseDue(1.0, [&](GameObject& o) { due.push_back(&o); });
    EXPECT_EQ(due, (std::vector<GameObject*>{&a})) << "the freed one is dropped, not handed over";
    EXPECT_EQ(queue.delayed(), 0u);
}
