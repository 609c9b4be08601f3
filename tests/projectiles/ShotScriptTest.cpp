// The player's bullet against each tag: damage, the spark, kills with their drops, the
// double-kill guard, and the stage boss ending the stage.

#include <gtest/gtest.h>

#include <set>

#include "player/CombatFixture.h"

using namespace combat_test;

namespace {

// Each test builds a ShotWorld, takes a player bullet from the pool and hands it with a target
// straight to CombatWorld::touch, so no frames are stepped between a hit and its checks. Results
// are read back from active flags, hp, the kill count in data, bossStat and the number of pooled
// items left active. Where a drop depends on chance, the world's random generator is reseeded just
// before the kill, which makes each seed's outcome repeatable.
constexpr const char* kItemKinds[] = {"ItemCoin",      "ItemPower",    "ItemBoom",
                                      "ItemBlueLaser", "ItemRedLaser", "ItemShield"};

// The CombatWorld base is built before the ship member, so makeShip() runs on a finished world,
// and every bullet made later can point at a ship that exists.
struct ShotWorld : CombatWorld {
    PlayerScript& ship = makeShip();

    // The pool needs a free PlayerBulletA at this point, because MakeObj gives null once a kind
    // runs out. The links to the pools and the ship are set here by hand before the bullet meets
    // anything.
    ShotScript& bullet(engine::Vec3 at = {1, 1, 0}) {
        engine::GameObject* b = pools->MakeObj("PlayerBulletA");
        b->transform().setPosition(at);
        auto* shot = b->getComponent<ShotScript>();
        shot->objectManager = pools;
        shot->player = &ship.gameObject();
        return *shot;
    }
    EnemyScript& target(const std::string& tag, float hp, float coin = 100) { return enemyShip(tag, hp, coin); }
    AsteroidScript& rock() { return asteroid(); }
    // Counts items that are active now, not drops per kill, so two kills in one world add up.
    int drops() {
        int n = 0;
        for (const char* kind : kItemKinds) n += activeCount(kind);
        return n;
    }
};

}  // namespace

TEST(PlayerBullet, TagsItReactsTo) {
    struct Case {
        const char* tag;
        bool bulletUsed;
    };
    const Case cases[] = {{"Center", true}, {"Station", true},    {"BorderBullet", true},
                          {"Item", false},  {"EnemyShot", false}, {"Player", false}};
    for (const Case& c : cases) {
        // A new world for each tag keeps one contact's drops out of the next row's count.
        ShotWorld w;
        ShotScript& shot = w.bullet();
        CombatWorld::touch(shot, w.spawn(tagged(c.tag)));
        EXPECT_EQ(!shot.gameObject().activeSelf(), c.bulletUsed) << c.tag;
        EXPECT_EQ(w.drops(), 0) << c.tag;
    }
}

TEST(PlayerBullet, DamagesAndKillsShipsByTag) {
    struct Case {
        const char* tag;
        float hp;
        bool killed;
        int drops;
        int bossStat;
    };
    // A bullet takes 5 hp, so 5 falls to 0 and kills, while 10 falls to 5 and the ship lives. Only
    // the Boss1 kill moves bossStat to 2 and gives two drops; at 500 hp the same tag is left with
    // 495 and changes nothing else.
    const Case cases[] = {
        {"Enemy", 5, true, 1, 0}, {"Enemy", 10, false, 0, 0},  {"Boss", 5, true, 1, 0},
        {"Boss1", 5, true, 2, 2}, {"Boss1", 500, false, 0, 0},
    };
    for (const Case& c : cases) {
        ShotWorld w;
        EnemyScript& e = w.target(c.tag, c.hp, 250);
        ShotScript& shot = w.bullet();
        CombatWorld::touch(shot, e.gameObject());
        EXPECT_FALSE(shot.gameObject().activeSelf()) << c.tag;
        EXPECT_FLOAT_EQ(e.hp, c.hp - 5) << c.tag;
        EXPECT_EQ(!e.gameObject().activeSelf(), c.killed) << c.tag << " " << c.hp;
        EXPECT_EQ(w.drops(), c.drops) << c.tag << " " << c.hp;
        EXPECT_EQ(w.data->hitEnemyNum, c.killed ? 1 : 0) << c.tag;
        EXPECT_EQ(w.gm->bossStat, c.bossStat) << c.tag;
        // An ordinary kill leaves the guard down. It goes up when a hit lands on a ship that is
        // already inactive.
        EXPECT_FALSE(e.flagDestroy) << c.tag;
    }
}

