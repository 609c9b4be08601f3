// The space station and its core: activation, spin with a level health bar, the bomb's and
// the bullets' damage, the drop and the end of the stage.

#include <gtest/gtest.h>

#include <cmath>

#include "enemies/BossFixture.h"

using namespace boss_test;
using engine::Vec2;
using engine::Vec3;

namespace {

// Takes the station through activation, drift, damage and death, and checks what each leaves on
// the station, its core, the pools and the stage. Tests that need leftover values call makeStation
// first, spoil the inactive station and then call spawnStation, which activates it and sets its
// hit points afterwards. Later spawns reuse the same station, so state from an earlier fight would
// show. Drops are counted by powerUps, which walks the active items of every kind except coins and
// requires each to lie within the given reach of a point on both axes.
int powerUps(BossWorld& w, Vec3 around, float reach) {
    int n = 0;
    for (const char* kind : {"ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser", "ItemShield"})
        for (engine::GameObject* d : w.active(kind)) {
            ++n;
            EXPECT_LE(std::fabs(d->transform().position().x - around.x), reach) << kind;
            EXPECT_LE(std::fabs(d->transform().position().y - around.y), reach) << kind;
        }
    return n;
}

}  // namespace

TEST(Station, ActivationStartsALevelFullFightAndTheCoreTurnsAgainstTheSpinAsSeen) {
    BossWorld w;
    station& s = w.makeStation();
    // These values stand in for an earlier fight; activation has to replace every one of them.
    s.speed = 4;
    s.coin = 1;
    s.flagLaserOK = true;
    s.flagDestroy = true;
    w.core->hp = 3;
    w.spawnStation();
    EXPECT_FLOAT_EQ(s.speed, 1.0f);
    EXPECT_FLOAT_EQ(s.coin, 2000.0f);
    EXPECT_FALSE(s.flagLaserOK || s.flagDestroy);
    EXPECT_FALSE(s.healthBar->activeSelf());
    EXPECT_FLOAT_EQ(s.healthBarFill->fillAmount(), 1.0f);
    EXPECT_EQ(w.core->hp, 1000);
    EXPECT_FLOAT_EQ(w.core->speed, 1.0f);
    ASSERT_EQ(s.itemObjs2.size(), 5u);
    EXPECT_EQ(s.itemObjs2[0], "ItemPower");

    // Leaves 900 of 1000 hit points, which is the 0.9 the bar must show.
    s.hp -= 100;
    w.run(150, 0.02f);  // 3 s
    EXPECT_NEAR(s.transform().rotation(), 90.0f, 1e-2f);
    EXPECT_NEAR(s.healthBar->transform().rotation(), 0.0f, 1e-2f) << "the bar stays level on screen";
    // The core is a child of the station, which has turned by 90 degrees. To stand at -90 on
    // screen it must have turned by -180 relative to its parent.
    EXPECT_NEAR(w.core->transform().rotation(), -90.0f, 1e-2f) << "the core turns the other way on screen";
    EXPECT_TRUE(s.healthBar->activeSelf());
    EXPECT_FLOAT_EQ(s.healthBarFill->fillAmount(), 0.9f);

    // A station destroyed mid-spin comes back level, its bar too.
    s.OnHit(100000);
    w.spawnStation();
    EXPECT_EQ(s.transform().rotation(), 0.0f);
    EXPECT_NEAR(s.healthBar->transform().rotation(), 0.0f, 1e-4f);
}

TEST(Station, StopsWithItsCoreAfterItsDrift) {
    BossWorld w;
    station& s = w.makeStation();
    // The fixture's core has no body, so one is added and set moving below to show that the
    // station stops its core along with itself.
    auto* coreBody = &w.core->gameObject().addComponent<engine::Rigidbody>();
    w.spawnStation();
    coreBody->setVelocity({-1, 0});
    // The drift lasts 5 seconds: 499 frames end at 4.99, still moving, and two more reach 5.01. At
    // speed 1 from 10.5 the station stops near 5.5, and the tolerance covers a frame or two.
    w.run(499, 0.01f);
    EXPECT_NE(coreBody->velocity(), (Vec2{}));
    w.run(2, 0.01f);
    EXPECT_EQ(coreBody->velocity(), (Vec2{}));
    EXPECT_EQ(s.gameObject().getComponent<engine::Rigidbody>()->velocity(), (Vec2{}));
    EXPECT_NEAR(s.transform().position().x, 10.5f - 5.0f, 0.02f);
}

