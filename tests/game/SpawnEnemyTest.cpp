/*
 * Runs single spawn steps against hand-written schedules and checks what appears, where it goes
 * and how the controller moves on. Spawner replaces the stage's own list, and spawn() then calls
 * SpawnEnemy directly instead of waiting for the delay to run out. A step takes the entry at
 * spawnIndex, wakes an object from the matching pool in ObjectManager, counts the wave in
 * allEnemyNum and loads the next entry's delay. Fast waves, boss alarms, the end of the list and
 * an exhausted pool bend that path, and each has its own test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "tests/game/GameFixture.h"

namespace {

/// A controller with a hand-written schedule, ready to spawn entry 0.
struct Spawner : GameFixture {
    engine::AudioClip warningClip{"warning", false, 5.0};

    explicit Spawner(std::vector<Spawn> list, int stage = 0) {
        // The clip has to be in place before a spawn, since warningSounds() looks at whether the
        // audio source is playing.
        sound->Warning = &warningClip;
        world.frame(0.02f);  // the controller's first frame starts the first stage; then ours
        gm->stage = stage;
        // The list is moved away here, so the delay below is read from gm->spawnList and not from
        // the parameter. The list must hold at least one entry, as front() on an empty vector is
        // undefined.
        gm->spawnList = std::move(list);
        gm->spawnIndex = 0;
        gm->spawnEnd = false;
        gm->maxSpawnDelay = gm->spawnList.front().delay;
    }
    void spawn() { GameManagerProbe::SpawnEnemy(*gm); }
    bool warningSounds() const { return sound->myAudio->isPlaying(); }
    // Counts the active objects of a pool, that is, the slots now in use.
    static int slotCount(const ObjectManager::Pool& pool) {
        int n = 0;
        for (auto* o : pool) n += o->activeSelf();
        return n;
    }
};

TEST(SpawnEnemy, LettersSpawnTheirKindsWithTheirValues) {
    struct Case {
        const char* letter;
        int stage;
        ObjectManager::Pool ObjectManager::*pool;
        float hp;  // < 0: not set by the spawner
        float speed;  // < 0: not set by the spawner
        bool boss;
        bool warns;  // the warning sound plays ("warning2", or the boss alarm's "warning")
    };
    // The three "F" rows pin how speed grows with the stage: 1.5 at stage 0, 2.5 at 20 and 5.0 at
    // 70, which is 0.05 for each stage. The last three rows show that unknown letters spawn the
    // same rock as "A".
    const Case cases[] = {
        {"A", 0, &ObjectManager::astroid0, -1, -1, false, false},
        {"D", 0, &ObjectManager::astroid3, -1, -1, false, false},
        {"F", 0, &ObjectManager::enemy0, -1, 1.5f, false, false},
        {"F", 20, &ObjectManager::enemy0, -1, 2.5f, false, false},
        {"F", 70, &ObjectManager::enemy0, -1, 5.0f, false, false},
        {"I", 0, &ObjectManager::enemy3, -1, -1, false, false},
        {"U", 0, &ObjectManager::enemy15, -1, -1, false, true},
        {"V", 0, &ObjectManager::enemy16, -1, -1, false, false},
        {"W", 0, &ObjectManager::enemy17, -1, -1, false, true},
        {"J", 0, &ObjectManager::enemy4, -1, -1, false, false},
        {"K", 4, &ObjectManager::enemy5, 540, -1, true, true},
        {"T", 0, &ObjectManager::enemy14, 500, -1, true, true},
        {"E", 0, &ObjectManager::astroid0, -1, -1, false, false},
        {"f", 0, &ObjectManager::astroid0, -1, -1, false, false},
        {"", 0, &ObjectManager::astroid0, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        // The second entry keeps the first from being the last one, and its delay of 2 is what
        // maxSpawnDelay must hold after the spawn.
        Spawner s({{1, c.letter, 2}, {2, "A", 0}}, c.stage);
        s.spawn();
        EXPECT_EQ(s.warningSounds(), c.warns) << c.letter;
        EXPECT_EQ(s.sound->flagRetrySound, c.boss) << c.letter;  // only the alarm repeats
        // The row names its pool by pointer to member, so it is looked up in this Spawner's own
        // ObjectManager.
        const auto& pool = s.om->*c.pool;
        ASSERT_EQ(Spawner::slotCount(pool), 1) << c.letter;
        engine::GameObject* o = pool[0];
        EXPECT_EQ(o->transform().position(), s.gm->spawnPoints[2]->position()) << c.letter;
        EXPECT_EQ(s.data->allEnemyNum, 1) << c.letter;
        EXPECT_EQ(s.gm->bossStat, c.boss ? 1 : 0) << c.letter;
        EXPECT_EQ(s.gm->spawnIndex, 1);
        EXPECT_EQ(s.gm->maxSpawnDelay, 2.0f);
        // Ships and rocks share the table; the component found on the object decides which set of
        // checks applies.
        if (auto* e = o->getComponent<EnemyScript>()) {
            EXPECT_EQ(e->manager, s.gm);
            EXPECT_EQ(e->player, s.gm->player);
            EXPECT_EQ(e->objectManager, s.om);
            if (c.hp >= 0) {
                EXPECT_EQ(e->hp, c.hp) << c.letter;
                // hpAll must match hp, so a boss enters with its full health as the reference
                // value.
                EXPECT_EQ(e->hpAll, c.hp) << c.letter;
            }
            if (c.speed >= 0) {
                EXPECT_FLOAT_EQ(e->speed, c.speed) << c.letter << c.stage;
            }
            const engine::Vec2 v = o->getComponent<engine::Rigidbody>()->velocity();
            if (e->type == 7) {  // the charging ship ("U") is pushed at the player instead
                // The direction depends on where the player stands, so just the length of the
                // velocity is compared with the speed.
                EXPECT_NEAR(v.length(), e->speed, 1e-4f) << c.letter;
            } else {
                EXPECT_FLOAT_EQ(v.x, -e->speed) << c.letter;
                EXPECT_FLOAT_EQ(v.y, 0.0f) << c.letter;
            }
        } else {
            auto* rock = o->getComponent<AsteroidScript>();
            ASSERT_NE(rock, nullptr) << c.letter;
            EXPECT_EQ(rock->objectManager, s.om);
        }
    }
}

TEST(SpawnEnemy, FirstMotionFollowsTheSpawnPoint) {
    struct Case {
        int point;
        float dy;  // per unit of speed for ships; absolute for asteroids
    };
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, -1}, Case{6, -1}, Case{7, 1}, Case{8, 1}}) {
        // Two spawns use the first two entries at the same point; the third entry keeps the
        // schedule from ending in between.
        Spawner s({{1, "G", c.point}, {1, "B", c.point}, {1, "A", 0}});
        s.spawn();
        s.spawn();
        auto* ship = s.om->enemy1[0];
        const float sp = ship->getComponent<EnemyScript>()->speed;
        const engine::Vec2 v = ship->getComponent<engine::Rigidbody>()->velocity();
        // A diagonal course is scaled by the square root of 0.5, about 0.707, so that its length
        // stays equal to the speed. At point 5 a ship of speed 2 would fly at about (-1.414,
        // -1.414).
        const float k = c.dy == 0 ? 1.0f : std::sqrt(0.5f);
        EXPECT_NEAR(v.x, -sp * k, 1e-5f) << c.point;
        EXPECT_NEAR(v.y, sp * k * c.dy, 1e-5f) << c.point;
        auto* rock = s.om->astroid1[0];
        const engine::Vec2 r = rock->getComponent<engine::Rigidbody>()->velocity();
        // Rocks are not scaled in that way: they keep their full speed to the left and get 1 up or
        // down on top of it.
        EXPECT_FLOAT_EQ(r.x, -rock->getComponent<AsteroidScript>()->speed) << c.point;
        EXPECT_FLOAT_EQ(r.y, c.dy) << c.point;
    }
}

TEST(SpawnEnemy, KamikazeIsPushedTowardThePlayerOnlyFromTheLanes) {
    for (int point : {3, 6}) {
        Spawner s({{1, "H", point}, {1, "A", 0}});
        // The type is set on the whole pool before the spawn, so it holds whichever slot is handed
        // out.
        for (auto* o : s.om->enemy2) o->getComponent<EnemyScript>()->type = 7;
        // An off-centre player makes the expected direction differ from the plain leftward start.
        s.gm->player->transform().setPosition({-2, 1.5f, 0});
        s.spawn();
        auto* ship = s.om->enemy2[0];
        const float sp = ship->getComponent<EnemyScript>()->speed;
        const engine::Vec2 v = ship->getComponent<engine::Rigidbody>()->velocity();
        if (point == 3) {
            // The offset from spawn point to player, divided by its length and multiplied by the
            // speed, is the expected push. With mass 1 an impulse of that size equals the
            // resulting velocity.
            const engine::Vec2 to = (engine::Vec3{-2, 1.5f, 0} - s.gm->spawnPoints[3]->position()).xy();
            const engine::Vec2 want = to / to.length() * sp;  // mass 1
            EXPECT_NEAR(v.x, want.x, 1e-4f);
            EXPECT_NEAR(v.y, want.y, 1e-4f);
            EXPECT_EQ(s.count("kamikaze!!!"), 1);
        } else {
            // Point 6 is one of the diagonal starts, so the ship takes the usual downward course
            // and no push is logged.
            EXPECT_NEAR(v.y, -sp * std::sqrt(0.5f), 1e-5f);
            EXPECT_EQ(s.count("kamikaze!!!"), 0);
        }
    }
}

TEST(SpawnEnemy, FastWavesSlipInAheadOfThePendingEntry) {
    Spawner s({{1, "A", 0}, {2.5f, "B", 1}, {1, "C", 2}});
    // Set by hand, because the allowance is otherwise drawn when a stage starts.
    s.gm->countFastSpawn = 3;
    s.spawn();  // the first entry, no beam yet
    s.gm->InitLaserRedTime();
    for (int i = 0; i < 3; ++i) {
        s.spawn();
        // The index stays at 1: a fast wave uses up the allowance and leaves the entry "B"
        // waiting.
        EXPECT_EQ(s.gm->spawnIndex, 1);
        EXPECT_TRUE(s.gm->maxSpawnDelay == 0.5f || s.gm->maxSpawnDelay == 0.7f) << s.gm->maxSpawnDelay;
    }
    EXPECT_EQ(Spawner::slotCount(s.om->enemy0), 3);
    for (auto* o : s.om->enemy0) {
        if (!o->activeSelf()) continue;
        const float y = o->transform().position().y;
        bool atFastPoint = false;
        // Exact comparison of floats works because the ship has not moved since it was put at the
        // point. Points 5 to 8 are the ones allowed for fast waves.
        for (int p = 5; p <= 8; ++p) atFastPoint |= y == s.gm->spawnPoints[static_cast<std::size_t>(p)]->position().y;
        EXPECT_TRUE(atFastPoint);
    }
    EXPECT_EQ(s.gm->countFastSpawn, 0);
    EXPECT_EQ(s.data->allEnemyNum, 4);  // fast waves count as waves
    // With the allowance at 0 the beam no longer matters and "B" comes out. The delay that follows
    // is the 1 of entry "C".
    s.spawn();  // the pending entry, with its own delay after it
    EXPECT_EQ(Spawner::slotCount(s.om->astroid1), 1);
    EXPECT_EQ(s.gm->maxSpawnDelay, 1.0f);
}

TEST(SpawnEnemy, TheLastEntryEndsTheScheduleEvenWithFastWavesLeft) {
    Spawner s({{1, "A", 0}});
    s.gm->countFastSpawn = 5;
    s.spawn();
    EXPECT_TRUE(s.gm->spawnEnd);
    // Readiness, a running beam and an allowance of 5 are all present, so the ended schedule is
    // what holds back further waves during the 3 seconds.
    s.gm->spawnReady = true;
    s.gm->InitLaserBlueTime();
    s.run(3);
    EXPECT_EQ(s.data->allEnemyNum, 1);
    EXPECT_EQ(s.gm->countFastSpawn, 5);
}

TEST(SpawnEnemy, BossAlarmStopsTheBeamsButNotTheRocket) {
    Spawner s({{1, "M", 2}, {1, "A", 0}});
    s.gm->InitLaserBlueTime();
    s.gm->InitRocketTime();
    s.gm->InitLaserRedTime();
    // Set after the beams are started, so the later check does not depend on what starting them
    // does to the flag.
    s.gm->flagRocketTime = true;
    s.spawn();
    EXPECT_EQ(s.gm->bossStat, 1);
    EXPECT_FALSE(s.gm->flagLaserRedTime);
    EXPECT_FALSE(s.gm->laserRed->activeSelf());
    EXPECT_TRUE(s.gm->flagRocketTime);
    EXPECT_TRUE(s.shake->CameraShaking);
    EXPECT_FLOAT_EQ(s.shake->shakes, 0.1f);
    EXPECT_TRUE(s.sound->flagRetrySound);
}

TEST(SpawnEnemy, StationComesWithItsCoreAndTheAlarm) {
    Spawner s({{1, "Z", 2}, {1, "A", 0}}, 10);
    s.spawn();
    // activeInHierarchy also requires the parents to be active, so the core counts as present only
    // if everything above it is awake too.
    EXPECT_TRUE(s.gm->enemyStation->activeInHierarchy());
    EXPECT_TRUE(s.gm->enemyCenter->activeInHierarchy());
    EXPECT_EQ(s.gm->enemyStation->transform().position(), s.gm->spawnPoints[2]->position());
    EXPECT_EQ(s.gm->bossStat, 1);
    EXPECT_EQ(s.data->allEnemyNum, 1);
}

TEST(SpawnEnemy, ExhaustedPoolCountsTheWaveButSpawnsNothing) {
    Spawner s({{1, "J", 2}, {1, "J", 2}, {1, "A", 0}});
    s.spawn();
    // The first "J" still holds the slot, so this step gets no object. Index and wave count go on
    // all the same: a full pool costs a wave but does not stall the schedule.
    s.spawn();
    EXPECT_EQ(Spawner::slotCount(s.om->enemy4), 1);
    EXPECT_EQ(s.data->allEnemyNum, 2);
    EXPECT_EQ(s.gm->spawnIndex, 2);
}

}  // namespace