TEST(PlayerBullet, BossDropsNeverACoinAndTheStageBossDropsACoinAndAnItem) {
    // The item is drawn at random, so the rule is tried on thirty different draws.
    for (int seed = 0; seed < 30; ++seed) {
        ShotWorld w;
        w.world.random().reseed(static_cast<std::uint64_t>(seed));
        EnemyScript& boss = w.target("Boss", 5);
        CombatWorld::touch(w.bullet(), boss.gameObject());
        // This has to be checked before the stage boss dies, since both kills share a world and
        // its coin would be counted here.
        EXPECT_EQ(w.activeCount("ItemCoin"), 0);
        EXPECT_EQ(w.drops(), 1);

        EnemyScript& stageBoss = w.target("Boss1", 5, 1000);
        // The bullet sits at x = 2 instead of the default 1, so the coin's position can be checked
        // against a value of this hit's own.
        CombatWorld::touch(w.bullet({2, 0, 0}), stageBoss.gameObject());
        const auto coins = w.active("ItemCoin");
        ASSERT_EQ(coins.size(), 1u);
        EXPECT_FLOAT_EQ(coins[0]->getComponent<CoinScript>()->coinSize, 1000.0f);
        // The coin may be scattered by up to 0.1 on x; the extra 1e-6 absorbs float rounding at
        // the edge.
        EXPECT_LE(std::abs(coins[0]->transform().position().x - 2), 0.1f + 1e-6f);
        // One item from the first boss, plus the coin and the item from the stage boss.
        EXPECT_EQ(w.drops(), 3);
    }
}

TEST(PlayerBullet, AnEnemyKillDropsACoinOfItsWorthHalfTheTime) {
    int coinsWithWorth = 0, other = 0, keptCoins = 0;
    std::set<std::string> kinds;
    // With even odds about 100 of the 200 kills land on each side, with a spread of about 7, so
    // the limit of 70 leaves wide room. The seeds are fixed, so the counts repeat from run to run.
    for (int seed = 0; seed < 200; ++seed) {
        ShotWorld w;
        w.world.random().reseed(static_cast<std::uint64_t>(seed));
        // The worth 321 differs from the 100 a pooled coin already has, which is how the checks
        // below tell a value coin from a randomly drawn one.
        EnemyScript& e = w.target("Enemy", 5, 321);
        CombatWorld::touch(w.bullet(), e.gameObject());
        ASSERT_EQ(w.drops(), 1);
        for (const char* kind : kItemKinds)
            if (w.activeCount(kind) > 0) kinds.insert(kind);
        const auto coins = w.active("ItemCoin");
        if (!coins.empty() && coins[0]->getComponent<CoinScript>()->coinSize == 321.0f) ++coinsWithWorth;
        else ++other;
        if (!coins.empty() && coins[0]->getComponent<CoinScript>()->coinSize == 100.0f) ++keptCoins;
    }
    // Half are value coins; the other half is spread over all six kinds, and a coin among
    // them keeps the worth it had (100 here).
    EXPECT_GT(coinsWithWorth, 70);
    EXPECT_GT(other, 70);
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_GT(keptCoins, 0) << "the random half can be a coin too";
}

TEST(PlayerBullet, ABossKillWithItsItemPoolEmptyStillDrawsTheItemsPlace) {
    ShotWorld w;
    // Starting at 1 skips ItemCoin, the first entry of the list. Each MakeObj leaves its object in
    // use, so the loop ends when that kind has none left and returns null.
    for (int i = 1; i < 6; ++i)
        while (w.pools->MakeObj(kItemKinds[i])) {}
    // Reseeding comes after the pools are emptied, so the sequence starts at the kill itself.
    w.world.random().reseed(5);
    EnemyScript& boss = w.target("Boss", 5);
    CombatWorld::touch(w.bullet(), boss.gameObject());
    EXPECT_FALSE(boss.gameObject().activeSelf()) << "the kill goes on without its drop";
    EXPECT_EQ(w.data->hitEnemyNum, 1);
    // The next number serves as a fingerprint of how many draws the kill used. One draw more or
    // less would shift the sequence, and over a range this wide a chance match is very unlikely.
    const int next = w.world.random().range(0, 1 << 30);

    // The same draws without the pools: the item, then its offset.
    ShotWorld reference;
    reference.world.random().reseed(5);
    reference.world.random().range(1, 5);
    reference.world.random().range(-0.5f, 0.5f);
    reference.world.random().range(-0.5f, 0.5f);
    EXPECT_EQ(next, reference.world.random().range(0, 1 << 30));
}

