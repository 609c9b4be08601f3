// Frames of "GameScene": in real play, with every pool idle, and with every pooled object in
// play at once.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/UiSystem.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/shared/GlobalData.h"

static void BM_GameSceneFrameAllPoolsActive(benchmark::State& state) {
    engine::World world(engine::World::Options{3, "", "", true});
    world.setRendering(false);
    engine::SceneRegistry::registerAll(world);
    world.loadSceneNow("GameScene");
    world.frame(1.0f / 60.0f);
    ObjectManager* om = GameManager::instance->objectManager;
    // The bosses bob into the ship: unharmed, it never runs out of lives and ends the scene.
    auto* ship = GameManager::instance->player->getComponent<PlayerScript>();
    auto fill = [&] {
        ship->isRespawnTime = true;
        int i = 0;
        for (const auto& k : ObjectManager::kKinds)
            for (engine::GameObject* o : om->*k.pool) {
                if (!o || o->activeSelf()) continue;
                o->transform().setPosition(
                    {-7.5f + static_cast<float>(i % 60) * 0.25f, -3.4f + static_cast<float>((i / 60) % 29) * 0.24f, 0});
                o->setActive(true);
                ++i;
            }
    };
    fill();
    for (auto _ : state) {
        world.frame(1.0f / 60.0f);
        state.PauseTiming();
        fill();  // whatever a hit or a border took out comes back
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameSceneFrameAllPoolsActive)->Unit(benchmark::kMicrosecond);

namespace {

/// A headless run of "GameScene" as the binary makes it, the ship dragged in a slow figure of
/// eight; a new game starts whenever the last one has ended.
struct HeadlessPlay {
    engine::World world{engine::World::Options{21, "", "", true, true}};
    long frame = 0;

    HeadlessPlay() {
        world.setRendering(false);
        world.input().setScreenSize({1280, 720});
        engine::ensureUi(world);
        engine::SceneRegistry::registerAll(world);
        restart();
    }
    void restart() {
        world.loadSceneNow("GameScene");
        if (GlobalData::instance) GlobalData::instance->ConfigInitial();
        world.input().fingerDown(0, {640, 360});
    }
    void step() {
        const float t = static_cast<float>(frame++) / 60.0f;
        world.input().fingerMove(0, {640 + 300 * std::sin(t * 0.7f), 360 + 200 * std::sin(t * 1.4f)});
        world.frame(1.0f / 60.0f);
    }
};

}  // namespace

// Frames of real play: waves, bullets, coins and a boss now and then, over 120 s of game
// time. The figure the game's own speed follows.
static void BM_GameSceneHeadlessPlay(benchmark::State& state) {
    HeadlessPlay play;
    constexpr long kFramesPerGame = 120 * 60;
    for (auto _ : state) {
        play.step();
        if (play.frame % kFramesPerGame == 0 || play.world.sceneName() != "GameScene") {
            state.PauseTiming();
            play.restart();
            state.ResumeTiming();
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSceneHeadlessPlay)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The game scene right after its start: every pool idle, the ship, the controllers and the
// HUD in place. What a frame costs before anything flies.
static void BM_GameSceneFrameAllPoolsIdle(benchmark::State& state) {
    HeadlessPlay play;
    play.world.setTimeScale(0.0f);  // no wave comes, nothing is spawned
    play.step();
    for (auto _ : state) play.world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_GameSceneFrameAllPoolsIdle)->Unit(benchmark::kMicrosecond);
