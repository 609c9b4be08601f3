// The station in the real "GameScene", from a store at stage index 10 with a fixed seed: it
// comes at the end of the stage's own schedule, stops, and fights with every pattern, both
// beams and its extra fans until the ship's bombs and bullets bring it down.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteFill.h"
#include "src/enemies/station.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "support/TraceReader.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct StationFight {
    std::unique_ptr<engine::World> world;
    std::filesystem::path trace =
        std::filesystem::temp_directory_path() / ("station_fight_" + std::to_string(::getpid()) + ".jsonl");

    StationFight() {
        engine::World::Options options;
        options.seed = 21;
        options.quietLog = true;
        world = std::make_unique<engine::World>(options);
        world->prefs().setInt("Stage", 10);
        world->trace().open(trace.string());
        engine::SceneRegistry::registerAll(*world);
        EXPECT_TRUE(world->loadSceneNow("GameScene"));
        world->frame(kDt);
    }
    ~StationFight() {
        world.reset();
        std::error_code ignored;
        std::filesystem::remove(trace, ignored);
    }
    GameManager& gm() { return *GameManager::instance; }
    station& base() { return *gm().enemyStation->getComponent<station>(); }
    PlayerScript& ship() { return *gm().player->getComponent<PlayerScript>(); }
    void frame() {
        // The ship sits the fight out unharmed: this watches the station, not the dodging.
        ship().isRespawnTime = true;
        world->frame(kDt);
    }
    double now() const { return world->time().time(); }
};

}  // namespace

TEST(StationFight, AStoreAtStageIndexTenMeetsTheStationWhichFightsWithItsPatternsAndBeams) {
    StationFight f;
    GameManager& g = f.gm();
    ASSERT_EQ(g.stage, 10);
    ASSERT_EQ(g.spawnList.back().type, "Z") << "the station closes the stage shown as STAGE 11";
    // Past the waves: the schedule's own last entry comes next.
    g.spawnIndex = static_cast<std::int32_t>(g.spawnList.size()) - 1;
    g.maxSpawnDelay = g.spawnList.back().delay;
    f.ship().isStageFinish = true;  // holds its fire until the end
    while (!g.enemyStation->activeSelf() && f.now() < 15) f.frame();
    ASSERT_TRUE(g.enemyStation->activeSelf());
    station& s = f.base();
    EXPECT_EQ(g.bossStat, 1);
    EXPECT_FLOAT_EQ(s.hp, 1100.0f);
    EXPECT_TRUE(g.enemyCenter->activeInHierarchy());
    const double arrived = f.now();

    // Every pattern, the first a bullet pattern, and both beams together.
    std::set<int> patterns;
    int first = -1;
    bool beamsTogether = false, stopped = false;
    int lastCount = -1, lastPattern = -1;
    while (f.now() - arrived < 240 && (patterns.size() < 5 || !beamsTogether)) {
        f.frame();
        if (f.now() - arrived > 5.1) {
            stopped = stopped || g.enemyStation->getComponent<engine::Rigidbody>()->velocity() == engine::Vec2{};
        }
        if (f.now() - arrived < 8.0) continue;  // drift, stop, and the pause before the first pick
        if (s.patternIndex != lastPattern || s.curPatternCount < lastCount || first < 0) {
            if (first < 0) first = s.patternIndex;
            patterns.insert(s.patternIndex);
        }
        lastPattern = s.patternIndex;
        lastCount = s.curPatternCount;
        beamsTogether = beamsTogether || (s.Laser1->activeSelf() && s.Laser2->activeSelf());
    }
    EXPECT_TRUE(stopped);
    EXPECT_NEAR(g.enemyStation->transform().position().x, 10.5f - 5.0f, 0.05f);
    EXPECT_EQ(patterns, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 3) << "the fight opens with bullets";
    EXPECT_TRUE(beamsTogether);
    EXPECT_FALSE(s.healthBar->activeSelf()) << "untouched so far";

    // The ship's bombs, then its bullets, bring it down and the stage ends.
    for (int i = 0; i < 3; ++i) {
        f.world->input().pressOperation("BoomTriggerButton");
        f.frame();
    }
    EXPECT_FLOAT_EQ(s.hp, 200.0f);
    EXPECT_TRUE(s.healthBar->activeSelf());
    EXPECT_NEAR(s.healthBarFill->fillAmount(), 200.0f / 1100.0f, 1e-5f);
    f.ship().isStageFinish = false;
    f.ship().transform().setPosition({-3.5f, f.base().transform().position().y, 0});
    const double fire = f.now();
    while (g.bossStat != 2 && f.now() - fire < 60) f.frame();
    EXPECT_EQ(g.bossStat, 2);
    EXPECT_FALSE(g.enemyStation->activeSelf());

    f.world->trace().close();
    for (const char* fan : {"TopShot", "BottomShot", "CenterShot"})
        EXPECT_FALSE(tracetest::events(f.trace, "cue", fan).empty()) << fan;
    EXPECT_FALSE(tracetest::events(f.trace, "log", "Fire Forward").empty());
}

TEST(StationFight, OnScreenTheCoreTurnsTheOtherWayAtTheStationsRate) {
    StationFight f;
    GameManager& g = f.gm();
    g.spawnIndex = static_cast<std::int32_t>(g.spawnList.size()) - 1;
    g.maxSpawnDelay = g.spawnList.back().delay;
    f.ship().isStageFinish = true;
    while (!g.enemyStation->activeSelf() && f.now() < 15) f.frame();
    ASSERT_TRUE(g.enemyCenter->activeInHierarchy());
    // Over the drift and into the fight: 120 frames, 2 s of play.
    const float hullBefore = g.enemyStation->transform().rotation();
    const float coreBefore = g.enemyCenter->transform().rotation();
    for (int i = 0; i < 120; ++i) f.frame();
    EXPECT_NEAR(g.enemyStation->transform().rotation() - hullBefore, 60.0f, 0.05f);
    EXPECT_NEAR(g.enemyCenter->transform().rotation() - coreBefore, -60.0f, 0.05f);
}
