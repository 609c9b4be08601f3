// The player's beams and shield against each tag, their drops and kill guard, the shield's
// seconds display and the alpha pulse of both.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/ui/Text.h"
#include "game/GameManagerProbe.h"
#include "player/CombatFixture.h"
#include "src/projectiles/BeamEffect.h"
#include "src/projectiles/ShieldEffect.h"

using namespace combat_test;

namespace {

// ItemShield is listed although the beam test expects no such drop, so that one would be counted
// and noticed.
constexpr const char* kItemKinds[] = {"ItemCoin",      "ItemPower",    "ItemBoom",
                                      "ItemBlueLaser", "ItemRedLaser", "ItemShield"};
// Fragments of a trace line that tell the two clips apart: the explosion for a kill, the shot
// sound for a bullet stopped by the shield.
constexpr std::string_view kBang = "\"clip\":\"explosion\"";
constexpr std::string_view kPing = "\"clip\":\"shoot\"";

// Adds the beams, the shield and their contacts to the combat world. Effects are counted rather
// than shown: their templates just bump a counter, so a test can read how many explosions or
// sparks were made.
struct BeamWorld : CombatWorld {
    int explosions = 0;
    int sparks = 0;
    engine::Text* seconds = nullptr;

    // The lambda holds the counter by reference and runs when a copy is made, so the counter must
    // outlive the template; the callers here pass members of this world object.
    engine::Template counted(const char* name, int& counter) {
        return {name, [&counter](engine::GameObject&) { ++counter; }};
    }

    BeamEffect& beam(const char* name = "LaserBlue") {
        BeamEffect* b = nullptr;
        world.build([&] {
            engine::GameObject& o = world.createObject(name);
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<engine::BoxCollider>();
            b = &o.addComponent<BeamEffect>();
            b->explosion = counted("Explosion", explosions);
            b->objectManager = pools;
        });
        world.frame(0.0f);  // the first frame fills the drop table
        return *b;
    }

    /// The shield, off, showing its seconds on the HUD's display (made before the shield, so
    /// that the world's teardown frees the display first, as a scene unload does).
    ShieldEffect& shield() {
        ShieldEffect* s = nullptr;
        seconds = parts.shieldSeconds;
        world.build([&] {
            engine::GameObject& o = world.createObject("Shield");
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<engine::BoxCollider>();
            s = &o.addComponent<ShieldEffect>();
            s->explosion = counted("Explosion", explosions);
            s->shotEffect = counted("Spark", sparks);
            s->manager = gm;
            s->Second = seconds;
            o.setActive(false);
            gm->shield = &o;
        });
        return *s;
    }

    /// Switches the shield on as its pick-up does.
    ShieldEffect& shieldOn() {
        ShieldEffect& s = shield();
        gm->InitShieldTime();
        return s;
    }

    EnemyScript& ship(const std::string& tag, float hp = 5, float coin = 100, engine::Vec3 at = {2, 1, 0}) {
        return enemyShip(tag, hp, coin, at);
    }
    AsteroidScript& rock(float coin = 50, engine::Vec3 at = {3, -1, 0}) {
        AsteroidScript& a = asteroid(at);
        a.coin = coin;
        return a;
    }
    /// The contact for `tag`: a ship or a rock with its behaviour where the tag has one.
    engine::GameObject& contact(const std::string& tag) {
        // Ships get 1000 hit points, so a ship gone after one touch was destroyed outright and not
        // worn down. Tags with no behaviour of their own get a bare tagged object.
        if (tag == "Asteroid") return rock().gameObject();
        if (tag == "Enemy" || tag == "Boss" || tag == "Boss1") return ship(tag, 1000).gameObject();
        return spawn(tagged(tag), {1, 0, 0});
    }
    int drops() {
        int n = 0;
        for (const char* kind : kItemKinds) n += activeCount(kind);
        return n;
    }
    void listen() {
        // Sound is on and the shot clip is set, so a zero in the sound counts means that no sound
        // was asked for, not that sound was off.
        recordTrace();
        sound->Shoot = engine::AudioClips::get(world, "shoot");
        data->flagSoundOn = true;
    }
};

}  // namespace