TEST(Station, OnHitFlashesAndOnlyTheLethalBlowEndsTheStage) {
    BossWorld w;
    // Stage 10 adds 10 x 10 to the base of 1000. The 1100 hit points fall to 800 with the first
    // hit and to exactly 0 with the second.
    w.gm->stage = 10;
    station& s = w.spawnStation({5, 1, 0});
    EXPECT_FLOAT_EQ(s.hp, 1100.0f);
    s.OnHit(300);  // a bomb
    EXPECT_TRUE(s.gameObject().activeSelf()) << "a full station survives a bomb";
    EXPECT_FLOAT_EQ(s.hp, 800.0f);
    EXPECT_EQ(s.spriteRenderer->sprite, s.sprites[1]) << "flashes";
    w.run(6, 0.02f);
    EXPECT_EQ(s.spriteRenderer->sprite, s.sprites[0]);
    EXPECT_EQ(w.gm->bossStat, 1);

    // Recording and sound go on before the lethal hit, so its explosion clip can be counted at the
    // end.
    w.recordTrace();
    w.data->flagSoundOn = true;
    s.transform().setRotation(40);
    s.OnHit(800);  // exactly to 0
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_EQ(s.transform().rotation(), 0.0f);
    EXPECT_EQ(w.gm->bossStat, 2);
    EXPECT_EQ(w.data->hitEnemyNum, 1);
    EXPECT_EQ(powerUps(w, {5, 1, 0}, 0.5f), 1) << "one power-up, never a coin";
    EXPECT_EQ(w.activeCount("ItemCoin"), 0);
    EXPECT_NE(w.world.find("Explosion"), nullptr);
    // A hit on the destroyed station must change nothing: no second kill and no second explosion
    // clip.
    s.OnHit(300);
    EXPECT_EQ(w.data->hitEnemyNum, 1) << "its death is handled once";
    EXPECT_EQ(w.traced("audio", "\"clip\":\"explosion\""), 1);
}

TEST(Station, ThePlayersBulletsDestroyItWithACoinAndAPowerUp) {
    BossWorld w;
    station& s = w.spawnStation({5, 1, 0});
    s.hp = 5;
    // With the ship inactive, a touching bullet neither does damage nor is used up. The same
    // bullet can therefore hit once the ship is back.
    w.ship.gameObject().setActive(false);
    engine::GameObject* shot = w.pools->MakeObj("PlayerBulletA");
    auto* bullet = shot->getComponent<ShotScript>();
    bullet->objectManager = w.pools;
    bullet->player = &w.ship.gameObject();
    shot->transform().setPosition({4, 1, 0});
    CombatWorld::touch(*bullet, s.gameObject());
    EXPECT_TRUE(shot->activeSelf()) << "passes through while the ship waits to come back";
    EXPECT_FLOAT_EQ(s.hp, 5.0f);

    w.ship.gameObject().setActive(true);
    CombatWorld::touch(*bullet, s.gameObject());
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_EQ(w.gm->bossStat, 2);
    EXPECT_EQ(w.data->hitEnemyNum, 1);
    ASSERT_EQ(w.activeCount("ItemCoin"), 1);
    EXPECT_FLOAT_EQ(w.active("ItemCoin")[0]->getComponent<CoinScript>()->coinSize, 2000.0f);
    // The power-up lands around the bullet at (4, 1), not around the station at (5, 1); a reach of
    // 0.5 tells the two apart.
    EXPECT_EQ(powerUps(w, {4, 1, 0}, 0.5f), 1);
}
