// Asteroids: spin, destruction with its coin, and the border.

#include <gtest/gtest.h>

#include "player/CombatFixture.h"

using namespace combat_test;

namespace {
// Builds an asteroid with its renderer, collider and body in place before the script is added. The
// pools are linked after the build, so a test must not hit the asteroid before this function
// returns.
AsteroidScript& asteroid(CombatWorld& w, engine::Vec3 at) {
    AsteroidScript* a = nullptr;
    w.world.build([&] {
        engine::GameObject& o = w.world.createObject("Astroid0");
        o.setTag("Asteroid");
        o.transform().setPosition(at);
        o.addComponent<engine::SpriteRenderer>();
        o.addComponent<engine::BoxCollider>();
        o.addComponent<engine::Rigidbody>();
        a = &o.addComponent<AsteroidScript>();
    });
    a->objectManager = w.pools;
    return *a;
}
}  // namespace

// Hit points start at 10, so {5, 5} reaches exactly 0 and destroys, {9} leaves 1 and doesn't, and
// {500} shows that overshooting drops one coin as well.
TEST(Asteroid, DestroyedExactlyAtZeroWithACoinWorthAHundred) {
    struct Case {
        std::vector<int> hits;
        bool destroyed;
    };
    const Case cases[] = {{{5}, false}, {{5, 5}, true}, {{9}, false}, {{10}, true}, {{500}, true}};
    for (const Case& c : cases) {
        // A new world for each case, so coins and kill counts start from nothing.
        CombatWorld w;
        AsteroidScript& a = asteroid(w, {2, 1, 0});
        EXPECT_EQ(a.hp, 10);
        EXPECT_FLOAT_EQ(a.coin, 100.0f) << "activation sets 100 over the default of 50";
        // A turned asteroid makes the reset to 0 on destruction visible.
        a.transform().setRotation(45);
        for (int dmg : c.hits) a.OnHitAS(dmg);
        EXPECT_EQ(!a.gameObject().activeSelf(), c.destroyed);
        const auto coins = w.active("ItemCoin");
        // Asserted, since coins[0] is read below.
        ASSERT_EQ(coins.size(), c.destroyed ? 1u : 0u);
        EXPECT_EQ(w.data->hitEnemyNum, c.destroyed ? 1 : 0);
        if (!c.destroyed) continue;
        EXPECT_EQ(a.transform().rotation(), 0.0f);
        const engine::Vec3 p = coins[0]->transform().position();
        // The coin may land up to 0.1 from the asteroid on each axis; 1e-6 allows for float
        // rounding.
        EXPECT_LE(std::abs(p.x - 2), 0.1f + 1e-6f);
        EXPECT_LE(std::abs(p.y - 1), 0.1f + 1e-6f);
        EXPECT_FLOAT_EQ(coins[0]->getComponent<CoinScript>()->coinSize, 100.0f);
    }
}

TEST(Asteroid, SpinsAndLeavesAtTheBorderWithoutADrop) {
    CombatWorld w;
    AsteroidScript& a = asteroid(w, {2, 1, 0});
    w.run(10, 0.1f);
    EXPECT_NEAR(a.transform().rotation(), 30.0f, 1e-3f);
    // Leaving at the border takes another path than OnHitAS: the asteroid is switched off and
    // logged, but no coin appears.
    CombatWorld::touch(a, w.spawn(tagged("BorderBullet")));
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(w.loggedCount("Border!"), 1);
    EXPECT_EQ(w.activeCount("ItemCoin"), 0);
}
