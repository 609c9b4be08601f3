// The bosses' attack cycle around the patterns: the entry and the stop, the picks, the beams,
// the bobbing, the health bar, and a pooled boss handed out again.

#include <gtest/gtest.h>

#include <set>

#include "enemies/BossFixture.h"

using namespace boss_test;
using engine::Vec2;
using engine::Vec3;

// Plays the cycle of the ship bosses and the station in simulated time and checks it at its
// turning points. Each case builds a fresh BossWorld, puts one boss in a known state, runs a
// counted number of fixed frames to just before a deadline, then a few more to step past it.
// Scheduled steps, bullets, beams and patternIndex show what the cycle did. Where a test drives
// one step by hand, it first cancels the calls that activation scheduled, so that the boss's own
// entry cannot mix in.
TEST(BossCycle, EntersStopsAndThinks) {
    struct Case {
        bool isStation;
        float stopAt, thinkAt;
    };
    for (const Case c : {Case{false, 3.0f, 3.3f}, Case{true, 5.0f, 8.0f}}) {
        BossWorld w;
        engine::GameObject* o = nullptr;
        if (c.isStation) {
            o = &w.spawnStation().gameObject();
        } else {
            o = &w.boss({9, 0, 0}).gameObject();
            // The fixture leaves a ship at rest, while spawnStation already sets the station
            // drifting, so the ship needs its entry velocity here for the stop to be visible.
            o->getComponent<engine::Rigidbody>()->setVelocity({-1, 0});
        }
        auto* body = o->getComponent<engine::Rigidbody>();
        // Frames of 0.01 s bracket each deadline. The station runs 499 frames to 4.99 s and is
        // still moving, then 2 more to 5.01 s and stands. Another 297 reach 7.98 s without a
        // bullet, and the last 4 reach 8.02 s, past the Think at 8 s.
        w.run(static_cast<int>(c.stopAt * 100) - 1, 0.01f);
        EXPECT_NE(body->velocity(), (Vec2{})) << "still entering";
        w.run(2, 0.01f);
        EXPECT_EQ(body->velocity(), (Vec2{})) << c.isStation;
        w.run(static_cast<int>((c.thinkAt - c.stopAt) * 100) - 3, 0.01f);
        EXPECT_EQ(w.bossBullets(), 0) << c.isStation;
        w.run(4, 0.01f);
        EXPECT_GT(w.bossBullets(), 0) << "the first pattern is a bullet pattern";
    }
}

