// A fixed-seed minute and a half of "GameScene" with a scripted drag: the ship moves and
// fires, destroys enemy ships and asteroids, picks up coins and is hit by enemy bullets.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/shared/GlobalData.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Tally {
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    int shipsDestroyed = 0;
    int asteroidsDestroyed = 0;
    int bulletHits = 0;      // hull points lost one at a time
    int bulletsInFlight = 0; // most player bullets seen at once
    float scoreGained = 0;
    int coinPickUps = 0;
};

template <class Script>
void countKills(const ObjectManager::Pool& pool, std::set<engine::GameObject*>& wasActive, int& kills) {
    for (engine::GameObject* o : pool) {
        if (!o) continue;
        const bool active = o->activeSelf();
        if (!active && wasActive.erase(o) && o->getComponent<Script>()->hp <= 0) ++kills;
        if (active) wasActive.insert(o);
    }
}

} // namespace

TEST(CombatScenario, ADraggedShipFightsThroughTheFirstWaves) {
    engine::World::Options options;
    options.seed = 11;
    options.quietLog = true;
    engine::World world(options);
    engine::SceneRegistry::registerAll(world);
    ASSERT_TRUE(world.loadSceneNow("GameScene"));
    GameManager* gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    PlayerScript* ship = gm->player->getComponent<PlayerScript>();
    ObjectManager* pools = gm->objectManager;

    Tally tally;
    std::set<engine::GameObject*> activeShips, activeRocks;
    const engine::Vec2 anchor{400, 360};
    world.frame(kDt);
    world.input().fingerDown(1, anchor);
    int lastHull = ship->protectCount;
    float lastScore = gm->coin;
    for (int frame = 0; frame < 90 * 60; ++frame) {
        // A slow weave up and down the left half of the screen.
        const float t = static_cast<float>(frame) * kDt;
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
        for (const ObjectManager::Pool* pool : {&pools->enemy0, &pools->enemy1, &pools->enemy2, &pools->enemy3,
                                                &pools->enemy4, &pools->enemy15, &pools->enemy16})
            countKills<EnemyScript>(*pool, activeShips, tally.shipsDestroyed);
        for (const ObjectManager::Pool* pool : {&pools->astroid0, &pools->astroid1, &pools->astroid2, &pools->astroid3})
            countKills<AsteroidScript>(*pool, activeRocks, tally.asteroidsDestroyed);
        if (ship->gameObject().activeSelf() && ship->protectCount == lastHull - 1) ++tally.bulletHits;
        lastHull = ship->protectCount;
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
    EXPECT_EQ(GlobalData::instance->stageScore, static_cast<int>(tally.scoreGained)) << "coins of whole points";
    EXPECT_GT(tally.bulletHits, 0) << "enemy bullets find the ship";
    EXPECT_GE(GlobalData::instance->hitEnemyNum, tally.shipsDestroyed + tally.asteroidsDestroyed);
    std::printf("ship x %.1f..%.1f y %.1f..%.1f, bullets %d, ships %d, rocks %d, pick-ups %d (+%.0f), hits %d, life %d\n",
                tally.minX, tally.maxX, tally.minY, tally.maxY, tally.bulletsInFlight, tally.shipsDestroyed,
                tally.asteroidsDestroyed, tally.coinPickUps, tally.scoreGained, tally.bulletHits, ship->life);
}
