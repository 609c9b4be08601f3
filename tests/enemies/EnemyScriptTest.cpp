// Enemy ships: activation by type, volleys, the beam ship's timing, the bomber's run,
// destruction with its drop, and the boss's death ending the stage.

#include <gtest/gtest.h>

#include <cmath>

#include "player/CombatFixture.h"

using namespace combat_test;
using engine::Vec2;
using engine::Vec3;

namespace {

// Puts one enemy ship at a time into a combat world and checks what it does to the pools, the
// player, the stage and the kill count. A test calls enemy() for a built and wired ship, sets the
// fields it cares about, then steps frames or calls a hit, a touch or a leave directly. Bullets
// and drops are read back from the pools the ship draws on, so cases that must start clean build
// their own world. Lives are imitated by switching the ship's object off and on, which is how a
// pooled ship ends and restarts.
struct EnemyWorld : CombatWorld {
    PlayerScript& ship = makeShip({-5, 0, 0});
    engine::GameObject* beam = nullptr;
    engine::GameObject* bombEffect = nullptr;
    EnemyWorld() {
        ship.isStageFinish = true;  // holds its fire: these ships are not under attack
        world.build([&] {
            bombEffect = &world.createObject("BombEffect");
            bombEffect->setActive(false);
        });
    }

    /// An enemy ship of `type` from the game's own template, wired as the spawner wires it. A
    /// type the game has no ship of rides on the first fighter's template.
    EnemyScript& enemy(int type, Vec3 at = {6, 0, 0}) {
        // The pool kind whose template carries each type.
        static constexpr const char* kKindOfType[] = {"Enemy0", "Enemy1",  "Enemy2",  "Enemy3", "Enemy4",
                                                      "Enemy5", "Enemy16", "Enemy15", "Enemy17"};
        // The limit comes from the table's own size, so a new kind only has to be appended in type
        // order. Type 9 lies past the nine entries and falls back to index 0, Enemy0.
        const bool known = type >= 0 && type < static_cast<int>(std::size(kKindOfType));
        const engine::Template& tmpl = *pools->prefabOf(kKindOfType[known ? type : 0]);
        EnemyScript* e = nullptr;
        world.build([&] {
            e = world.instantiate(tmpl, at).getComponent<EnemyScript>();
            // The type is set inside the build step because the starting values depend on it: type
            // 9 on Enemy0's template must come out with 5 hit points, not the first fighter's 10.
            e->type = type;
        });
        // This follows the ship made last, so a second call in the same world points the beam at
        // the new ship.
        beam = e->laserAttack;
        // The links must be in place before a frame runs: aimed shots need the player, volleys and
        // drops the pools, and the stage boss's death the manager.
        e->player = &ship.gameObject();
        e->objectManager = pools;
        e->manager = gm;
        e->boomEffect = bombEffect;
        return *e;
    }
};

}  // namespace

TEST(EnemyActivation, StartingValuesByType) {
    struct Case {
        int type;
        float hp, hpAll, speed, coin;
    };
    // -1 marks a value the type leaves alone (the constructor's 5, 0, 3, 0).
    const Case cases[] = {{0, 10, -1, 1.5f, 100}, {1, 20, -1, 4, 100},  {2, 30, -1, 5, 100}, {3, 80, 80, 1.2f, 200},
                          {4, 150, 150, 1, 500},  {5, -1, -1, 1, 1000}, {6, 80, -1, 1, 250}, {7, 40, -1, 8, 150},
                          {8, 40, -1, 3, 300},    {9, -1, -1, -1, -1}};
    // Each type gets a new world, so nothing one ship leaves behind can reach the next. Type 5,
    // for example, expects hit points of 5 because its row holds -1 there.
    for (const Case& c : cases) {
        EnemyWorld w;
        EnemyScript& e = w.enemy(c.type);
        // Every life starts from the type's values, whatever the last one left.
        for (int life = 0; life < 2; ++life) {
            EXPECT_FLOAT_EQ(e.hp, c.hp < 0 ? 5.0f : c.hp) << c.type;
            EXPECT_FLOAT_EQ(e.hpAll, c.hpAll < 0 ? 0.0f : c.hpAll) << c.type;
            EXPECT_FLOAT_EQ(e.speed, c.speed < 0 ? 3.0f : c.speed) << c.type;
            EXPECT_FLOAT_EQ(e.coin, c.coin < 0 ? 0.0f : c.coin) << c.type;
            // Only values the type sets itself are spoiled before the second life. Spoiling type
            // 9's hit points would leave them at 1, since its activation does not put the 5 back.
            if (c.hp >= 0) e.hp = 1;
            if (c.speed >= 0) e.speed = 0;
            e.gameObject().setActive(false);
            e.gameObject().setActive(true);
        }
        ASSERT_EQ(e.itemObjs2.size(), 6u);
        EXPECT_EQ(e.itemObjs2[0], "ItemCoin");
        EXPECT_EQ(e.itemObjs2[5], "ItemShield");
    }
}

