// A fixed-seed minute and a half of "GameScene" with a scripted drag: the ship moves and
// fires, destroys enemy ships and asteroids, picks up coins and is hit by enemy bullets.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/shared/GlobalData.h"

namespace {

// The first two tests step "GameScene" frame by frame from a fixed seed and judge the play by
// sampling the scene, while the third steps no frames and only asks the physics world which layers
// meet. In the long run, each frame's active flags, hull and score are compared with those of the
// frame before, and the differences are summed in a Tally. Its checks are mostly loose lower
// bounds, so they hold as long as each kind of event happens. The world returned by startGame owns
// the scene, so it has to outlive the object pointers taken from it.
constexpr float kDt = 1.0f / 60.0f;

struct Tally {
    // The limits start inverted, so the first sampled position replaces all four.
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    int shipsDestroyed = 0;
    int asteroidsDestroyed = 0;
    int bulletHits = 0;  // hull points lost one at a time
    int bulletsInFlight = 0;  // most player bullets seen at once
    float scoreGained = 0;
    int coinPickUps = 0;
};

// Counts an object on the frame it is first seen inactive with no hp left. wasActive carries the
// previous samples from call to call, so a pooled object that stays inactive is not counted again,
// and one that comes back can be counted a second time. An object that goes inactive with hp left,
// such as one that left the screen, is forgotten without being counted.
template <class Script>
void countKills(const ObjectManager::Pool& pool, std::set<engine::GameObject*>& wasActive, int& kills) {
    for (engine::GameObject* o : pool) {
        if (!o) continue;
        const bool active = o->activeSelf();
        // The active test must come first: erase changes the set, and short-circuiting keeps it
        // from running on objects still in play. Its result is 1 only if the object was active at
        // the last sample.
        if (!active && wasActive.erase(o) && o->getComponent<Script>()->hp <= 0) ++kills;
        if (active) wasActive.insert(o);
    }
}

/// A fresh "GameScene" with preferences in memory.
std::unique_ptr<engine::World> startGame(std::uint64_t seed) {
    engine::World::Options options;
    options.seed = seed;
    options.quietLog = true;
    auto world = std::make_unique<engine::World>(options);
    engine::SceneRegistry::registerAll(*world);
    // EXPECT is used because the ASSERT macros return without a value, which a function that
    // returns the world does not allow.
    EXPECT_TRUE(world->loadSceneNow("GameScene"));
    return world;
}

}  // namespace

