#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

namespace {

TEST(SpawnSchedule, TheFirstStageResourceIsAFullStage) {
    GameFixture f;
    f.lines.clear();  // the scene's own start-up lines
    GameManagerProbe::readSpawnFile(*f.gm);
    ASSERT_GE(f.gm->spawnList.size(), 40u);
    EXPECT_LE(f.gm->spawnList.size(), 60u);
    EXPECT_EQ(GameManager::SpawnCode(f.gm->spawnList.back().type), 12);  // ends with a boss
    for (std::size_t i = 0; i + 1 < f.gm->spawnList.size(); ++i)
        EXPECT_LT(GameManager::SpawnCode(f.gm->spawnList[i].type), 12) << i;
    EXPECT_TRUE(f.lines.empty());
    EXPECT_EQ(f.gm->maxSpawnDelay, f.gm->spawnList.front().delay);
}

TEST(SpawnSchedule, GeneratedStagesFollowTheirTables) {
    std::map<std::string, int> letters;
    int lowStageCount = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (int stage : {1, 9, 10, 11, 37}) {
            GameFixture f;
            f.world.random().reseed(seed);
            f.gm->stage = stage;
            GameManagerProbe::makeRandomSpawnData(*f.gm);
            const auto& list = f.gm->spawnList;
            ASSERT_EQ(list.size(), 51u);
            const Spawn& boss = list.back();
            EXPECT_EQ(boss.delay, 5.0f);
            EXPECT_EQ(boss.point, 2);
            if (stage % 10 == 0) EXPECT_EQ(boss.type, "Z");
            else EXPECT_TRUE(boss.type.size() == 1 && boss.type[0] >= 'K' && boss.type[0] <= 'T') << boss.type;
            for (std::size_t i = 0; i < 50; ++i) {
                const Spawn& e = list[i];
                const int code = GameManager::SpawnCode(e.type);
                EXPECT_TRUE(code <= 10 && e.type != "E") << e.type;
                if (code >= 8) {
                    EXPECT_GE(stage, 10) << e.type;
                    EXPECT_LE(e.point, 4) << e.type;
                }
                EXPECT_TRUE(e.point >= 0 && e.point <= 8);
                const std::set<float> delays{1, 2, 3, 0.5f, 0.2f};
                EXPECT_TRUE(delays.count(e.delay)) << e.delay;
                if (stage < 10) {
                    ++letters[e.type];
                    ++lowStageCount;
                }
            }
        }
    }
    // F..I twice as often as each asteroid letter: 2/12 against 1/12 of the draws.
    const double n = lowStageCount;
    for (const char* a : {"A", "B", "C", "D"}) EXPECT_NEAR(letters[a] / n, 1.0 / 12, 0.02) << a;
    for (const char* s : {"F", "G", "H", "I"}) EXPECT_NEAR(letters[s] / n, 2.0 / 12, 0.025) << s;
}

TEST(SpawnSchedule, FastWaveAllowanceOnlyFromStageTen) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        GameFixture f;
        f.world.random().reseed(seed);
        f.gm->stage = 9;
        f.gm->StageStart();
        EXPECT_EQ(f.gm->countFastSpawn, 0);
        f.gm->stage = 10;
        f.gm->StageStart();
        seen.insert(f.gm->countFastSpawn);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 10, 20, 30, 40, 50}));
}

TEST(SpawnSchedule, MissingScheduleFallsBackToAGeneratedOne) {
    GameFixture f;
    engine::World::Options o = GameFixture::options();
    f.gm->spawnList = {};
    // An asset folder without stages: the resource is missing.
    engine::World bare([&] {
        o.assetRoot = "/nonexistent";
        return o;
    }());
    std::vector<std::string> lines;
    bare.log().setListener([&](std::string_view l) { lines.emplace_back(l); });
    auto& gm = bare.createObject("GameManager").addComponent<GameManager>();
    GameManagerProbe::readSpawnFile(gm);
    ASSERT_EQ(gm.spawnList.size(), 51u);
    EXPECT_EQ(gm.spawnList.back().type, "Z");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Schedule \"stage 0\" is missing; using a generated schedule");
    EXPECT_EQ(lines[1], "Random Spawn!!!");
    EXPECT_TRUE(gm.isInvoking("SpawnOK"));
}

TEST(SpawnSchedule, LetterCodes) {
    const std::string letters = "ABCDFGHIUVWJKLMNOPQRSTZ";
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(GameManager::SpawnCode(std::string(1, letters[i])), static_cast<int>(i));
    for (const char* other : {"E", "f", "", "FF", " F", "X"}) EXPECT_EQ(GameManager::SpawnCode(other), 0) << other;
}

} // namespace