TEST(EnemyActivation, TheBeamShipResetsItsBeamButNoTypeResetsItsVolleyTimer) {
    EnemyWorld w;
    EnemyScript& e = w.enemy(6);
    EXPECT_FALSE(w.beam->activeSelf());
    e.laserToggle = true;
    e.laserYellowDelay = 0.5f;
    // A volley timer stopped partway carries over into the next life, so 2.5 has to come back as
    // 2.5 while the beam's own timer and toggle are cleared.
    e.time = 2.5f;
    e.gameObject().setActive(false);
    e.gameObject().setActive(true);
    EXPECT_FALSE(e.laserToggle);
    EXPECT_FLOAT_EQ(e.laserYellowDelay, 0.0f);
    EXPECT_FLOAT_EQ(e.time, 2.5f);
}

TEST(EnemyVolley, BulletsAndImpulsesByType) {
    struct Shot {
        const char* kind;
        Vec2 offset;  // from the ship
        Vec2 impulse;  // (0, 0): aimed at the player with `aimed` magnitude
        float aimed;
    };
    struct Case {
        int type;
        std::vector<Shot> shots;
    };
    // Scales the side shots of type 3 to a magnitude of 10: (-9.5, 2) is about 9.71 long, so k is
    // about 1.03 and the impulse about (-9.79, 2.06). Type 4 uses the same direction unscaled, so
    // its side shots are slightly weaker than its middle one.
    const float k = 10.0f / std::sqrt(9.5f * 9.5f + 4.0f);
    const Case cases[] = {
        {0, {{"EnemyBulletA", {0, 0}, {-10, 0}, 0}}},
        {1, {{"EnemyBulletB", {-0.2f, -0.2f}, {}, 8}}},
        {2,
         {{"EnemyBulletA", {-0.7f, 0.2f}, {-13, 0}, 0},
          {"EnemyBulletA", {-0.7f, -0.2f}, {-13, 0}, 0},
          {"EnemyBulletB", {0, 0}, {}, 8}}},
        {3,
         {{"BossBulletA", {-0.7f, 0.1f}, {-10, 0}, 0},
          {"BossBulletA", {-0.7f, 0.1f}, {-9.5f * k, 2 * k}, 0},
          {"BossBulletA", {-0.7f, 0.1f}, {-9.5f * k, -2 * k}, 0}}},
        {4,
         {{"BossBulletA", {-0.7f, 0.1f}, {-10, 0}, 0},
          {"BossBulletA", {-0.7f, 0.1f}, {-9.5f, 2}, 0},
          {"BossBulletA", {-0.7f, 0.1f}, {-9.5f, -2}, 0}}},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        // Bullets back from an earlier flight, still moving: each volley starts from rest.
        for (const char* kind : {"EnemyBulletA", "EnemyBulletB", "BossBulletA"}) {
            std::vector<engine::GameObject*> used;
            // All three are taken before any is returned, which gives three different bullets.
            // Three is the most of one kind that a volley in the table needs.
            for (int i = 0; i < 3; ++i) used.push_back(w.pools->MakeObj(kind));
            for (engine::GameObject* b : used) {
                b->getComponent<engine::Rigidbody>()->setVelocity({3, -4});
                b->setActive(false);
            }
        }
        // The ship sits one unit above the player, so an aimed shot must have a vertical part too.
        EnemyScript& e = w.enemy(c.type, {6, 1, 0});
        // The expected muzzle points below are plain sums of position and offset, with no rotation
        // applied, so the ship is levelled first.
        e.transform().setRotation(0);
        // One frame of 0.02 takes the timer 0.01 past the delay, enough for exactly one volley.
        // The final check wants exactly 0, so that extra 0.01 is dropped and not carried into the
        // next volley.
        e.time = e.enemyShotDelay - 0.01f;
        w.world.frame(0.02f);
        std::map<std::string, int> used;
        for (const Shot& s : c.shots) {
            const auto bullets = w.active(s.kind);
            // Counts shots per kind, so the n-th shot of a kind in the table is compared with the
            // n-th active bullet of that kind. The rows must therefore keep the firing order: type
            // 2 reads EnemyBulletA 0 and 1, then EnemyBulletB 0.
            const int i = used[s.kind]++;
            ASSERT_LT(i, static_cast<int>(bullets.size())) << c.type << " " << s.kind;
            engine::GameObject& b = *bullets[static_cast<std::size_t>(i)];
            // Where the ship fired from (the heavy ship bobs before its volley).
            const Vec3 from = e.transform().position();
            const Vec3 at{from.x + s.offset.x, from.y + s.offset.y, 0};
            EXPECT_NEAR(b.transform().position().x, at.x, 1e-4f) << c.type;
            EXPECT_NEAR(b.transform().position().y, at.y, 1e-4f) << c.type;
            Vec2 impulse = s.impulse;
            if (s.aimed > 0) {
                // The aim runs from the muzzle, not from the ship's centre. For type 1 at (6, 1)
                // the muzzle is (5.8, 0.8), the way to the player (-10.8, -0.8), and the impulse
                // of 8 about (-7.98, -0.59).
                const Vec2 d = (w.ship.transform().position() - at).xy();
                impulse = d * (s.aimed / d.length());
            }
            const Vec2 v = b.getComponent<engine::Rigidbody>()->velocity();
            EXPECT_NEAR(v.x, impulse.x / kBulletMass, 1e-3f) << c.type << " " << s.kind << " " << i;
            EXPECT_NEAR(v.y, impulse.y / kBulletMass, 1e-3f) << c.type << " " << s.kind << " " << i;
        }
        EXPECT_FLOAT_EQ(e.time, 0.0f);
    }
}