TEST(CombatScenario, ADraggedShipFightsThroughTheFirstWaves) {
    auto game = startGame(11);
    engine::World& world = *game;
    GameManager* gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    PlayerScript* ship = gm->player->getComponent<PlayerScript>();
    ObjectManager* pools = gm->objectManager;

    Tally tally;
    // The sets live outside the loop because they hold the previous frame's state. Ships and rocks
    // are kept apart since their hp sits in different scripts.
    std::set<engine::GameObject*> activeShips, activeRocks;
    const engine::Vec2 anchor{400, 360};
    world.frame(kDt);
    world.input().fingerDown(1, anchor);
    // Both baselines are read after the first frame, so changes made while the scene starts up do
    // not count as a hit or a pick-up.
    int lastHull = ship->protectCount;
    float lastScore = gm->coin;
    // 5400 frames of a sixtieth of a second make 90 s.
    for (int frame = 0; frame < 90 * 60; ++frame) {
        // A slow weave up and down the left half of the screen.
        const float t = static_cast<float>(frame) * kDt;
        // The same finger, 1, stays down for the whole run. x swings between 280 and 520 about
        // every 18 s and y between 130 and 590 about every 7 s. Both sines start at 0, so the drag
        // begins at the anchor without a jump.
        world.input().fingerMove(1, {anchor.x + 120.0f * std::sin(t * 0.35f), anchor.y + 230.0f * std::sin(t * 0.9f)});
        world.frame(kDt);

        const engine::Vec3 p = ship->transform().position();
        tally.minX = std::min(tally.minX, p.x);
        tally.maxX = std::max(tally.maxX, p.x);
        tally.minY = std::min(tally.minY, p.y);
        tally.maxY = std::max(tally.maxY, p.y);
        int inFlight = 0;
        for (engine::GameObject* b : pools->playerBulletA) inFlight += b->activeSelf() ? 1 : 0;
        tally.bulletsInFlight = std::max(tally.bulletsInFlight, inFlight);
        // Only these seven ship pools are watched, so kills from other pools are missing from the
        // tally; the final comparison with the global count allows for that.
        for (const ObjectManager::Pool* pool : {&pools->enemy0, &pools->enemy1, &pools->enemy2, &pools->enemy3,
                                                &pools->enemy4, &pools->enemy15, &pools->enemy16})
            countKills<EnemyScript>(*pool, activeShips, tally.shipsDestroyed);
        for (const ObjectManager::Pool* pool : {&pools->astroid0, &pools->astroid1, &pools->astroid2, &pools->astroid3})
            countKills<AsteroidScript>(*pool, activeRocks, tally.asteroidsDestroyed);
        // Only a loss of exactly one point counts: 20 to 19 is a bullet hit, while a hull emptied
        // at once or refilled is not. The active check leaves out frames in which the ship is
        // down.
        if (ship->gameObject().activeSelf() && ship->protectCount == lastHull - 1) ++tally.bulletHits;
        lastHull = ship->protectCount;
        // Only rises are summed. Several coins collected within one frame count as one pick-up,
        // though their full worth goes into scoreGained.
        if (gm->coin > lastScore) {
            tally.scoreGained += gm->coin - lastScore;
            ++tally.coinPickUps;
        }
        lastScore = gm->coin;
    }

    EXPECT_GT(tally.maxY - tally.minY, 3.0f) << "the drag moves the ship";
    EXPECT_GT(tally.maxX - tally.minX, 1.0f);
    EXPECT_GT(tally.bulletsInFlight, 3) << "the ship fires on its own";
    EXPECT_GT(tally.shipsDestroyed, 0);
    EXPECT_GT(tally.asteroidsDestroyed, 0);
    EXPECT_GT(tally.coinPickUps, 0);
    EXPECT_GT(tally.scoreGained, 0.0f);
    // Whole points add up exactly in a float of this size, so the cast to int loses nothing.
    EXPECT_EQ(GlobalData::instance->stageScore, static_cast<int>(tally.scoreGained)) << "coins of whole points";
    EXPECT_GT(tally.bulletHits, 0) << "enemy bullets find the ship";
    // At least, not equal: the global count also takes in kills that sampling or the watched pools
    // leave out.
    EXPECT_GE(GlobalData::instance->hitEnemyNum, tally.shipsDestroyed + tally.asteroidsDestroyed);
}

TEST(CombatScenario, TheBeamShipsRayReachesTheShipOnceItShows) {
    auto game = startGame(3);
    engine::World& world = *game;
    GameManager* gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    PlayerScript* ship = gm->player->getComponent<PlayerScript>();
    // 200 frames are about 3.3 s.
    for (int i = 0; i < 200; ++i) world.frame(kDt);  // past the ship's invulnerability
    ASSERT_FALSE(ship->isRespawnTime);
    ship->isStageFinish = true;  // holds its fire, so the beam ship lives

    engine::GameObject* beamShip = gm->objectManager->MakeObj("Enemy16");
    ASSERT_NE(beamShip, nullptr);
    auto* enemy = beamShip->getComponent<EnemyScript>();
    // These checks come before the beam is used, so a change in the pooled ship's set-up stops the
    // test here instead of failing later as a timing error.
    ASSERT_EQ(enemy->type, 6);
    ASSERT_NE(enemy->laserAttack, nullptr);
    EXPECT_EQ(enemy->laserAttack->tag(), "Laser");
    const engine::Vec3 shipAt = ship->transform().position();
    // The same height as the ship, 8 units ahead, so the beam's line runs through it.
    beamShip->transform().setPosition({shipAt.x + 8.0f, shipAt.y, 0});
    for (int i = 0; i < 80; ++i) world.frame(kDt);  // 1.33 s: the beam is still off
    EXPECT_FALSE(enemy->laserAttack->activeSelf());
    EXPECT_EQ(ship->protectCount, 20);
    // Ten more frames make 90 in all, 1.5 s after the beam ship was placed; the beam has to come
    // on and hit within these last ten.
    for (int i = 0; i < 10; ++i) world.frame(kDt);
    EXPECT_TRUE(enemy->laserAttack->activeSelf() || !ship->gameObject().activeSelf());
    EXPECT_FALSE(ship->gameObject().activeSelf()) << "a beam empties the hull";
    EXPECT_EQ(ship->life, 2);
}

