// The autoplay pilot in the real "GameScene": it plays through the touches a finger makes,
// dodges what is aimed at the ship, bombs when cornered, clears a stage and taps on.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/EnemyScript.h"
#include "src/game/GameManager.h"
#include "src/pilot/Pilot.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"

namespace {

// Every frame has this fixed length, so frame counts convert directly: 90 frames are 1.5 seconds
// of game time.
constexpr float kDt = 1.0f / 60.0f;

/// A run that plays itself from a fresh store, in memory.
class Autoplay {
public:
    // The scene is loaded before the constructor returns, so a test can reach the ship at once. A
    // fixed seed makes each case repeatable.
    explicit Autoplay(std::uint64_t seed, const char* scene = "GameScene") {
        engine::World::Options options;
        options.seed = seed;
        options.quietLog = true;
        options.autoplay = true;
        world = std::make_unique<engine::World>(options);
        engine::SceneRegistry::registerAll(*world);
        EXPECT_TRUE(world->loadSceneNow(scene));
    }

    // The static instance is used only while GameScene is current and is null for any other scene.
    // Tests that may run into another scene must check the result each time.
    GameManager* gm() const { return world->sceneName() == "GameScene" ? GameManager::instance : nullptr; }
    // Needs GameScene to be loaded, as the manager is dereferenced unchecked; the same holds for
    // shipAt and launch.
    PlayerScript& ship() const { return *gm()->player->getComponent<PlayerScript>(); }
    engine::Vec2 shipAt() const { return {ship().transform().position().x, ship().transform().position().y}; }

    /// Runs frames until `done` holds or `seconds` of game time have gone; whether it held.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // The limit is measured on the world's clock, not in real time. The condition is tested
        // after each frame, so one that already holds still costs a frame, and a limit of zero
        // returns false without testing it.
        const double end = world->time().time() + seconds;
        while (world->time().time() < end) {
            world->frame(kDt);
            if (done()) return true;
        }
        return false;
    }
    void run(double seconds) {
        runUntil([] { return false; }, seconds);
    }

    /// A pooled object of `kind` at `at` flying with `velocity`.
    engine::GameObject& launch(const char* kind, engine::Vec2 at, engine::Vec2 velocity) {
        // The position and velocity are set before the next frame runs, so the pilot first sees
        // the object already in flight.
        engine::GameObject* o = gm()->objectManager->MakeObj(kind);
        EXPECT_NE(o, nullptr) << kind;
        o->transform().setPosition({at.x, at.y, 0.0f});
        o->getComponent<engine::Rigidbody>()->setVelocity(velocity);
        if (auto* e = o->getComponent<EnemyScript>()) {  // wired as the spawner wires a wave
            e->player = gm()->player;
            e->manager = gm();
            e->boomEffect = gm()->bombEffect;
        }
        return *o;
    }

    std::unique_ptr<engine::World> world;
};

TEST(Pilot, ClearsStageOneFromAFreshStoreAndTapsOnIntoStageTwo) {
    for (std::uint64_t seed : {1u, 8u, 21u}) {
        Autoplay run(seed);
        // The stage number counts from zero, so 1 means stage two. Waiting for spawnReady as well
        // shows that the new stage has got going. The manager is checked first because a lost game
        // may lead to another scene, and several seeds keep one lucky run from passing.
        EXPECT_TRUE(run.runUntil([&] { return run.gm() && run.gm()->stage == 1 && run.gm()->spawnReady; }, 240.0))
            << "seed " << seed << " is on " << run.world->sceneName();
    }
}

