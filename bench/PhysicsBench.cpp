// One physics step (push, Box2D step, write-back, dispatch) at the sizes a busy stage reaches.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

struct Counts : Behaviour {
    long* entries = nullptr;
    void onTriggerEnter(Collider&) override { ++*entries; }
};

GameObject& body(World& w, Vec3 at, Vec2 size, long* entries) {
    GameObject& o = w.createObject("body");
    o.transform().setPosition(at);
    o.addComponent<Rigidbody>();
    o.addComponent<BoxCollider>().size = size;
    o.addComponent<Counts>().entries = entries;
    return o;
}

}  // namespace

// Ships, rocks, items and bullets spread over the view and beyond, all moving, a few of them
// touching: 1,700 is every pooled object of the game scene active at once.
static void BM_PhysicsStepBodiesMostlyApart(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World w(World::Options{1, "", "", true});
    long entries = 0;
    std::vector<Rigidbody*> bodies;
    w.build([&] {
        for (int i = 0; i < count; ++i) {
            const Vec3 at{-20.0f + static_cast<float>(i % 50) * 0.8f, -7.0f + static_cast<float>(i / 50) * 0.45f};
            GameObject& o = body(w, at, {0.3f, 0.2f}, &entries);
            bodies.push_back(o.getComponent<Rigidbody>());
        }
    });
    for (Rigidbody* rb : bodies) rb->setVelocity({w.random().range(-8.0f, 8.0f), w.random().range(-2.0f, 2.0f)});
    PhysicsWorld& physics = *w.module<PhysicsWorld>();
    int n = 0;
    for (auto _ : state) {
        physics.physicsStep(w, kStep);
        if (++n % 100 == 0)  // back and forth, so the crowd keeps its density
            for (Rigidbody* rb : bodies) rb->setVelocity(rb->velocity() * -1.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["entries/step"] = static_cast<double>(entries) / 2.0 / static_cast<double>(n);
}
BENCHMARK(BM_PhysicsStepBodiesMostlyApart)->Arg(300)->Arg(1700)->Unit(benchmark::kMicrosecond);

namespace {

struct BossUnderFire {
    World w{World::Options{1, "", "", true}};
    long entries = 0;
    std::vector<GameObject*> bullets;

    // Bullets never react to bullets, so the scene rules their pairs out, as the game's does.
    BossUnderFire() {
        ensurePhysics(w).setLayerCollision(kBullets, kBullets, false);
        w.build([&] {
            body(w, {0, 0}, {4, 3}, &entries);
            for (int i = 0; i < 1000; ++i) {
                GameObject& b =
                    body(w, {-1.5f + static_cast<float>(i % 40) * 0.075f, -1.2f + static_cast<float>(i / 40) * 0.1f},
                         {0.2f, 0.1f}, &entries);
                b.getComponent<BoxCollider>()->layer = kBullets;
                bullets.push_back(&b);
            }
        });
    }
    static constexpr int kBullets = 1;
};

}  // namespace

// A thousand bullets resting inside one boss: pairs that touch but enter no more.
static void BM_PhysicsStep1000BulletsInsideOneBoss(benchmark::State& state) {
    BossUnderFire scene;
    PhysicsWorld& physics = *scene.w.module<PhysicsWorld>();
    physics.physicsStep(scene.w, kStep);
    for (auto _ : state) physics.physicsStep(scene.w, kStep);
    state.counters["pairs"] = physics.contactCount();
}
BENCHMARK(BM_PhysicsStep1000BulletsInsideOneBoss)->Unit(benchmark::kMicrosecond);

// A thousand bullets reaching one boss in the same step: each iteration moves them out by
// code (one step) and back in (one step, a thousand entries dispatched to both sides).
static void BM_PhysicsStep1000BulletsEnteringOneBoss(benchmark::State& state) {
    BossUnderFire scene;
    PhysicsWorld& physics = *scene.w.module<PhysicsWorld>();
    for (auto _ : state) {
        for (GameObject* b : scene.bullets) b->transform().translate({0, 10});
        physics.physicsStep(scene.w, kStep);
        for (GameObject* b : scene.bullets) b->transform().translate({0, -10});
        physics.physicsStep(scene.w, kStep);
    }
    state.SetItemsProcessed(static_cast<long>(physics.lastEntryCount()) * state.iterations());
    state.counters["entries/step"] = static_cast<double>(physics.lastEntryCount());
}
BENCHMARK(BM_PhysicsStep1000BulletsEnteringOneBoss)->Unit(benchmark::kMicrosecond);
