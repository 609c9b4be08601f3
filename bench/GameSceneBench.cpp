// One frame of "GameScene" with every pooled object in play, spread over the play area.

#include <benchmark/benchmark.h>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"

static void BM_GameSceneFrameAllPoolsActive(benchmark::State& state) {
    engine::World world(engine::World::Options{3, "", "", true});
    world.setRendering(false);
    engine::SceneRegistry::registerAll(world);
    world.loadSceneNow("GameScene");
    world.frame(1.0f / 60.0f);
    ObjectManager* om = GameManager::instance->objectManager;
    auto fill = [&] {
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