// Compares the ship's position from frame to frame and demands that each change comes with a Moved
// touch of the steering finger in that same frame's input.
TEST(Pilot, MovesTheShipOnlyByDraggingItsFinger) {
    Autoplay run(3);
    run.run(0.5);
    int moves = 0;
    engine::Vec2 before = run.shipAt();
    for (int f = 0; f < 20 * 60; ++f) {
        run.world->frame(kDt);
        // While the ship is switched off, the baseline follows it, so being placed somewhere new
        // in that time isn't taken for a move without a drag.
        if (!run.gm() || !run.gm()->player->activeSelf()) {
            if (run.gm()) before = run.shipAt();
            continue;
        }
        const engine::Vec2 now = run.shipAt();
        if (now == before) continue;
        ++moves;
        const engine::Input& in = run.world->input();
        bool dragged = false;
        // A touch's index says nothing about which finger it is, so all touches are searched;
        // another finger may be down at the same moment.
        for (int i = 0; i < in.touchCount(); ++i)
            dragged |= in.touch(i).fingerId == Pilot::kSteerFinger && in.touch(i).phase == engine::TouchPhase::Moved;
        ASSERT_TRUE(dragged) << "the ship moved without a drag at frame " << f;
        before = now;
    }
    EXPECT_GT(moves, 100);  // it does play
}

struct Shot {
    const char* what;
    const char* kind;
    engine::Vec2 from;  ///< relative to the ship
    engine::Vec2 velocity;
};

// Each shot gets a fresh world with the same seed, so no case is affected by the one before. At
// its launch speed each would reach a ship standing still within 0.57 to 0.75 seconds, well inside
// the 90 frames watched.
TEST(Pilot, StaysClearOfWhatIsAimedAtTheShip) {
    const Shot shots[] = {
        {"a bullet from the right", "EnemyBulletA", {6, 0}, {-8, 0}},
        {"a bullet from above", "BossBulletA", {1, 4}, {-1.5f, -6}},
        {"a fan of three bullets", "EnemyBulletB", {5, 0}, {-7, 0}},
        // Out of the line of fire, so that no shot of the ship's own saves it.
        {"an asteroid falling from above", "Astroid0", {0, 5}, {0, -7}},
        {"an enemy ship from behind", "Enemy0", {-4, 0.1f}, {7, 0}},
    };
    for (const Shot& s : shots) {
        Autoplay run(11);
        run.run(1.0);  // before the first wave
        const engine::Vec2 ship = run.shipAt();
        engine::GameObject& o = run.launch(s.kind, ship + s.from, s.velocity);
        engine::GameObject* wing[2] = {nullptr, nullptr};
        if (std::string(s.what).starts_with("a fan")) {
            // The outer bullets converge on the ship: after 5 / 7 = 0.71 seconds they have moved
            // 0.57 towards the middle line and are 0.03 from it. A small sidestep therefore
            // doesn't clear all three.
            wing[0] = &run.launch(s.kind, ship + s.from + engine::Vec2{0, 0.6f}, {-7, -0.8f});
            wing[1] = &run.launch(s.kind, ship + s.from + engine::Vec2{0, -0.6f}, {-7, 0.8f});
        }
        float closest = 1e9f;
        for (int f = 0; f < 90; ++f) {
            run.world->frame(kDt);
            for (engine::GameObject* b : {&o, wing[0], wing[1]}) {
                // An object that has been switched off no longer threatens the ship, so its last
                // position is left out.
                if (!b || !b->activeSelf()) continue;
                const engine::Vec3 p = b->transform().position();
                const engine::Vec2 d = engine::Vec2{p.x, p.y} - run.shipAt();
                // Clearance from the ship's box is the larger of the two axis gaps. With chrSize
                // 0.5 by 0.4, an offset of (0.9, 0.1) gives max(0.4, -0.3) = 0.4, which is
                // outside; (0.3, 0.1) gives max(-0.2, -0.3) = -0.2, which is inside.
                closest = std::min(
                    closest, std::max(std::fabs(d.x) - run.ship().chrSize.x, std::fabs(d.y) - run.ship().chrSize.y));
            }
        }
        EXPECT_GT(closest, 0.0f) << s.what << " came within the ship's box";
        // The clearance above uses the object's centre and ignores its size, so the ship's own
        // counter is checked as well.
        EXPECT_EQ(run.ship().protectCount, 20) << s.what;
    }
}

