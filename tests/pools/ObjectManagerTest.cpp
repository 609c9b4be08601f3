/*
 * Exercises the object pools through a world holding little more than the pool manager and plain
 * tagged templates. Building the world fills each pool with idle copies; MakeObj then activates
 * the lowest free one, and switching a copy off makes it free again. The tests read slot numbers
 * from object names and messages from a captured log. They cover order of reuse, exhaustion,
 * unknown kinds, lookup by id, the bullet refill, missing templates and scene unload. Each test
 * builds its own pools, because every handout changes what the next call returns.
 */
#include "src/pools/ObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"

namespace {

engine::World::Options quiet() {
    engine::World::Options o;
    o.quietLog = true;
    return o;
}

/// Pools of plain tagged objects: the pool's rules need nothing else.
struct Pools {
    // The log listener set in the constructor keeps a pointer to this struct, so it must stay at
    // the address where it was built.
    engine::World world{quiet()};
    std::vector<std::string> lines;
    ObjectManager* om = nullptr;

    explicit Pools(bool withTemplates = true) {
        // Installed before the build so that messages logged while the pools fill are captured
        // too; the test for missing templates counts them.
        world.log().setListener([this](std::string_view l) { lines.emplace_back(l); });
        world.build([&] {
            om = &world.createObject("ObjectManager").addComponent<ObjectManager>();
            if (!withTemplates) return;
            // The kind table holds pointers to members, so one loop reaches every template field.
            // The templates are assigned in the same build call that adds the manager, as a pool
            // without one stays empty.
            for (const auto& k : ObjectManager::kKinds)
                om->*k.prefab =
                    engine::Template{std::string(k.name), [](engine::GameObject& o) { o.setTag("Pooled"); }};
        });
    }
    // Takes the number after the '#', so "Astroid1#3" gives 3. A null object gives -1, which
    // matches no slot and lets a failed handout show up as a plain mismatch.
    int slotOf(engine::GameObject* o) const {
        if (!o) return -1;
        return std::stoi(o->name().substr(o->name().find('#') + 1));
    }
};

TEST(ObjectManager, CreatesEveryKindIdleInDeclarationOrder) {
    Pools p;
    std::size_t total = 0;
    for (const auto& k : ObjectManager::kKinds) {
        const auto& pool = p.om->*k.pool;
        // Stops the test on a wrong size, since slot 999 is indexed directly further down.
        ASSERT_EQ(pool.size(), static_cast<std::size_t>(k.size)) << k.name;
        for (auto* o : pool) EXPECT_FALSE(o->activeSelf());
        total += pool.size();
    }
    EXPECT_EQ(total, 1701u);
    EXPECT_EQ(p.om->bossBulletB[999]->name(), "BossBulletB#999");
    EXPECT_EQ(p.om->targetPool, nullptr);
}

TEST(ObjectManager, HandsOutTheLowestFreeSlotWhoeverFreedIt) {
    Pools p;
    std::vector<engine::GameObject*> got;
    for (int i = 0; i < 10; ++i) got.push_back(p.om->MakeObj("Astroid1"));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p.slotOf(got[static_cast<std::size_t>(i)]), i);
    EXPECT_TRUE(got[0]->activeSelf());
    // Slot 7 is freed before slot 3, yet 3 must come back first: the order of freeing doesn't
    // count, only the slot number.
    got[7]->setActive(false);
    got[3]->setActive(false);
    EXPECT_EQ(p.slotOf(p.om->MakeObj("Astroid1")), 3);
    EXPECT_EQ(p.slotOf(p.om->MakeObj("Astroid1")), 7);
    EXPECT_EQ(p.om->MakeObj("Astroid1"), nullptr);  // exhausted: nothing is taken back
    // Switched on by someone else: not free any more.
    p.om->astroid2[0]->setActive(true);
    // Slot 0 was activated directly, without MakeObj, so the pool has to go by the object's active
    // state and not just by its own handouts.
    EXPECT_EQ(p.slotOf(p.om->MakeObj("Astroid2")), 1);
}