TEST(PlayerBeam, AgainstEachTag) {
    struct Case {
        const char* tag;
        bool destroyed;
        int drops;
    };
    // The beam destroys rocks, ships and the "Boss" tag, and leaves "Boss1" and "Station" alone,
    // the two contacts whose end clears the stage in the shield's table.
    const Case cases[] = {
        {"Asteroid", true, 1}, {"Enemy", true, 1},   {"Boss", true, 1},          {"Boss1", false, 0},
        {"Station", false, 0}, {"Center", false, 0}, {"EnemyShot", false, 0},    {"EnemyShotBoss", false, 0},
        {"Laser", false, 0},   {"Item", false, 0},   {"BorderBullet", false, 0},
    };
    for (const Case& c : cases) {
        BeamWorld w;
        w.listen();
        BeamEffect& beam = w.beam();
        engine::GameObject& target = w.contact(c.tag);
        CombatWorld::touch(beam, target);
        EXPECT_EQ(!target.activeSelf(), c.destroyed) << c.tag;
        EXPECT_EQ(w.drops(), c.drops) << c.tag;
        EXPECT_EQ(w.data->hitEnemyNum, c.destroyed ? 1 : 0) << c.tag;
        EXPECT_EQ(w.explosions, c.destroyed ? 1 : 0) << c.tag;
        EXPECT_EQ(w.traced("audio", kBang), c.destroyed ? 1 : 0) << c.tag;
        EXPECT_TRUE(beam.gameObject().activeSelf()) << c.tag << ": the beam is not used up";
        EXPECT_EQ(w.gm->bossStat, 0) << c.tag << ": no beam kill ends the stage";
        // The rock has no EnemyScript, so the pointer is null there and the hit point checks skip
        // it.
        if (auto* e = target.getComponent<EnemyScript>(); e && c.destroyed) {
            EXPECT_EQ(e->hp, 0.0f) << c.tag << ": a thousand hit points go at once";
            EXPECT_FALSE(e->flagDestroy) << c.tag;
        }
        if (auto* e = target.getComponent<EnemyScript>(); e && !c.destroyed) {
            EXPECT_EQ(e->hp, 1000.0f) << c.tag << ": untouched";
        }
    }
}

TEST(PlayerBeam, DropsCarryTheWorthOfWhatItDestroyedAndNeverAShield) {
    std::set<std::string> kinds;
    int coins = 0;
    for (int seed = 0; seed < 200; ++seed) {
        BeamWorld w;
        // Seeded before beam() runs its first frame, so whatever that frame and the kill draw
        // comes from this seed, and the 200 runs repeat exactly.
        w.world.random().reseed(static_cast<std::uint64_t>(seed));
        BeamEffect& beam = w.beam();
        CombatWorld::touch(beam, w.ship("Enemy", 5, 321, {2, 1, 0}).gameObject());
        ASSERT_EQ(w.drops(), 1);
        for (const char* kind : kItemKinds)
            for (engine::GameObject* drop : w.active(kind)) {
                kinds.insert(kind);
                coins += std::string_view{kind} == "ItemCoin";
                EXPECT_FLOAT_EQ(drop->getComponent<CoinScript>()->coinSize, 321.0f) << kind;
                // The drop may be scattered by up to 0.1 on each axis around the ship at (2, 1);
                // the extra 1e-6 covers float rounding.
                EXPECT_LE(std::abs(drop->transform().position().x - 2), 0.1f + 1e-6f);
                EXPECT_LE(std::abs(drop->transform().position().y - 1), 0.1f + 1e-6f);
            }
    }
    // Equality works both ways: each of the five kinds has to turn up within the 200 seeds, and a
    // shield must not.
    EXPECT_EQ(kinds, (std::set<std::string>{"ItemCoin", "ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser"}));
    EXPECT_GT(coins, 100) << "half the drops are coins, and a random pick can be one too";

    BeamWorld w;
    CombatWorld::touch(w.beam(), w.rock(75, {3, -1, 0}).gameObject());
    const auto rockCoins = w.active("ItemCoin");
    ASSERT_EQ(rockCoins.size(), 1u);
    EXPECT_FLOAT_EQ(rockCoins[0]->getComponent<CoinScript>()->coinSize, 75.0f);
    EXPECT_LE(std::abs(rockCoins[0]->transform().position().x - 3), 0.1f + 1e-6f);
}

TEST(PlayerBeam, AShipDestroyedByAnotherContactOfTheSameStepIsDestroyedOnce) {
    struct Case {
        const char* name;
        bool flagBefore, activeBefore;
        bool destroyed, flagAfter;
    };
    // The last column is the flag after the touch. A flag set beforehand stops the kill and comes
    // back cleared; an inactive ship is not killed either, yet ends with its flag set. Hit points
    // are zero after all three rows, so they cannot show who made the kill.
    const Case cases[] = {
        {"a live ship", false, true, true, false},
        {"a bullet's kill under way", true, true, false, false},
        {"already returned to its pool", false, false, false, true},
    };
    for (const Case& c : cases) {
        BeamWorld w;
        BeamEffect& beam = w.beam();
        EnemyScript& e = w.ship("Enemy");
        e.flagDestroy = c.flagBefore;
        e.gameObject().setActive(c.activeBefore);
        CombatWorld::touch(beam, e.gameObject());
        EXPECT_EQ(w.data->hitEnemyNum, c.destroyed ? 1 : 0) << c.name;
        EXPECT_EQ(w.drops(), c.destroyed ? 1 : 0) << c.name;
        EXPECT_EQ(w.explosions, c.destroyed ? 1 : 0) << c.name;
        EXPECT_EQ(e.flagDestroy, c.flagAfter) << c.name;
        EXPECT_EQ(e.hp, 0.0f) << c.name;
    }

    // Both beams on one ship in one physics step: one kill.
    BeamWorld w;
    BeamEffect& blue = w.beam("LaserBlue");
    BeamEffect& red = w.beam("LaserRed");
    EnemyScript& e = w.ship("Boss", 500);
    CombatWorld::touch(blue, e.gameObject());
    // The first beam has already switched the ship off, so this touch meets the third row's case:
    // no second kill and no second drop.
    CombatWorld::touch(red, e.gameObject());
    EXPECT_EQ(w.data->hitEnemyNum, 1);
    EXPECT_EQ(w.drops(), 1);
}

