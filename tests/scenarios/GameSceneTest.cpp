// A fresh game from the command line: 60 s of "GameScene" with a fixed seed, read back from
// the trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "src/game/GameManager.h"
#include "src/game/Spawn.h"
#include "src/pools/ObjectManager.h"
#include "tests/support/TraceReader.h"

namespace {

namespace fs = std::filesystem;

using tracetest::field;

// One trace line cut down to the fields read here. Which of them carry meaning depends on `ev`:
// "prefs" uses `op` and `key`, "text" uses `obj` and `text`, "call" uses `op`, and "active" uses
// `obj` and `on`.
struct Event {
    double t;
    std::string ev, obj, text, op, msg, key;
    bool on;
};

// Runs the game as a separate process, so the trace file is the only way its behaviour comes back.
// The preferences file also lives in `dir`, so `dir` must hold none from an earlier run, or the
// store is not fresh.
std::vector<Event> runGame(int seconds, std::uint64_t seed, const fs::path& dir) {
    const fs::path trace = dir / "trace.jsonl";
    const std::string cmd = std::string(STARLANCE_BINARY) + " --headless --scene GameScene --seed " +
                            std::to_string(seed) + " --seconds " + std::to_string(seconds) + " --prefs " +
                            (dir / "prefs.txt").string() + " --trace " + trace.string() +
                            " --trace-objects > /dev/null 2>&1";
    // An ASSERT cannot be used in a function that returns a value, so a failed run is only
    // recorded here and reading goes on. The caller stops when no events come back.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<Event> events;
    for (const std::string& line : tracetest::lines(trace)) {
        Event e;
        e.t = std::atof(field(line, "t").c_str());
        e.ev = field(line, "ev");
        e.obj = field(line, "obj");
        e.text = field(line, "text");
        e.op = field(line, "op");
        e.msg = field(line, "msg");
        e.key = field(line, "key");
        e.on = field(line, "on") == "true";
        events.push_back(std::move(e));
    }
    return events;
}

/// The pooled kind a schedule letter brings in ("" for the station).
std::string kindOf(const std::string& letter) {
    // The order must match the numbers `SpawnCode` returns, not the names: Enemy15 to Enemy17
    // stand at 8 to 10, ahead of Enemy4 at 11. The last index, 22, is the station.
    static const char* kinds[] = {"Astroid0", "Astroid1", "Astroid2", "Astroid3", "Enemy0",  "Enemy1",
                                  "Enemy2",   "Enemy3",   "Enemy15",  "Enemy16",  "Enemy17", "Enemy4",
                                  "Enemy5",   "Enemy6",   "Enemy7",   "Enemy8",   "Enemy9",  "Enemy10",
                                  "Enemy11",  "Enemy12",  "Enemy13",  "Enemy14",  ""};
    return kinds[GameManager::SpawnCode(letter)];
}

TEST(GameSceneScenario, FreshGameStartsStageOneAndReleasesTheScheduleInOrder) {
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("starlance_scene_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto events = runGame(60, 11, dir);
    ASSERT_FALSE(events.empty());

    // A fresh store: the progress group is written whole and flushed on loading, and again
    // when the stage starts.
    std::vector<std::string> writes;
    // Keys and flushes go into one list, so a single comparison checks both what was written and
    // that the flush came after all four keys.
    for (const Event& e : events)
        if (e.ev == "prefs") writes.push_back(e.op == "flush" ? "flush" : e.key);
    const std::vector<std::string> group{"Stage", "Score", "Boom", "Power", "flush"};
    // Must stop the test when it fails, since the two ranges below reach ten entries in.
    ASSERT_GE(writes.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 5), group);
    EXPECT_EQ(std::vector<std::string>(writes.begin() + 5, writes.begin() + 10), group);

    // The banner and the head-up line.
    double stageStart = -1;
    bool hudStage = false;
    for (const Event& e : events) {
        // `stageStart < 0` keeps the time of the first banner only; every later step is measured
        // from it.
        if (e.ev == "text" && e.obj == "StageBanner" && e.text == "STAGE 1\nSTART" && stageStart < 0) stageStart = e.t;
        hudStage |= e.ev == "text" && e.obj == "StageText" && e.text == "STAGE 1";
    }
    ASSERT_GE(stageStart, 0.0) << "no STAGE 1 / START banner";
    EXPECT_TRUE(hudStage);

    // The schedule is released 3 s after the stage start.
    double spawnOK = -1;
    // Without such a call `spawnOK` stays at -1, which lies below any valid stage start, so the
    // check for 3 s fails.
    for (const Event& e : events)
        if (e.ev == "call" && e.op == "SpawnOK") {
            spawnOK = e.t;
            break;
        }
    EXPECT_NEAR(spawnOK - stageStart, 3.0, 1e-3);

    // Waves: the spawner's activations of pooled enemies and asteroids, after the pools were made.
    std::ifstream in(fs::path(STARLANCE_SOURCE_DIR) / "assets/stages/stage_0.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The expected waves are read with the game's own parser, so this test covers how the schedule
    // is released and not how its text is parsed.
    const auto schedule = readSpawnSchedule(text.str(), "stage 0", {});
    ASSERT_FALSE(schedule.empty());
    std::vector<std::pair<double, std::string>> waves;
    for (const Event& e : events) {
        // Dropping the first second loses no wave, because the schedule is released 3 s after a
        // stage start that is itself at 0 or later.
        if (e.ev != "active" || !e.on || e.t < 1.0) continue;
        // The kind is the name up to '#', so "Enemy5#3" gives "Enemy5". A name without '#' comes
        // through whole here and is skipped on the next line.
        const std::string kind = e.obj.substr(0, e.obj.find('#'));
        if (e.obj.find('#') == std::string::npos) continue;
        if (kind.starts_with("Astroid") || (kind.starts_with("Enemy") && kind.find("Bullet") == std::string::npos))
            waves.emplace_back(e.t, kind);
    }
    // Keeps the loop below from passing with little or nothing to compare.
    ASSERT_GE(waves.size(), 30u);
    EXPECT_NEAR(waves[0].first - spawnOK, 1.0 / 60, 1.5 / 60);  // the first wave right away
    double expected = waves[0].first;
    for (std::size_t i = 0; i < waves.size() && i < schedule.size(); ++i) {
        EXPECT_EQ(waves[i].second, kindOf(schedule[i].type)) << "wave " << i;
        if (i > 0) {
            expected += schedule[i].delay;
            EXPECT_NEAR(waves[i].first, expected, 2.5 / 60) << "wave " << i;
            // Each wave is timed from when the previous one really came, so frame rounding does
            // not add up. If a wave comes at 10.02 s and the next delay is 0.5 s, 10.52 s is
            // expected, give or take 2.5 frames.
            expected = waves[i].first;
        }
    }
    fs::remove_all(dir);
}

// Whatever the screen's shape from 4:3 to beyond 21:9: the whole play area is in view with
// background behind all of the view, a ship or rock spawned on any point appears outside the
// view and clear of every border (it would be removed as it appears), and the borders stay
// outside the view.
TEST(GameSceneLayout, PlayAreaInViewSpawnPointsAndBordersOutsideOnEveryScreenShape) {
    // The comparisons are strict, so boxes that merely share an edge do not overlap: 0 to 1 and 1
    // to 2 are apart.
    struct Box {
        float left, right, bottom, top;
        bool overlaps(const Box& o) const {
            return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
        }
    };
    // Takes the position as an argument, so a pooled object can be measured at any spawn point
    // without being moved or activated. The object must have a BoxCollider, and its size is used
    // as it stands, without scale or rotation.
    auto boxOf = [](const engine::GameObject& o, engine::Vec2 at) {
        const auto* c = o.getComponent<engine::BoxCollider>();
        const engine::Vec2 centre = at + c->offset;
        return Box{centre.x - c->size.x / 2, centre.x + c->size.x / 2, centre.y - c->size.y / 2,
                   centre.y + c->size.y / 2};
    };
    for (const engine::Vec2 screen : {engine::Vec2{1024, 768}, engine::Vec2{1920, 1080}, engine::Vec2{2340, 1080},
                                      engine::Vec2{2400, 1080}, engine::Vec2{2520, 1080}, engine::Vec2{2592, 1080}}) {
        engine::World::Options options;
        options.quietLog = true;
        engine::World world(options);
        // Set before the scene loads, so that anything worked out during loading already sees this
        // screen shape.
        world.input().setScreenSize(screen);
        engine::SceneRegistry::registerAll(world);
        ASSERT_TRUE(world.loadSceneNow("GameScene"));
        GameManager* gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        engine::Camera* camera = engine::Camera::main(world);
        ASSERT_NE(camera, nullptr);
        const engine::Rect view = camera->viewRect();
        constexpr float kEps = 1e-4f;
        // The play area is 16 by 9 units around the origin. With an unstretched view, 4:3 must
        // therefore show at least 12 units of height to fit the width, and 2592x1080 at least 21.6
        // units of width to fit the height.
        EXPECT_LE(view.min.x, -8 + kEps) << shape;
        EXPECT_GE(view.max.x, 8 - kEps) << shape;
        EXPECT_LE(view.min.y, -4.5f + kEps) << shape;
        EXPECT_GE(view.max.y, 4.5f - kEps) << shape;
        EXPECT_NEAR(view.width() / view.height(), screen.x / screen.y, 1e-3f) << shape << ": the view is not stretched";
        // The farthest row of the background, tile by tile, covers the whole view.
        engine::Rect sky{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const char* tile : {"Sky0", "Sky1"}) {
            const engine::GameObject* o = world.find(tile);
            ASSERT_NE(o, nullptr) << tile;
            const engine::Rect b = o->getComponent<engine::SpriteRenderer>()->bounds();
            sky = {{std::min(sky.min.x, b.min.x), std::min(sky.min.y, b.min.y)},
                   {std::max(sky.max.x, b.max.x), std::max(sky.max.y, b.max.y)}};
        }
        EXPECT_LE(sky.min.x, view.min.x + kEps) << shape;
        EXPECT_GE(sky.max.x, view.max.x - kEps) << shape;
        EXPECT_LE(sky.min.y, view.min.y + kEps) << shape;
        EXPECT_GE(sky.max.y, view.max.y - kEps) << shape;

        std::vector<Box> borders;
        for (engine::GameObject* b : world.findAllWithTag("BorderBullet")) {
            borders.push_back(boxOf(*b, b->transform().position().xy()));
            const Box& box = borders.back();
            // Being past one side of the view is enough, and touching its edge still counts as
            // outside.
            const bool outside =
                box.right <= view.min.x || box.left >= view.max.x || box.top <= view.min.y || box.bottom >= view.max.y;
            EXPECT_TRUE(outside) << b->name() << " inside the view at " << shape;
        }
        // Also ensures that the overlap checks below have borders to test against.
        ASSERT_EQ(borders.size(), 4u);
        for (const auto& kind : ObjectManager::kKinds) {
            const std::string_view name = kind.name;
            if (!name.starts_with("Astroid") && !(name.starts_with("Enemy") && name.find("Bullet") == name.npos))
                continue;
            // `kind.pool` is a pointer to a member of the object manager, which picks that kind's
            // pool. Its first object stands for the whole kind, so the pool must not be empty.
            const engine::GameObject& spawned = *(gm->objectManager->*kind.pool)[0];
            for (std::size_t p = 0; p < gm->spawnPoints.size(); ++p) {
                const Box at = boxOf(spawned, gm->spawnPoints[p]->position().xy());
                // Spawned objects must lie wholly beyond the right edge; being above or below the
                // view would not pass.
                EXPECT_GE(at.left, view.max.x) << name << " shows as it appears at point " << p << " on " << shape;
                for (const Box& border : borders)
                    EXPECT_FALSE(border.overlaps(at)) << name << " at point " << p << " on " << shape;
            }
        }
        // The station is a single object outside the pools, so the loop above does not reach it.
        // It is measured at spawn point 2 only.
        const Box station = boxOf(*gm->enemyStation, gm->spawnPoints[2]->position().xy());
        EXPECT_GE(station.left, view.max.x) << "the station shows as it appears on " << shape;
    }
}

}  // namespace