TEST(CombatScenario, CollisionLayersKeepEveryPairThatReacts) {
    auto game = startGame(1);
    engine::World& world = *game;
    GameManager* gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    ObjectManager* pools = gm->objectManager;
    // The first object of a pool stands for its whole kind. It may be inactive, since only its
    // collider's layer is read and no frame is stepped.
    const auto pooled = [&](std::string_view kind) { return pools->GetPool(kind)->front(); };
    const auto ship = [&](std::string_view kind) { return pooled(kind)->getComponent<EnemyScript>(); };
    // The keys are the names used in the reactions table below, so a new entry there needs an
    // object here. A single border stands for all of them.
    const std::map<std::string, engine::GameObject*> objects = {
        {"ship", gm->player},
        {"bullet", pooled("PlayerBulletA")},
        {"blue beam", gm->laserBlue},
        {"red beam", gm->laserRed},
        {"shield", gm->shield},
        {"Asteroid", pooled("Astroid0")},
        {"Enemy", pooled("Enemy0")},
        {"Boss", pooled("Enemy4")},
        {"Boss1", pooled("Enemy5")},
        {"Station", gm->enemyStation},
        {"Center", gm->enemyCenter},
        {"EnemyShot", pooled("EnemyBulletA")},
        {"EnemyShotBoss", pooled("BossBulletA")},
        {"ship's Laser", ship("Enemy16")->laserAttack},
        {"boss's Laser", ship("Enemy5")->YellowLaser},
        {"Item", pooled("ItemCoin")},
        {"ItemE", pooled("ItemPower")},
        {"ItemSH", pooled("ItemShield")},
        {"ItemBL", pooled("ItemBlueLaser")},
        {"ItemRL", pooled("ItemRedLaser")},
        {"ItemR", pooled("ItemBoom")},
        {"BorderBullet", world.find("BorderLeft")},
    };
    // Who acts on a contact with whom.
    const std::pair<const char*, std::vector<const char*>> reactions[] = {
        {"ship",
         {"Item", "ItemE", "ItemSH", "ItemBL", "ItemRL", "ItemR", "Asteroid", "Enemy", "Boss", "Boss1", "Station",
          "ship's Laser", "boss's Laser", "EnemyShot", "EnemyShotBoss"}},
        {"bullet", {"Asteroid", "Enemy", "Boss", "Boss1", "Station", "Center", "BorderBullet"}},
        {"blue beam", {"Asteroid", "Enemy", "Boss"}},
        {"red beam", {"Asteroid", "Enemy", "Boss"}},
        {"shield", {"Asteroid", "Enemy", "Boss", "Boss1", "Station", "EnemyShot", "EnemyShotBoss"}},
        {"BorderBullet",
         {"Asteroid", "Enemy", "Boss", "Boss1", "EnemyShot", "EnemyShotBoss", "Item", "ItemE", "ItemSH", "ItemBL",
          "ItemRL", "ItemR"}},
    };
    const engine::PhysicsWorld& physics = engine::ensurePhysics(world);
    const auto layerOf = [&](const std::string& name) {
        // at() throws on a name missing from the map, so a typing slip in the table fails the test
        // instead of skipping a pair.
        engine::GameObject* o = objects.at(name);
        EXPECT_NE(o, nullptr) << name;
        auto* collider = o ? o->getComponent<engine::Collider>() : nullptr;
        EXPECT_NE(collider, nullptr) << name;
        // The missing collider is already reported by then; -1 only gives the lambda something to
        // return.
        return collider ? collider->layer : -1;
    };
    for (const auto& [self, others] : reactions)
        for (const char* other : others)
            EXPECT_TRUE(physics.layersCollide(layerOf(self), layerOf(other))) << self << " and " << other;
    // A counter-check: if every layer met every other, the loop above would pass as well, and only
    // this line would notice.
    EXPECT_FALSE(physics.layersCollide(layerOf("EnemyShot"), layerOf("Enemy"))) << "pairs that never react meet not";
}