TEST(Pilot, TapsTheBombButtonWhenShipsCloseInFromEverySide) {
    Autoplay run(11);
    run.run(3.5);  // the ship can be hurt again
    ASSERT_FALSE(run.ship().isRespawnTime);
    const int bombs = run.ship().boomCount;
    const engine::Vec2 ship = run.shipAt();
    for (int i = 0; i < 8; ++i) {
        // Eight ships stand 45 degrees apart on a circle of radius 1.6, each flying at the centre.
        // At 6 units a second they meet there after 0.27 seconds, so the 0.3 seconds below leave
        // no time for a late bomb.
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 8.0f;
        const engine::Vec2 dir{std::cos(a), std::sin(a)};
        run.launch("Enemy0", ship + dir * 1.6f, dir * -6.0f);
    }
    run.run(0.3);
    // Exactly one bomb may go: a second tap on the same threat would waste stock.
    EXPECT_EQ(run.ship().boomCount, bombs - 1);
    EXPECT_TRUE(run.gm()->player->activeSelf()) << "the bomb came too late";
}

TEST(Pilot, ABomberNeverReachesItsLine) {
    for (float y : {2.5f, -2.5f}) {
        Autoplay run(11);
        run.run(3.5);  // the ship can be hurt again
        engine::GameObject& bomber = run.launch("Enemy17", {7.0f, y}, {-2.5f, 0});
        // A bomber that is shot down and one that goes off could both end up inactive, so the
        // ship's survival is checked too. Starting heights above and below the middle make the
        // pilot steer both ways.
        run.runUntil([&] { return !bomber.activeSelf(); }, 6.0);
        EXPECT_FALSE(bomber.activeSelf()) << "y " << y;
        EXPECT_TRUE(run.gm()->player->activeSelf()) << "the bomber at y " << y << " went off";
    }
}

TEST(Pilot, AnOpenSeaCostsNoBomb) {
    Autoplay run(11);
    run.run(3.5);
    const int bombs = run.ship().boomCount;
    // One bullet with free space around it can be dodged. It covers the 6 units in 0.75 seconds,
    // so the 1.5 seconds run past the moment of danger.
    run.launch("EnemyBulletA", run.shipAt() + engine::Vec2{6, 0}, {-8, 0});
    run.run(1.5);
    EXPECT_EQ(run.ship().boomCount, bombs);
}

TEST(Pilot, BombsAStageBossOnlyWhenItsStockCanFinishIt) {
    struct Case {
        float hull;
        bool bombed;
    };
    // Three bombs take 900 hit points off a boss.
    for (const Case c : {Case{500.0f, true}, Case{1000.0f, false}}) {
        Autoplay run(11);
        run.run(3.5);  // the ship can be hurt again
        // The two hull values lie on either side of what three bombs can do, so the cases mean
        // nothing with another stock.
        ASSERT_EQ(run.ship().boomCount, 3);
        engine::GameObject& boss = run.launch("Enemy5", {6.0f, 0.0f}, {});
        // Set once the boss is active and before a frame runs, so the pilot decides on this value.
        boss.getComponent<EnemyScript>()->hp = c.hull;
        run.run(0.2);
        // Only asks whether bombing has begun, since the second bomb may come after these 0.2
        // seconds.
        EXPECT_EQ(run.ship().boomCount < 3, c.bombed) << "hull " << c.hull;
        if (!c.bombed) continue;
        EXPECT_TRUE(run.runUntil([&] { return !boss.activeSelf(); }, 3.0)) << "the bombs left the boss flying";
        // The first bomb takes 500 down to 200 and the second finishes it, leaving 3 - 2 = 1. The
        // pilot must stop once the boss is gone.
        EXPECT_EQ(run.ship().boomCount, 1);  // two were enough
    }
}

TEST(Pilot, StartsTheGameFromTheTitleAndAgainFromTheEndingScreen) {
    for (const char* scene : {"IntroScene", "EndScene"}) {
        Autoplay run(2, scene);
        // Reads the scene name directly, because there is no game manager to ask before GameScene
        // is loaded.
        EXPECT_TRUE(run.runUntil([&] { return run.world->sceneName() == "GameScene"; }, 10.0)) << scene;
    }
}

}  // namespace
