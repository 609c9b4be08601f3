/*
 * Checks where a stage's list of waves comes from and what shape it must have. readSpawnFile loads
 * the first stage's text resource and turns to a generated list when the text is absent or yields
 * no entry. makeRandomSpawnData builds such a list from the world's random source and the
 * controller's stage number. Both leave their result in the controller's spawnList, which the
 * tests then inspect. SpawnCode is the yardstick: codes below 12 are ordinary waves, 12 and up are
 * bosses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/game/GameFixture.h"

namespace {

TEST(SpawnSchedule, TheFirstStageResourceIsAFullStage) {
    GameFixture f;
    f.lines.clear();  // the scene's own start-up lines
    GameManagerProbe::readSpawnFile(*f.gm);
    // The lower bound is an ASSERT because back() and front() below need a list with entries.
    ASSERT_GE(f.gm->spawnList.size(), 40u);
    EXPECT_LE(f.gm->spawnList.size(), 60u);
    EXPECT_EQ(GameManager::SpawnCode(f.gm->spawnList.back().type), 12);  // ends with a boss
    // The bound i + 1 < size leaves out the closing boss, so a boss code anywhere earlier fails.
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
            // Reseeding just before generation makes the list depend on seed and stage, not on how
            // many numbers the fixture's start-up drew.
            f.world.random().reseed(seed);
            f.gm->stage = stage;
            GameManagerProbe::makeRandomSpawnData(*f.gm);
            const auto& list = f.gm->spawnList;
            // Fifty ordinary waves and one boss; the loop below indexes the first fifty without
            // further checks.
            ASSERT_EQ(list.size(), 51u);
            const Spawn& boss = list.back();
            EXPECT_EQ(boss.delay, 5.0f);
            EXPECT_EQ(boss.point, 2);
            if (stage % 10 == 0) EXPECT_EQ(boss.type, "Z");
            else EXPECT_TRUE(boss.type.size() == 1 && boss.type[0] >= 'K' && boss.type[0] <= 'T') << boss.type;
            for (std::size_t i = 0; i < 50; ++i) {
                const Spawn& e = list[i];
                const int code = GameManager::SpawnCode(e.type);
                // "E" needs its own test because SpawnCode gives unknown letters 0, the same as
                // "A", so the code alone would let it through. The limit of 10 also keeps out "J",
                // whose code is 11.
                EXPECT_TRUE(code <= 10 && e.type != "E") << e.type;
                // Codes 8 to 10 are U, V and W: they may appear from stage 10 on, and at points 0
                // to 4.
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
    // Stages 1 and 9 over 40 seeds give 80 lists of 50 waves, so n is 4000. A letter with a 1/12
    // share is expected about 333 times, and 0.02 allows 80 either way.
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
    // Comparing whole sets checks both directions: no other allowance may turn up, and all six
    // must turn up within the 60 seeds.
    EXPECT_EQ(seen, (std::set<int>{0, 10, 20, 30, 40, 50}));
}

TEST(SpawnSchedule, UnusableScheduleFallsBackToAGeneratedOne) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no resource at all
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"missing", nullptr, {"Schedule \"stage 0\" is missing; using a generated schedule", "Random Spawn!!!"}},
        {"empty", "", {"Schedule \"stage 0\" has no entries; using a generated schedule", "Random Spawn!!!"}},
        {"every line bad",
         "x,A,1\r\n1;B;2",
         {"Schedule \"stage 0\" line 1: unreadable delay in \"x,A,1\"; line skipped",
          "Schedule \"stage 0\" line 2: expected delay,type,point in \"1;B;2\"; line skipped",
          "Schedule \"stage 0\" has no entries; using a generated schedule", "Random Spawn!!!"}},
    };
    for (const Case& c : cases) {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("starlance_stages_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        if (c.text) {
            std::filesystem::create_directories(root / "stages");
            // Binary mode keeps the \r\n in the text as written. The temporary stream closes at
            // the end of this statement, so the file is complete before the world reads it.
            std::ofstream(root / "stages" / "stage_0.txt", std::ios::binary) << c.text;
        }
        engine::World::Options o = GameFixture::options();
        o.assetRoot = root.string();
        engine::World bare(o);
        std::vector<std::string> lines;
        bare.log().setListener([&](std::string_view l) { lines.emplace_back(l); });
        auto& gm = bare.createObject("GameManager").addComponent<GameManager>();
        GameManagerProbe::readSpawnFile(gm);
        // The first stage still ends with a boss: the station, as on every tenth stage.
        ASSERT_EQ(gm.spawnList.size(), 51u) << c.name;
        EXPECT_EQ(gm.spawnList.back().type, "Z") << c.name;
        // The whole log is compared, so the order counts too: complaints about lines come first,
        // then the reason for the fallback, then the generator's own message.
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_TRUE(gm.isInvoking("SpawnOK")) << c.name;
        std::filesystem::remove_all(root);
    }
}

TEST(SpawnSchedule, LetterCodes) {
    // The position in this string is the expected code: A is 0, F is 4 because E is left out, J is
    // 11, K is 12 and Z is 22.
    const std::string letters = "ABCDFGHIUVWJKLMNOPQRSTZ";
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(GameManager::SpawnCode(std::string(1, letters[i])), static_cast<int>(i));
    // Lower case, blanks, doubled letters and the empty string are not normalised; they fall back
    // to code 0.
    for (const char* other : {"E", "f", "", "FF", " F", "X"}) EXPECT_EQ(GameManager::SpawnCode(other), 0) << other;
}

}  // namespace
