// Automatic fire: shot timing in 32-bit frame times, the lasers' precedence, the red beam's
// pulse, the three-way shot's impulses and an exhausted pool.

#include <gtest/gtest.h>

#include "player/CombatFixture.h"

using namespace combat_test;

// The count must go past 0.15 s, not just reach it: a first frame of 0.15 s fires nothing and the
// second one does. Nine frames of 1/60 s also only add up to the gap, so the tenth fires.
TEST(PlayerShotTiming, FiresOnTheFirstFramePastTheGap) {
    struct Case {
        float dt;
        int firstShotFrame;
    };
    // 0.05 three times is exactly 0.15, which is not past the gap.
    const Case cases[] = {{0.05f, 4}, {0.15f, 2}, {1.0f / 60.0f, 10}};
    for (const Case& c : cases) {
        CombatWorld w;
        w.makeShip();
        // Looking at each frame up to the shot catches one fired too early as well as too late.
        // The loop ends at the first shot, so the expected count is 0 or 1.
        for (int frame = 1; frame <= c.firstShotFrame; ++frame) {
            w.world.frame(c.dt);
            EXPECT_EQ(w.activeCount("PlayerBulletA"), frame == c.firstShotFrame ? 1 : 0)
                << "dt " << c.dt << " frame " << frame;
        }
    }
}

TEST(PlayerShotTiming, FrozenTimeAndLasersHoldTheDelay) {
    CombatWorld w;
    PlayerScript& ship = w.makeShip();
    // Two frames leave 0.1 s on the count, short of the gap. If either hold let time through, ten
    // more frames of 0.05 s would carry it past 0.15 s and fire.
    w.run(2, 0.05f);
    const float held = ship.shotDelay;
    w.gm->flagLaserBlueTime = true;
    w.run(10, 0.05f);
    EXPECT_FLOAT_EQ(ship.shotDelay, held);
    w.gm->flagLaserBlueTime = false;
    w.world.setTimeScale(0.0f);
    w.run(10, 0.05f);
    EXPECT_FLOAT_EQ(ship.shotDelay, held);
    EXPECT_EQ(w.activeCount("PlayerBulletA"), 0);
}

TEST(PlayerWeapons, LaserFlagsDecideWhatFires) {
    struct Case {
        const char* name;
        bool blue, red, rocket, stageFinish;
        int bullets;  // after one frame of 0.45 s
        bool beamBlinks;  // red beam toggled at least once
    };
    const Case cases[] = {
        {"normal", false, false, false, false, 1, false},
        {"rocket", false, false, true, false, 3, false},
        {"blue wins over red", true, true, true, false, 0, false},
        {"red: beam only", false, true, true, false, 0, true},
        {"flying out", false, true, false, true, 0, false},
    };
    for (const Case& c : cases) {
        CombatWorld w;
        PlayerScript& ship = w.makeShip();
        w.gm->flagLaserBlueTime = c.blue;
        w.gm->flagLaserRedTime = c.red;
        w.gm->flagRocketTime = c.rocket;
        // The beam starts on and in its on-phase, so finding it off after the single frame means
        // that it toggled.
        w.gm->toggleDelay = true;
        w.laserRed->setActive(true);
        ship.isStageFinish = c.stageFinish;
        w.run(1, 0.45f);  // past both the 0.15 s gap and the red beam's 0.4 s
        EXPECT_EQ(w.activeCount("PlayerBulletA"), c.bullets) << c.name;
        EXPECT_EQ(!w.laserRed->activeSelf(), c.beamBlinks) << c.name;
    }
}

TEST(PlayerWeapons, RedBeamIsOnForPointFourAndOffForPointTwo) {
    CombatWorld w;
    w.makeShip();
    w.gm->flagLaserRedTime = true;
    w.gm->toggleDelay = true;
    w.laserRed->setActive(true);
    // In steps of 0.25 s the on-phase outlasts one frame and ends on the second (0.5 s), while the
    // off-phase ends on its first (0.25 s). That gives on, off, on, and then the same again.
    const bool expected[] = {true, false, true, true, false, true};  // frames of 0.25 s
    for (bool on : expected) {
        w.world.frame(0.25f);
        EXPECT_EQ(w.laserRed->activeSelf(), on) << "at " << w.world.time().time();
    }
}

TEST(PlayerWeapons, ThreeWayShotStartsAtTheMuzzleFromRest) {
    CombatWorld w;
    PlayerScript& ship = w.makeShip({-5, 1, 0});
    // A bullet from an earlier flight, returned to its pool still moving.
    engine::GameObject* old = w.pools->MakeObj("PlayerBulletA");
    old->getComponent<engine::Rigidbody>()->setVelocity({-7, 3});
    old->setActive(false);

    w.gm->flagRocketTime = true;
    // Called directly, so the shot delay plays no part. The returned bullet has the lowest free
    // slot and is among the three; if it kept its old velocity, the impulse would add to (-7, 3)
    // instead of to zero.
    ship.PlayerThreeShot();
    const auto bullets = w.active("PlayerBulletA");
    ASSERT_EQ(bullets.size(), 3u);
    const engine::Vec2 impulses[] = {{10, 0}, {9.5f, 2}, {9.5f, -2}};
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 v = bullets[i]->getComponent<engine::Rigidbody>()->velocity();
        EXPECT_NEAR(v.x, impulses[i].x / kBulletMass, 1e-4f) << i;
        EXPECT_NEAR(v.y, impulses[i].y / kBulletMass, 1e-4f) << i;
        EXPECT_EQ(bullets[i]->transform().position(), ship.shotPointTr->position()) << i;
        auto* shot = bullets[i]->getComponent<ShotScript>();
        EXPECT_EQ(shot->player, &ship.gameObject());
        EXPECT_EQ(shot->objectManager, w.pools);
    }
}

TEST(PlayerWeapons, AnExhaustedPoolFiresWhatItHas) {
    CombatWorld w;
    PlayerScript& ship = w.makeShip();
    // Leaves one of the 200 bullets free. The three-way shot takes it and must cope with getting
    // null for the rest, and the normal shot then gets null at once.
    for (int i = 0; i < 199; ++i) ASSERT_NE(w.pools->MakeObj("PlayerBulletA"), nullptr);
    ship.PlayerThreeShot();
    EXPECT_EQ(w.activeCount("PlayerBulletA"), 200);
    ship.PlayerNormalShot();
    EXPECT_EQ(w.activeCount("PlayerBulletA"), 200);
}