TEST(BossCycle, BeamsOnlyFromStageIndexTenAndNeverFirst) {
    struct Case {
        bool isStation;
        int stage;
        std::set<int> later;  // every pick after the first, over many fights
    };
    const Case cases[] = {{false, 9, {0, 1, 2, 3}},
                          {false, 10, {0, 1, 2, 3, 4, 5}},
                          {true, 9, {0, 1, 2, 3}},
                          {true, 10, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        BossWorld w;
        w.gm->stage = c.stage;
        // Exactly one of the two pointers is set, and owner refers to the same boss through the
        // base class for the calls both kinds share.
        EnemyScript* ship = c.isStation ? nullptr : &w.boss();
        station* base = c.isStation ? &w.spawnStation() : nullptr;
        engine::Behaviour& owner = ship ? static_cast<engine::Behaviour&>(*ship) : *base;
        // Makes one pick in isolation: Think chooses and starts a pattern, cancelInvoke drops the
        // steps it scheduled, and the bullets go back to their pools, so that nothing piles up
        // over hundreds of picks.
        const auto pick = [&] {
            ship ? ship->Think() : base->Think();
            owner.cancelInvoke();
            w.clearBullets();
            return ship ? ship->patternIndex : base->patternIndex;
        };
        std::set<int> first, later;
        for (int fight = 0; fight < 60; ++fight) {
            // Switching the boss off and on begins a new fight, which is what makes the next pick
            // a first one again. Without it only one first pick per world could be sampled.
            owner.gameObject().setActive(false);
            owner.gameObject().setActive(true);
            first.insert(pick());
            // Sixty fights give 300 later picks, enough for a pattern that can be drawn to turn
            // up, so the sets can be compared for equality and not just for containment.
            for (int i = 0; i < 5; ++i) later.insert(pick());
        }
        EXPECT_EQ(first, (std::set<int>{0, 1, 2, 3})) << c.isStation << " " << c.stage;
        EXPECT_EQ(later, c.later) << c.isStation << " " << c.stage;
    }
}

TEST(BossCycle, ABeamShinesTenSecondsThenThinksTwoLaterEvenForADeadBoss) {
    for (const bool dies : {false, true}) {
        for (const bool purple : {false, true}) {
            BossWorld w;
            EnemyScript& e = w.boss();
            // Drops the entry's scheduled steps, so that the Think seen below can come only from
            // the beam.
            e.cancelInvoke();
            engine::GameObject* beam = purple ? e.PurpleLaser : e.YellowLaser;
            purple ? e.PurpleLaserOn() : e.YellowLaserOn();
            EXPECT_TRUE(beam->activeSelf());
            // The damage far exceeds the 500 hit points, so the boss is inactive while the beam's
            // ten seconds still run. The hiding has to work without it.
            if (dies) e.OnHit(100000);
            // 999 frames reach 9.99 s with the beam on, and 2 more reach 10.01 s with it off. The
            // following 201 end at 12.02 s, just past the Think due two seconds after the beam.
            w.run(999, 0.01f);
            EXPECT_TRUE(beam->activeSelf());
            w.run(2, 0.01f);
            EXPECT_FALSE(beam->activeSelf()) << "hidden even when its boss died meanwhile";
            EXPECT_TRUE(e.isInvoking("Think"));
            w.run(201, 0.01f);
            EXPECT_FALSE(e.isInvoking("Think"));
            EXPECT_EQ(w.bossBullets() > 0, !dies) << "a dead boss's cycle ends at its Think";
        }
    }
    // The station's pair of beams.
    BossWorld w;
    station& s = w.spawnStation();
    s.cancelInvoke();
    s.LaserOn();
    EXPECT_TRUE(s.Laser1->activeSelf() && s.Laser2->activeSelf());
    w.run(1001, 0.01f);
    EXPECT_FALSE(s.Laser1->activeSelf() || s.Laser2->activeSelf());
    EXPECT_TRUE(s.isInvoking("Think"));
    s.gameObject().setActive(false);
    s.LaserOn();
    EXPECT_FALSE(s.Laser1->activeSelf()) << "an inactive station switches nothing on";
}

TEST(BossMove, EntersThenTurnsAtItsHeights) {
    struct Case {
        const char* name;
        int step;
        Vec2 at;
        float posMax, posMin;
        int stepAfter;
        Vec2 direction;  // of the frame's move; the vertical speed is drawn at a turn
        bool turns;
    };
    // The two turns compare differently: at exactly bossPosMax the ship keeps rising and turns
    // only above it, while at exactly bossPosMin it already turns. A step outside 0 to 2 leaves
    // the ship where it is.
    const Case cases[] = {
        {"entering", 0, {6, 0}, 0, 0, 0, {-1, 0}, false},
        {"reaches x 5", 0, {5, 0}, 0, 0, 1, {0, 1}, true},
        {"enters from the left of 5", 0, {-2, 1}, 0, 0, 1, {0, 1}, true},
        {"rising", 1, {5, 2}, 3, 0, 1, {0, 1}, false},
        {"rising at its height", 1, {5, 3}, 3, 0, 1, {0, 1}, false},
        {"overshot", 1, {5, 3.01f}, 3, 0, 2, {0, -1}, true},
        {"falling", 2, {5, -1}, 3, -2.5f, 2, {0, -1}, false},
        {"at its depth", 2, {5, -2.5f}, 3, -2.5f, 1, {0, 1}, true},
        {"unknown step", 7, {5, 0}, 3, -2.5f, 7, {0, 0}, false},
    };
    for (const int stage : {9, 10}) {
        for (const Case& c : cases) {
            BossWorld w;
            w.gm->stage = stage;
            EnemyScript& e = w.boss({c.at.x, c.at.y, 0}, 4);  // the heavy ship: no stop of its own
            e.enemyShotDelay = 1000;
            e.speed = 1.5f;
            e.bossMoveStep = c.step;
            e.bossPosMax = c.posMax;
            e.bossPosMin = c.posMin;
            e.bossRandomSpeed = 2;
            w.world.frame(0.1f);
            const Vec3 p = e.transform().position();
            // The vertical speed is read after the frame because a turn draws it and moves with it
            // in the same frame. From y 3.01, a drawn speed of 2 gives 3.01 - 2 * 0.1 = 2.81.
            const float speed = c.direction.x != 0 ? 1.5f : static_cast<float>(e.bossRandomSpeed);
            EXPECT_EQ(e.bossMoveStep, c.stepAfter) << c.name;
            EXPECT_NEAR(p.x, c.at.x + c.direction.x * speed * 0.1f, 1e-4f) << c.name;
            EXPECT_NEAR(p.y, c.at.y + c.direction.y * speed * 0.1f, 1e-4f) << c.name;
            if (c.turns) {
                EXPECT_GE(e.bossRandomSpeed, 1) << c.name;
                EXPECT_LE(e.bossRandomSpeed, stage < 10 ? 2 : 5) << c.name;
                // A turn draws just the limit it is heading for: the height when the ship starts
                // to rise, the depth when it starts to fall.
                if (c.stepAfter == 1) {
                    EXPECT_GE(e.bossPosMax, 2.0f);
                    EXPECT_LE(e.bossPosMax, 3.5f);
                } else {
                    EXPECT_GE(e.bossPosMin, -3.5f);
                    EXPECT_LE(e.bossPosMin, -2.0f);
                }
            } else {
                EXPECT_EQ(e.bossRandomSpeed, 2) << c.name << ": drawn only at a turn";
                EXPECT_EQ(e.bossPosMax, c.posMax) << c.name;
                EXPECT_EQ(e.bossPosMin, c.posMin) << c.name;
            }
        }
    }
    // From stage index 10 on the vertical speed reaches 5.
    BossWorld w;
    w.gm->stage = 10;
    EnemyScript& e = w.boss({5, 0, 0}, 4);
    e.enemyShotDelay = 1000;
    std::set<int> speeds;
    for (int i = 0; i < 300; ++i) {
        // At x 5, step 0 turns at once and draws a speed. The turn leaves step 1 behind, so the
        // step is set back before each call to force another draw.
        e.bossMoveStep = 0;
        e.BossMove();
        speeds.insert(e.bossRandomSpeed);
    }
    EXPECT_EQ(speeds, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(BossHealthBar, HiddenUntilTheFirstDamageThenFollowsTheHitPoints) {
    BossWorld w;
    EnemyScript& e = w.boss({4, 0, 0});
    w.world.frame(0.02f);
    EXPECT_FALSE(e.healthBar->activeSelf());
    // 375 of 500 leaves a fill of 0.75, and with a bar 2.4 wide the fill must measure 1.8.
    e.hp -= 125;  // of 500
    w.world.frame(0.02f);
    ASSERT_TRUE(e.healthBar->activeSelf());
    EXPECT_FLOAT_EQ(e.healthBarFill->fillAmount(), 0.75f);
    auto* fill = e.healthBarFill->gameObject().getComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(fill->size().x, 0.75f * 2.4f) << "the fill's width follows";
    auto* frame = e.healthBar->children().front()->getComponent<engine::SpriteRenderer>();
    EXPECT_NEAR(fill->bounds().min.x, frame->bounds().min.x, 1e-3f) << "from the bar's left end";
    e.hp = e.hpAll;
    w.world.frame(0.02f);
    EXPECT_TRUE(e.healthBar->activeSelf()) << "nothing hides it while the boss lives";

    // A new life starts hidden and full.
    e.gameObject().setActive(false);
    e.gameObject().setActive(true);
    EXPECT_FALSE(e.healthBar->activeSelf());
    EXPECT_FLOAT_EQ(e.healthBarFill->fillAmount(), 1.0f);
}

TEST(BossReuse, AKilledBossHandedOutAgainStartsItsOwnCycle) {
    BossWorld w;
    // The scheduled steps of the first life: an arc in full flow with a beam on.
    EnemyScript& e = w.boss();
    // With 200 volleys in the arc, the 0.6 s run below ends in the middle of the pattern, so the
    // kill leaves a volley pending as well as the beam's end.
    e.maxPatternCount = {3, 2, 200, 3};
    e.cancelInvoke();
    e.YellowLaserOn();
    e.patternIndex = 2;
    e.curPatternCount = 0;
    e.FireArc();
    w.run(30, 0.02f);
    ASSERT_GT(w.bossBullets(), 0);
    e.OnHit(1000);
    ASSERT_FALSE(e.gameObject().activeSelf());
    EXPECT_EQ(w.gm->bossStat, 2);

    // The same copy comes straight back as the next boss: the pool hands it out by activating it.
    w.clearBullets();
    e.gameObject().setActive(true);
    // Activation leaves this type's hit points alone, so they must be set again after the kill, as
    // the spawner does.
    e.hp = e.hpAll = 500;
    EXPECT_FALSE(e.YellowLaser->activeSelf()) << "the last life's beam is off";
    w.run(164, 0.02f);  // 3.28 s: the new life's Think comes at 3.3 s
    EXPECT_EQ(w.bossBullets(), 0) << "nothing of the last life's cycle fires";
    EXPECT_FALSE(e.YellowLaser->activeSelf());
    w.run(2, 0.02f);
    EXPECT_GT(w.bossBullets(), 0) << "its own cycle begins";
}

TEST(BossReuse, ABossKilledBeforeItsStopStopsOnItsNewLifesTime) {
    // Killed in its entry and handed out again at once: the last life's Stop is still due.
    for (const float killedAt : {0.0f, 1.0f}) {
        BossWorld w;
        EnemyScript& e = w.boss({9, 0, 0});
        auto* body = e.gameObject().getComponent<engine::Rigidbody>();
        // The second case lets one second pass first, so the old life's Stop would fall two
        // seconds into the new life and halt the ship too early.
        w.run(static_cast<int>(killedAt * 100), 0.01f);
        e.OnHit(1000);
        e.gameObject().setActive(true);
        body->setVelocity({-1, 0});
        // Recording starts after the new activation, so the Think count below covers the new life
        // alone.
        w.recordTrace();
        // Both cases come to 299 frames, 2.99 s into the new life. Two more pass its Stop at 3 s,
        // and the final 100 pass its Think, where a leftover from the old life would show as a
        // second call.
        w.run(static_cast<int>((killedAt + 3) * 100) - static_cast<int>(killedAt * 100) - 1, 0.01f);
        EXPECT_NE(body->velocity(), (Vec2{})) << killedAt << ": still entering";
        w.run(2, 0.01f);
        EXPECT_EQ(body->velocity(), (Vec2{})) << killedAt;
        w.run(100, 0.01f);
        EXPECT_EQ(w.traced("call", "\"op\":\"Think\""), 1) << killedAt << ": one cycle";
    }
}