TEST(EnemyVolley, OnlyTypesZeroToFiveCountTowardsAVolley) {
    for (int type : {5, 6, 7, 8}) {
        EnemyWorld w;
        EnemyScript& e = w.enemy(type, {6, 0, 0});
        // Two frames of 0.02 would bring a running timer to 3.03. A timer that does not run stays
        // at exactly 2.99, and the boss's drops below 1 because it has restarted.
        e.time = 2.99f;
        w.run(2, 0.02f);
        if (type == 5) EXPECT_LT(e.time, 1.0f) << "the boss's timer runs and resets";
        else EXPECT_FLOAT_EQ(e.time, 2.99f) << type;
        for (const char* kind : {"EnemyBulletA", "EnemyBulletB", "BossBulletA"})
            EXPECT_EQ(w.activeCount(kind), 0) << type;
    }
}

TEST(EnemyBeam, OffForOnePointFourThenOnForPointSevenOnlyLeftOfEight) {
    EnemyWorld w;
    EnemyScript& e = w.enemy(6, {8.5f, 0, 0});
    w.run(200, 0.01f);
    EXPECT_FLOAT_EQ(e.laserYellowDelay, 0.0f) << "right of x = 8 the timer stands";
    e.transform().setPosition({8, 0, 0});
    // Each phase is timed from the frame that switched the beam. Eleven frames make 1.375, still
    // off, and the twelfth makes 1.5, past 1.4, so it turns on; five more make 0.625 and the sixth
    // 0.75, past 0.7, so it turns off. Steps of 1/8 are exact in binary, so no rounding can shift
    // a switch.
    const struct {
        int frames;  // of 1/8 s
        bool on;
    } steps[] = {{11, false}, {1, true}, {5, true}, {1, false}, {11, false}, {1, true}};
    for (const auto& s : steps) {
        w.run(s.frames, 0.125f);
        EXPECT_EQ(w.beam->activeSelf(), s.on) << w.world.time().time();
    }
}

TEST(EnemyBomber, DetonatesAtMinusThreeAndTakesTheShip) {
    EnemyWorld w;
    w.ship.Unbeatable();  // vulnerable
    EnemyScript& e = w.enemy(8, {-2.99f, 0, 0});
    w.world.frame(0.02f);
    EXPECT_TRUE(e.gameObject().activeSelf());
    // The limit itself counts: at -2.99 the bomber was still flying, at exactly -3 it goes off.
    e.transform().setPosition({-3, 0, 0});
    w.world.frame(0.02f);
    EXPECT_FALSE(e.gameObject().activeSelf());
    EXPECT_TRUE(w.bombEffect->activeSelf());
    EXPECT_TRUE(w.shake->CameraShaking);
    EXPECT_FLOAT_EQ(w.shake->shakes, 0.05f);
    EXPECT_FALSE(w.ship.gameObject().activeSelf());
    EXPECT_EQ(w.ship.life, 2);
    EXPECT_EQ(w.data->hitEnemyNum, 0) << "a detonation is no kill";
    w.run(50, 0.02f);
    EXPECT_FALSE(w.bombEffect->activeSelf()) << "the effect hides a second later";

    // While another bomb's effect shows, a bomber flies on.
    EnemyWorld w2;
    // The world has one bomb effect object. While it shows, even a bomber at -4, well past the
    // limit, does not detonate.
    w2.bombEffect->setActive(true);
    EnemyScript& e2 = w2.enemy(8, {-4, 0, 0});
    w2.world.frame(0.02f);
    EXPECT_TRUE(e2.gameObject().activeSelf());
}