TEST(ObjectManager, HandsOutTheLowestFreeSlotAcrossTheWordsOfABigPool) {
    Pools p;
    std::vector<engine::GameObject*> all;
    for (int i = 0; i < 1000; ++i) all.push_back(p.om->MakeObj("BossBulletB"));
    // Running the pool dry first matters: a search that has reached the end must still find slots
    // freed behind it.
    ASSERT_EQ(p.om->MakeObj("BossBulletB"), nullptr);
    // Freed out of order, in words far apart, after the pool ran dry.
    for (int slot : {999, 70, 5}) all[static_cast<std::size_t>(slot)]->setActive(false);
    // The free slots are now 5, 70 and 999. Taking 5 and freeing 640 leaves 70 as the lowest;
    // taking that and freeing 1 leaves 1, 640 and 999, handed out in that order. In words of 64
    // slots, these lie in words 0, 1, 10 and 15.
    EXPECT_EQ(p.slotOf(p.om->MakeObj("BossBulletB")), 5);
    all[640]->setActive(false);
    EXPECT_EQ(p.slotOf(p.om->MakeObj("BossBulletB")), 70);
    all[1]->setActive(false);  // before everything handed out since
    for (int slot : {1, 640, 999}) EXPECT_EQ(p.slotOf(p.om->MakeObj("BossBulletB")), slot);
    EXPECT_EQ(p.om->MakeObj("BossBulletB"), nullptr);
}

TEST(ObjectManager, ExhaustionYieldsNothing) {
    struct Case {
        const char* kind;
        int size;
    };
    // The sizes include pools of a single object, where the first handout already empties the
    // pool, and the largest one.
    for (const Case& c :
         {Case{"Enemy4", 1}, Case{"Enemy14", 1}, Case{"PlayerBulletA", 200}, Case{"BossBulletB", 1000}}) {
        Pools p;
        for (int i = 0; i < c.size; ++i) ASSERT_NE(p.om->MakeObj(c.kind), nullptr) << c.kind << " " << i;
        EXPECT_EQ(p.om->MakeObj(c.kind), nullptr) << c.kind;
    }
}

TEST(ObjectManager, UnknownKindsYieldNothingAndAreLogged) {
    Pools p;
    auto* coin = p.om->MakeObj("ItemCoin");
    ASSERT_NE(coin, nullptr);
    const auto* before = p.om->targetPool;
    // Near misses of real names: wrong case, another spelling, empty, a number out of range and a
    // trailing blank. Names must match exactly.
    for (const char* name : {"itemcoin", "Asteroid0", "", "Enemy18", "ItemCoin "}) {
        p.lines.clear();
        EXPECT_EQ(p.om->MakeObj(name), nullptr) << name;
        EXPECT_EQ(p.om->GetPool(name), nullptr) << name;
        // MakeObj and GetPool each log one line. The size is asserted because the next check
        // indexes the first line.
        ASSERT_EQ(p.lines.size(), 2u) << name;
        EXPECT_EQ(p.lines[0], "ObjectManager: unknown kind \"" + std::string(name) + "\"");
        // A failed lookup must not disturb the pool remembered from the last good one.
        EXPECT_EQ(p.om->targetPool, before);
    }
}

TEST(ObjectManager, KindsLookedUpOnceServeLikeTheirNames) {
    Pools p;
    for (int i = 0; i < ObjectManager::kKindCount; ++i) {
        const auto& k = ObjectManager::kKinds[static_cast<std::size_t>(i)];
        const ObjectManager::KindId id = ObjectManager::kindOf(k.name);
        // An id is the kind's position in the table, so reordering the table changes the ids.
        ASSERT_EQ(id.index, i) << k.name;
        engine::GameObject* o = p.om->MakeObj(id);
        ASSERT_NE(o, nullptr) << k.name;
        EXPECT_EQ(o->name(), std::string(k.name) + "#0");
        // Handing out by id must update targetPool just as a lookup by name does.
        EXPECT_EQ(p.om->targetPool, &(p.om->*k.pool));
    }
    // Same length, first and last letters as a kind: the same probe, and still no kind.
    for (const char* name : {"Axxxxxx0", "EnemyX7", "E0", "ItemBlueLasar", "PlayerBullerA"})
        EXPECT_FALSE(ObjectManager::kindOf(name)) << name;
    p.lines.clear();
    // A default id stands for no kind. It yields null and its own message, different from the one
    // for an unknown name.
    EXPECT_EQ(p.om->MakeObj(ObjectManager::KindId{}), nullptr);
    EXPECT_EQ(p.lines, std::vector<std::string>{"ObjectManager: no kind given"});
}

