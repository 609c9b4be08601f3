// The object store: ids in creation order, a dense table, lookups that see the oldest active.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ObjectStore.h"
#include "engine/World.h"

using namespace engine;

namespace {

/// A store of its own beside a world that only lends the objects their owner.
struct StoreFixture : ::testing::Test {
    World world;
    ObjectStore store;
};

}  // namespace

TEST_F(StoreFixture, IdsFollowCreationOrderAndARemovedPlaceGoesToTheLastObject) {
    GameObject& a = store.add(world, "a");
    GameObject& b = store.add(world, "b");
    GameObject& c = store.add(world, "c");
    EXPECT_LT(a.id(), b.id());
    EXPECT_LT(b.id(), c.id());
    EXPECT_FALSE(a.activeInHierarchy()) << "a new object is dormant until its world decides";

    const auto taken = store.remove(a);
    EXPECT_EQ(taken.get(), &a);
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(&store.at(0), &c) << "the last object fills the freed place";
    EXPECT_EQ(&store.at(1), &b);
    // The moved object's place is kept up to date: removing it again takes the right one.
    const auto second = store.remove(c);
    EXPECT_EQ(second.get(), &c);
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(&store.at(0), &b);
    EXPECT_GT(store.add(world, "d").id(), c.id()) << "ids are never reused";
}

TEST(ObjectStore, LookupsSeeOnlyActiveObjectsAndPreferTheOldest) {
    World w;
    GameObject& old = w.createObject("ship");
    old.setTag("Enemy");
    GameObject& young = w.createObject("ship");
    young.setTag("Enemy");
    GameObject& idle = w.createObject("ship");
    idle.setTag("Enemy");
    idle.setActive(false);
    // Freeing an older object moves the youngest into its table place: order must come from ids.
    w.destroy(w.createObject("first-to-go"));
    w.frame(1.0f / 60.0f);
    EXPECT_EQ(w.find("ship"), &old);
    EXPECT_EQ(w.findWithTag("Enemy"), &old);
    EXPECT_EQ(w.findAllWithTag("Enemy"), (std::vector<GameObject*>{&old, &young}));
    old.setActive(false);
    EXPECT_EQ(w.find("ship"), &young);
    EXPECT_EQ(w.find("nobody"), nullptr);
    EXPECT_TRUE(w.findAllWithTag("Player").empty());
}

TEST_F(StoreFixture, RootsLeaveOutChildrenAndOnRequestTheSurvivors) {
    GameObject& r = store.add(world, "r");
    GameObject& s = store.add(world, "s");
    GameObject& c = store.add(world, "c");
    c.setParent(&r, false);
    s.setSurvivesSceneLoad(true);
    std::vector<GameObject*> all;
    store.roots(all, true);
    EXPECT_EQ(all, (std::vector<GameObject*>{&r, &s}));
    std::vector<GameObject*> unloaded;
    store.roots(unloaded, false);
    EXPECT_EQ(unloaded, (std::vector<GameObject*>{&r}));
}