TEST(EnemyOnHit, DestroyedAtZeroWithOneDropAtItsPosition) {
    int coins = 0, items = 0;
    for (int round = 0; round < 40; ++round) {
        EnemyWorld w;
        // Seeding with the round number gives each round its own drop and every run the same 40
        // drops, so the minimum counts at the end cannot fail by chance.
        w.world.random().reseed(static_cast<std::uint64_t>(round));
        EnemyScript& e = w.enemy(0, {3, 2, 0});
        e.OnHit(5);
        ASSERT_TRUE(e.gameObject().activeSelf()) << "5 of 10 left";
        // The tilt is there so that the check after the second hit shows that destruction levels
        // the ship before the pool reuses it.
        e.transform().setRotation(30);
        e.OnHit(5);
        ASSERT_FALSE(e.gameObject().activeSelf());
        EXPECT_EQ(e.transform().rotation(), 0.0f);
        EXPECT_EQ(w.data->hitEnemyNum, 1);
        int dropped = 0;
        for (const char* kind : {"ItemCoin", "ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser", "ItemShield"})
            for (engine::GameObject* d : w.active(kind)) {
                ++dropped;
                EXPECT_EQ(d->transform().position(), (Vec3{3, 2, 0}));
                if (std::string(kind) == "ItemCoin") {
                    ++coins;
                    // The coin is worth the ship's own coin value, 100 for type 0.
                    EXPECT_FLOAT_EQ(d->getComponent<CoinScript>()->coinSize, 100.0f);
                } else {
                    ++items;
                }
            }
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(w.gm->bossStat, 0);
    }
    EXPECT_GT(coins, 5);
    EXPECT_GT(items, 5);
}

TEST(EnemyOnHit, TheStageBossEndsTheStageAndABigBossSurvivesABomb) {
    EnemyWorld w;
    EnemyScript& boss = w.enemy(5, {4, 0, 0});
    // Activation leaves type 5's hit points alone, so the test sets them as the spawner would. The
    // first 300 leaves 200 and the second goes below zero.
    boss.hp = boss.hpAll = 500;
    boss.OnHit(300);
    EXPECT_TRUE(boss.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(boss.hp, 200.0f);
    boss.OnHit(300);
    EXPECT_FALSE(boss.gameObject().activeSelf());
    EXPECT_EQ(w.gm->bossStat, 2);

    EnemyWorld w2;
    EnemyScript& big = w2.enemy(4, {4, 0, 0});
    // Type 4 starts with 150 hit points, so a single hit of 300 destroys it.
    big.OnHit(300);
    EXPECT_FALSE(big.gameObject().activeSelf());
    EXPECT_EQ(w2.gm->bossStat, 0) << "only the stage boss ends the stage";
}

TEST(EnemyLeaving, BorderAndViewReturnTheShip) {
    EnemyWorld w;
    EnemyScript& e = w.enemy(0);
    CombatWorld::touch(e, w.spawn(tagged("PlayerShot")));
    EXPECT_TRUE(e.gameObject().activeSelf()) << "the other side handles other tags";
    CombatWorld::touch(e, w.spawn(tagged("BorderBullet")));
    EXPECT_FALSE(e.gameObject().activeSelf());
    // The border has already switched the ship off, so it is revived to test leaving the view as a
    // separate way out.
    e.gameObject().setActive(true);
    e.onLeaveView();
    EXPECT_FALSE(e.gameObject().activeSelf());
}

TEST(EnemyFlash, ShowsTheDamagedSpriteForATenth) {
    EnemyWorld w;
    EnemyScript& e = w.enemy(0);
    const engine::Sprite* normal = engine::Sprites::get(w.world, "enemy0");
    const engine::Sprite* hit = engine::Sprites::get(w.world, "enemy0_hit");
    // If both names gave the same sprite, the checks below would pass without any flash.
    ASSERT_NE(normal, hit);
    e.sprites = {normal, hit};
    e.EnemyDamageEffectOn();
    EXPECT_EQ(e.spriteRenderer->sprite, hit);
    // Six frames make 0.12 seconds, just past the tenth for which the damaged sprite shows.
    w.run(6, 0.02f);
    EXPECT_EQ(e.spriteRenderer->sprite, normal);
}