TEST(ObjectManager, GetPoolIsTheLiveArray) {
    Pools p;
    auto* first = p.om->MakeObj("EnemyBulletA");
    p.om->MakeObj("EnemyBulletA");
    const auto* pool = p.om->GetPool("EnemyBulletA");
    // Comparing addresses shows that the caller gets the manager's own array and not a copy.
    // Switching off a member reached through it therefore frees that slot, and the next handout
    // returns the first bullet again.
    ASSERT_EQ(pool, &p.om->enemyBulletA);
    EXPECT_EQ(p.om->targetPool, &p.om->enemyBulletA);
    (*pool)[0]->setActive(false);  // what the bomb does
    EXPECT_EQ(p.om->MakeObj("EnemyBulletA"), first);
}

TEST(ObjectManager, BulletClearRefillsTheBulletPoolsWithIdleCopies) {
    Pools p;
    auto* flying = p.om->MakeObj("PlayerBulletA");
    p.om->MakeObj("PlayerBulletA");
    p.om->MakeObj("BossBulletB");
    auto* enemy = p.om->MakeObj("Enemy0");
    // Replaces the contents of the five bullet pools with new idle copies. Copies in flight stay
    // active in the world but no longer belong to a pool.
    p.om->BulletClearDo();
    EXPECT_EQ(p.lines.back(), "Bullet Clear DO!!!!");
    for (const char* kind : {"EnemyBulletA", "EnemyBulletB", "PlayerBulletA", "BossBulletA", "BossBulletB"})
        for (auto* o : *p.om->GetPool(kind)) EXPECT_FALSE(o->activeSelf()) << kind;
    EXPECT_TRUE(flying->activeSelf());  // the old copy flies on, outside any pool
    auto* next = p.om->MakeObj("PlayerBulletA");
    EXPECT_EQ(p.slotOf(next), 0);
    EXPECT_NE(next, flying);
    // Slot 0 now belongs to the new copy. If switching off the old one still freed its former
    // slot, the next handout would be 0 instead of 1.
    flying->setActive(false);  // a detached copy frees nothing
    EXPECT_EQ(p.slotOf(p.om->MakeObj("PlayerBulletA")), 1);
    EXPECT_TRUE(enemy->activeSelf());  // other pools are untouched
    EXPECT_EQ(p.slotOf(p.om->MakeObj("Enemy0")), 1);
}

TEST(ObjectManager, MissingTemplatesLeaveEmptyPools) {
    Pools p(false);
    EXPECT_EQ(p.om->MakeObj("Enemy0"), nullptr);
    // A known kind without a template still has a pool, only an empty one; a null pool is kept for
    // unknown names.
    EXPECT_TRUE(p.om->GetPool("Enemy0")->empty());
    EXPECT_EQ(std::count_if(p.lines.begin(), p.lines.end(),
                            [](const std::string& l) { return l.find("has no template") != std::string::npos; }),
              33);
}

TEST(ObjectManager, SceneUnloadWithActiveCopiesIsSafe) {
    auto p = std::make_unique<Pools>();
    for (int i = 0; i < 5; ++i) p->om->MakeObj("BossBulletA");
    p->world.registerScene("Empty", [](engine::World&) {});
    // The scene changes while five copies are active and the rest idle. An object count of zero
    // shows that the manager and both sorts of copies went with it.
    EXPECT_TRUE(p->world.loadSceneNow("Empty"));
    EXPECT_EQ(p->world.objectCount(), 0u);
}

}  // namespace