TEST(PlayerBullet, TheDestroyGuardLetsOnlyTheFirstLethalHitKill) {
    ShotWorld w;
    EnemyScript& e = w.target("Enemy", 5);
    ShotScript& first = w.bullet();
    // Both bullets are taken before the first touch, because a used bullet goes inactive and the
    // pool could hand the same object out again.
    ShotScript& second = w.bullet();
    CombatWorld::touch(first, e.gameObject());
    CombatWorld::touch(second, e.gameObject());  // same physics step: the ship is already gone
    EXPECT_FALSE(second.gameObject().activeSelf()) << "the second bullet is used up too";
    EXPECT_EQ(w.data->hitEnemyNum, 1);
    EXPECT_EQ(w.drops(), 1);
    EXPECT_TRUE(e.flagDestroy) << "left set by the hit on the inactive ship";

    // The pool hands the ship out again: its next lethal hit only clears the guard.
    e.gameObject().setActive(true);
    // Only the active flag and hp are renewed; flagDestroy stays set, so the next hit meets the
    // guard.
    e.hp = 5;
    CombatWorld::touch(w.bullet(), e.gameObject());
    EXPECT_TRUE(e.gameObject().activeSelf());
    EXPECT_FALSE(e.flagDestroy);
    // No hp is given back here: with the guard cleared by the previous hit, this one kills and
    // brings the count to 2.
    CombatWorld::touch(w.bullet(), e.gameObject());
    EXPECT_FALSE(e.gameObject().activeSelf());
    EXPECT_EQ(w.data->hitEnemyNum, 2);
}

TEST(PlayerBullet, WithTheShipDownBulletsPassTheStageBossAndTheStation) {
    ShotWorld w;
    EnemyScript& boss = w.target("Boss1", 5);
    EnemyScript& enemy = w.target("Enemy", 5);
    AsteroidScript& rock = w.rock();
    engine::GameObject& station = w.spawn(tagged("Station"));
    // This bullet meets the boss, the station and then the rock. The rock comes last because that
    // hit counts, while the first two must leave the bullet active.
    ShotScript& shot = w.bullet();
    ShotScript& other = w.bullet();
    w.ship.gameObject().setActive(false);
    CombatWorld::touch(shot, boss.gameObject());
    CombatWorld::touch(shot, station);
    EXPECT_TRUE(shot.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(boss.hp, 5.0f);
    CombatWorld::touch(other, enemy.gameObject());
    EXPECT_FALSE(enemy.gameObject().activeSelf()) << "ordinary ships are still hit";
    CombatWorld::touch(shot, rock.gameObject());
    EXPECT_EQ(rock.hp, 5) << "and so are asteroids";
}

TEST(PlayerBullet, TwoBulletsBreakAnAsteroid) {
    ShotWorld w;
    AsteroidScript& a = w.rock();
    CombatWorld::touch(w.bullet(), a.gameObject());
    EXPECT_TRUE(a.gameObject().activeSelf());
    // One bullet leaves 5 hp, which the next one takes away.
    EXPECT_EQ(a.hp, 5);
    CombatWorld::touch(w.bullet(), a.gameObject());
    EXPECT_FALSE(a.gameObject().activeSelf());
    const auto coins = w.active("ItemCoin");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_FLOAT_EQ(coins[0]->getComponent<CoinScript>()->coinSize, 100.0f);
    EXPECT_EQ(w.data->hitEnemyNum, 1);

    // A third bullet of the same physics step finds the rock gone: nothing more drops.
    CombatWorld::touch(w.bullet(), a.gameObject());
    EXPECT_EQ(w.activeCount("ItemCoin"), 1);
    EXPECT_EQ(w.data->hitEnemyNum, 1);
}
