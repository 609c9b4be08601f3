// The frame loop's own cost: every-frame hooks and scheduled calls.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

// A minimal every-frame hook, so the timing shows mostly the loop that calls it.
struct Spinner : Behaviour {
    float angle = 0;
    void update() override { angle += 90.0f * world().time().deltaTime(); }
};

struct Caller : Behaviour {
    int calls = 0;
    void Ping() { ++calls; }
};

}  // namespace

static void BM_FrameWith2000UpdatingObjects(benchmark::State& state) {
    World w(World::Options{1, "", "", true});
    w.build([&] {
        for (int i = 0; i < 2000; ++i) w.createObject("o").addComponent<Spinner>();
    });
    // The first frame after the build is left out of the timing, so one-off work for new objects
    // does not count.
    w.frame(1.0f / 60.0f);
    for (auto _ : state) w.frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameWith2000UpdatingObjects);

static void BM_Schedule10000CallsAndRunThem(benchmark::State& state) {
    World w(World::Options{1, "", "", true});
    Caller& c = w.createObject("c").addComponent<Caller>();
    for (auto _ : state) {
        // Delays run from 0 to 0.099 s: call 250 waits 50 * 0.001 = 0.05 s. The 0.2 s frame below
        // outlasts them all, so calls need not pile up between iterations.
        for (int i = 0; i < 10000; ++i) c.invoke<&Caller::Ping>("Ping", static_cast<float>(i % 100) * 0.001f);
        w.frame(0.2f);
    }
    benchmark::DoNotOptimize(c.calls);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Schedule10000CallsAndRunThem);

namespace {

// With Spinner and Quiet this covers three cases: a per-frame hook, a fixed-step hook and no hook
// at all.
struct Mover : Behaviour {
    float x = 0;
    void fixedUpdate() override { x += 1.0f; }
};
struct Quiet : Behaviour {};

}  // namespace

// Pooled objects waiting idle, as many behaviours as the game scene holds (8,700): a frame
// should cost nothing for them.
static void BM_FrameWith8700IdleBehaviours(benchmark::State& state) {
    World w(World::Options{1, "", "", true});
    std::vector<GameObject*> pooled;
    w.build([&] {
        // 2,900 objects with three behaviours each make the 8,700.
        for (int i = 0; i < 2900; ++i) {
            GameObject& o = w.createObject("pooled");
            o.addComponent<Spinner>();
            o.addComponent<Mover>();
            o.addComponent<Quiet>();
            pooled.push_back(&o);
        }
    });
    w.frame(1.0f / 60.0f);
    // Objects start active and are switched off after a frame, as used pool members would be. The
    // next frame, also untimed, takes up any work the switch leaves behind.
    for (GameObject* o : pooled) o->setActive(false);
    w.frame(1.0f / 60.0f);
    for (auto _ : state) w.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith8700IdleBehaviours);
