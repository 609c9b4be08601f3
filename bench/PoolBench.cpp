// Handing out a pooled bullet when nearly every slot is taken: the pool's free-slot bits, by
// name and by a kind looked up once, against scanning the flags from slot 0.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/World.h"
#include "src/pools/ObjectManager.h"

namespace {

struct NearlyFullPools {
    engine::World world{engine::World::Options{1, "", "", true}};
    ObjectManager* om = nullptr;

    NearlyFullPools() {
        world.build([&] {
            om = &world.createObject("ObjectManager").addComponent<ObjectManager>();
            // Each kind gets a template with an empty body, so the pools hold bare objects and the
            // timings leave out real bullet components.
            for (const auto& k : ObjectManager::kKinds)
                om->*k.prefab = engine::Template{std::string(k.name), [](engine::GameObject&) {}};
        });
        // The objects are deliberately not kept or switched off, so their slots stay taken for the
        // whole run.
        for (int i = 0; i < 999; ++i) om->MakeObj("BossBulletB");  // only slot 999 stays free
    }
};

}  // namespace

static void BM_MakeObjBossBulletB999Of1000Active(benchmark::State& state) {
    NearlyFullPools p;
    for (auto _ : state) {
        engine::GameObject* o = p.om->MakeObj("BossBulletB");
        benchmark::DoNotOptimize(o);
        // Switching the object off gives its slot back, so each iteration starts from the same 999
        // taken slots.
        o->setActive(false);
    }
}
BENCHMARK(BM_MakeObjBossBulletB999Of1000Active);

static void BM_MakeObjByKindBossBulletB999Of1000Active(benchmark::State& state) {
    NearlyFullPools p;
    // The name is resolved once, outside the timed loop; the difference from the benchmark above
    // is the cost of the lookup by name.
    const ObjectManager::KindId kind = ObjectManager::kindOf("BossBulletB");
    for (auto _ : state) {
        engine::GameObject* o = p.om->MakeObj(kind);
        benchmark::DoNotOptimize(o);
        o->setActive(false);
    }
}
BENCHMARK(BM_MakeObjByKindBossBulletB999Of1000Active);

static void BM_PlainScanBossBulletB999Of1000Active(benchmark::State& state) {
    NearlyFullPools p;
    const ObjectManager::Pool& pool = p.om->bossBulletB;
    for (auto _ : state) {
        engine::GameObject* found = nullptr;
        // The baseline: it tests 999 active objects before reaching the free one, so its cost
        // grows with the pool's size.
        for (engine::GameObject* o : pool)
            if (!o->activeSelf()) {
                found = o;
                break;
            }
        // Relies on the free slot: with a full pool `found` would be null here. It must be
        // switched off again below for the next pass.
        found->setActive(true);
        benchmark::DoNotOptimize(found);
        found->setActive(false);
    }
}
BENCHMARK(BM_PlainScanBossBulletB999Of1000Active);