TEST(PlayerShield, AgainstEachTag) {
    struct Case {
        const char* tag;
        bool removed;
        int explosions, sparks, kills, bangs, pings;
        int bossStat;  // 3: the stage was cleared at once
    };
    // A contact is one of three sorts: a body, with explosion, kill and bang; a bullet, with spark
    // and ping but no kill; or something left alone. "Boss1" and "Station" also take bossStat to
    // 3.
    const Case cases[] = {
        {"Asteroid", true, 1, 0, 1, 1, 0, 0},      {"Enemy", true, 1, 0, 1, 1, 0, 0},
        {"Boss", true, 1, 0, 1, 1, 0, 0},          {"Boss1", true, 1, 0, 1, 1, 0, 3},
        {"Station", true, 1, 0, 1, 1, 0, 3},       {"EnemyShot", true, 0, 1, 0, 0, 1, 0},
        {"EnemyShotBoss", true, 0, 1, 0, 0, 1, 0}, {"Laser", false, 0, 0, 0, 0, 0, 0},
        {"Center", false, 0, 0, 0, 0, 0, 0},       {"Item", false, 0, 0, 0, 0, 0, 0},
        {"BorderBullet", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BeamWorld w;
        w.listen();
        ShieldEffect& shield = w.shieldOn();
        engine::GameObject& target = w.contact(c.tag);
        CombatWorld::touch(shield, target);
        EXPECT_EQ(!target.activeSelf(), c.removed) << c.tag;
        EXPECT_EQ(w.explosions, c.explosions) << c.tag;
        EXPECT_EQ(w.sparks, c.sparks) << c.tag;
        EXPECT_EQ(w.data->hitEnemyNum, c.kills) << c.tag;
        EXPECT_EQ(w.traced("audio", kBang), c.bangs) << c.tag;
        EXPECT_EQ(w.traced("audio", kPing), c.pings) << c.tag;
        EXPECT_EQ(w.drops(), 0) << c.tag << ": the shield drops nothing";
        EXPECT_EQ(w.gm->coin, 0.0f) << c.tag << ": and gives no points";
        EXPECT_EQ(w.gm->bossStat, c.bossStat) << c.tag;
        // Clearing the stage ends the shield; nothing else does.
        EXPECT_EQ(w.gm->flagShieldTime, c.bossStat != 3) << c.tag;
    }
}

TEST(PlayerShield, TheStageBossAlreadyDestroyedInTheSameStepClearsNothingTwice) {
    BeamWorld w;
    ShieldEffect& shield = w.shieldOn();
    EnemyScript& boss = w.ship("Boss1", 5);
    boss.gameObject().setActive(false);  // a bullet's kill earlier in the step
    // Set by hand to stand for a stage end already under way. The table above has a live "Boss1"
    // taking it to 3 at once, so a value still at 2 shows that this touch did not clear the stage
    // again.
    w.gm->bossStat = 2;
    CombatWorld::touch(shield, boss.gameObject());
    EXPECT_EQ(w.gm->bossStat, 2) << "the bullet's own stage end goes on";
    EXPECT_EQ(w.data->hitEnemyNum, 0);
    EXPECT_EQ(w.explosions, 0);
    EXPECT_TRUE(w.gm->flagShieldTime);
}

TEST(PlayerShield, SecondsCountDownFromTheControllersDuration) {
    struct Case {
        float maxShieldTime;
        const char* shown;
        int time;
    };
    // The first figure is the duration rounded; the count goes on from its whole part.
    const Case cases[] = {{20.0f, "20", 20}, {40.0f, "40", 40}, {20.7f, "21", 20}};
    // For 20.7 the display shows 21 while the count holds 20, so after one second it reads 19, two
    // lower than before.
    for (const Case& c : cases) {
        BeamWorld w;
        // The duration has to be in place before the shield comes on, because the first figure is
        // taken from it then.
        w.gm->maxShieldTime = c.maxShieldTime;
        ShieldEffect& shield = w.shieldOn();
        EXPECT_EQ(w.seconds->text(), c.shown);
        EXPECT_EQ(shield.time, c.time);
        EXPECT_TRUE(w.seconds->gameObject().activeSelf()) << "shown with the shield";
        w.run(3, 0.25f);
        EXPECT_EQ(w.seconds->text(), c.shown) << "not a whole second yet";
        // The fourth quarter brings the sum to exactly 1.0 s, and reaching it is enough; 0.25 has
        // no rounding error in binary.
        w.run(1, 0.25f);
        EXPECT_EQ(w.seconds->text(), std::to_string(c.time - 1));
    }

    BeamWorld w;
    ShieldEffect& shield = w.shieldOn();
    w.world.setTimeScale(0.0f);
    w.run(20, 0.25f);
    EXPECT_EQ(w.seconds->text(), "20") << "a paused game freezes the count";
    w.world.setTimeScale(1.0f);
    // 76 frames of 0.25 s are 19 s, which takes 20 down to 1. The 5 s run at time scale zero must
    // not show up here.
    w.run(19 * 4, 0.25f);
    EXPECT_EQ(w.seconds->text(), "1");
    GameManagerProbe::disableShield(*w.gm);  // as when its time is up or the ship respawns
    EXPECT_FALSE(w.seconds->gameObject().activeSelf()) << "the display leaves with the shield";

    // The next shield, after a watched reward, starts from its own duration.
    w.gm->maxShieldTime = 40;
    w.gm->InitShieldTime();
    EXPECT_EQ(w.seconds->text(), "40");
    EXPECT_EQ(shield.oneSecDelay, 0.0f);
}

TEST(PlayerShield, TheDisplayStopsAtZero) {
    BeamWorld w;
    ShieldEffect& shield = w.shieldOn();  // the controller is off: the shield stays on
    // 25 s against a 20 s shield: the five seconds past the end must not take the count below
    // zero.
    w.run(25 * 4, 0.25f);
    EXPECT_EQ(w.seconds->text(), "0");
    EXPECT_EQ(shield.time, 0);
}

TEST(PlayerBeamAndShield, PulseWithinTheirOwnBoundsAndKeepThePhaseWhileOff) {
    struct Case {
        const char* owner;
        float min, max, speed;
    };
    const Case cases[] = {{"BeamEffect", 0.25f, 1.0f, 1.0f}, {"ShieldEffect", 0.5f, 1.0f, 1.5f}};
    for (const Case& c : cases) {
        BeamWorld w;
        engine::SpriteRenderer* r = nullptr;
        engine::GameObject* o = nullptr;
        w.world.build([&] {
            o = &w.world.createObject(c.owner);
            r = &o->addComponent<engine::SpriteRenderer>();
            // An alpha of 0.1 lies below both lower bounds, so the clamp on creation has something
            // to correct.
            r->color = {0.3f, 0.6f, 0.9f, 0.1f};
            if (std::string_view{c.owner} == "BeamEffect") {
                auto& b = o->addComponent<BeamEffect>();
                // Starts downwards, so that being clamped at the lower bound turns the pulse
                // upwards and the rising checks below hold.
                b.pingPong.speed = -b.pingPong.speed;
            } else {
                auto& s = o->addComponent<ShieldEffect>();
                s.pingPong.speed = -s.pingPong.speed;
            }
        });
        EXPECT_FLOAT_EQ(r->color.a, c.min) << c.owner << ": brought inside its bounds on creation";
        w.run(1, 0.125f);
        // For the beam 0.25 + 1 * 0.125 = 0.375, for the shield 0.5 + 1.5 * 0.125 = 0.6875.
        EXPECT_NEAR(r->color.a, c.min + c.speed * 0.125f, 1e-5f) << c.owner << ": rising";
        const float held = r->color.a;
        o->setActive(false);
        // A full second while switched off; had the pulse gone on, the alpha would no longer equal
        // the held value.
        w.run(8, 0.125f);
        o->setActive(true);
        EXPECT_FLOAT_EQ(r->color.a, held) << c.owner;
        w.run(1, 0.125f);
        EXPECT_NEAR(r->color.a, held + c.speed * 0.125f, 1e-5f) << c.owner << ": still rising where it stopped";
        // Two seconds at full speed are a travel of 2.0 for the beam and 3.0 for the shield, more
        // than there and back, so both bounds are put to the test.
        w.run(16, 0.125f);
        EXPECT_GE(r->color.a, c.min) << c.owner;
        EXPECT_LE(r->color.a, c.max) << c.owner;
        EXPECT_EQ(r->color.r, 0.3f) << c.owner << ": only the alpha moves";
    }
}
