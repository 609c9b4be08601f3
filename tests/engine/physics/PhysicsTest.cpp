// Trigger entries, layers, motion, shapes and hierarchy of the Box2D bridge.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one physics step

void steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.frame(kStep);
}

/// Records the names of the objects whose colliders it was told about.
struct Hits : Behaviour {
    std::vector<std::string>* sink = nullptr;  // when set, entries of every recorder land here
    std::vector<std::string> seen;
    // Runs after the entry is recorded, so a reaction that deactivates objects or asks for another
    // scene cannot lose the record.
    std::function<void(Hits&, Collider&)> react;
    void onTriggerEnter(Collider& other) override {
        // The listener comes first: "a<b" means a was told of b.
        const std::string entry = gameObject().name() + "<" + other.gameObject().name();
        seen.push_back(other.gameObject().name());
        if (sink) sink->push_back(entry);
        if (react) react(*this, other);
    }
};

enum class Body { None, Dynamic, Kinematic };

struct Box {
    const char* name;
    Vec3 position;
    Body body = Body::Dynamic;
    Vec2 size{1, 1};
};

// The position is a world position even under a parent, so a child that should sit at an offset
// gets setLocalPosition afterwards. The body is added before the collider; a test that needs the
// other order builds its object by hand.
GameObject& make(World& w, const Box& b, GameObject* parent = nullptr) {
    GameObject& o = w.createObject(b.name, parent);
    o.transform().setPosition(b.position);
    if (b.body != Body::None) o.addComponent<Rigidbody>().kinematic = b.body == Body::Kinematic;
    o.addComponent<BoxCollider>().size = b.size;
    o.addComponent<Hits>();
    return o;
}

Hits& hits(GameObject& o) { return *o.getComponent<Hits>(); }
Rigidbody& body(GameObject& o) { return *o.getComponent<Rigidbody>(); }

World::Options quiet() { return {1, "", "", true}; }

void expectNear(Vec3 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

using Names = std::vector<std::string>;

}  // namespace

// --- trigger entries --------------------------------------------------------------------

TEST(PhysicsContacts, PairsNeedARigidBodyAndReachBothSidesOnce) {
    struct Case {
        const char* what;
        Body a, b;
        bool touch;
    };
    const Case cases[] = {
        {"body and body", Body::Dynamic, Body::Dynamic, true},
        {"body and body-less", Body::Dynamic, Body::None, true},
        {"kinematic and body-less", Body::Kinematic, Body::None, true},
        {"kinematic and kinematic", Body::Kinematic, Body::Kinematic, true},
        {"two body-less colliders", Body::None, Body::None, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        World w(quiet());
        GameObject *a = nullptr, *b = nullptr;
        w.build([&] {
            a = &make(w, {"a", {0, 0}, tc.a});
            b = &make(w, {"b", {0.5f, 0.5f}, tc.b});
        });
        // The boxes overlap from the start and stay so for five steps, yet one entry is expected:
        // only the beginning of a touch is told.
        steps(w, 5);
        EXPECT_EQ(hits(*a).seen, tc.touch ? Names{"b"} : Names{});
        EXPECT_EQ(hits(*b).seen, tc.touch ? Names{"a"} : Names{}) << "the other side hears of it too, once";
    }
}

TEST(PhysicsContacts, EveryEnabledBehaviourOfTheObjectHearsTheEntry) {
    World w(quiet());
    GameObject* a = nullptr;
    Hits *second = nullptr, *disabled = nullptr;
    w.build([&] {
        a = &make(w, {"a", {0, 0}});
        second = &a->addComponent<Hits>();
        disabled = &a->addComponent<Hits>();
        disabled->setEnabled(false);
        make(w, {"b", {0, 0}, Body::None});
    });
    steps(w, 1);
    EXPECT_EQ(hits(*a).seen, Names{"b"});
    EXPECT_EQ(second->seen, Names{"b"});
    EXPECT_TRUE(disabled->seen.empty());
}

TEST(PhysicsContacts, ColliderOrderAndDisabledBodiesFollowTheRule) {
    // A collider added before its body joins the body; a body switched off leaves its
    // collider body-less, so it no longer meets other body-less colliders.
    World w(quiet());
    GameObject *a = nullptr, *b = nullptr;
    w.build([&] {
        a = &w.createObject("a");
        a->addComponent<BoxCollider>();
        a->addComponent<Rigidbody>().setVelocity({0, 10});
        a->addComponent<Hits>();
        b = &make(w, {"b", {0, 3}, Body::None});
    });
    // 10 units a second is 0.2 per step, so ten steps lift a to y 2, where its top edge at 2.5
    // meets the bottom of b. A collider left behind at y 0 would never get there.
    steps(w, 10);
    EXPECT_EQ(hits(*b).seen, Names{"a"}) << "the collider moved with the body";
    ASSERT_NE(a->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);

    GameObject* c = nullptr;
    // c starts 3 above a, clear of it, and is moved onto it only once the body is off; otherwise a
    // would still count as having one and the two would meet.
    w.build([&] { c = &make(w, {"c", a->transform().position() + Vec3{0, 3}, Body::None}); });
    body(*a).setEnabled(false);
    EXPECT_EQ(a->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    const Vec3 stoppedAt = a->transform().position();
    c->transform().setPosition(stoppedAt);
    steps(w, 3);
    EXPECT_EQ(a->transform().position(), stoppedAt);
    EXPECT_TRUE(hits(*c).seen.empty()) << "two body-less colliders never touch";
}

TEST(PhysicsContacts, EntriesOfOneStepReachObjectsDeactivatedByEarlierCallbacks) {
    // Two bullets reach one target in the same step; the first kills it.
    World w(quiet());
    Names order;
    GameObject *target = nullptr, *b1 = nullptr, *b2 = nullptr;
    w.build([&] {
        target = &make(w, {"target", {0, 0}, Body::None});
        hits(*target).sink = &order;
        for (GameObject** b : {&b1, &b2}) {
            *b = &make(w, {b == &b1 ? "b1" : "b2", {-3, b == &b1 ? 0.2f : -0.2f}, Body::Dynamic, {0.2f, 0.2f}});
            // 0.4 per step: the bullets' front edges go from -2.9 to the target's edge at -0.5 in
            // about six steps, both at once. At y 0.2 and -0.2, with boxes 0.2 high, they miss
            // each other, which keeps the count to four entries.
            body(**b).setVelocity({20, 0});
            hits(**b).sink = &order;
            // Whichever bullet is told first switches off the target, so the second bullet's entry
            // concerns an object that is already inactive and has to be delivered all the same.
            hits(**b).react = [](Hits& self, Collider& other) {
                other.gameObject().setActive(false);
                self.gameObject().setActive(false);
            };
        }
    });
    // Stops after the first step that reports anything, so the four entries checked next belong to
    // one step. The 20 is only a bound for the case that nothing is hit.
    for (int i = 0; i < 20 && order.empty(); ++i) steps(w, 1);
    ASSERT_EQ(order.size(), 4u) << "both entries of the step, to both sides";
    EXPECT_EQ(hits(*b1).seen, Names{"target"});
    EXPECT_EQ(hits(*b2).seen, Names{"target"});
    EXPECT_EQ(hits(*target).seen.size(), 2u);
    EXPECT_FALSE(target->activeSelf());
    steps(w, 5);
    EXPECT_EQ(order.size(), 4u) << "deactivated objects are out of the world afterwards";
}

TEST(PhysicsContacts, InactiveObjectsAreSilentAndEnterAgainOnActivation) {
    World w(quiet());
    GameObject *a = nullptr, *b = nullptr;
    w.build([&] {
        a = &make(w, {"a", {0, 0}});
        b = &make(w, {"b", {0, 0}, Body::None});
        b->setActive(false);
    });
    steps(w, 3);
    EXPECT_TRUE(hits(*a).seen.empty());
    EXPECT_EQ(w.module<PhysicsWorld>()->bodyCount(), 1);

    b->setActive(true);
    steps(w, 3);
    EXPECT_EQ(hits(*a).seen, Names{"b"});
    // No step runs between the two calls, so the pair has to be ended by the deactivation itself
    // and not by a step noticing the gap.
    b->setActive(false);
    b->setActive(true);  // a pooled object handed out again where it was
    steps(w, 1);
    EXPECT_EQ(hits(*a).seen, (Names{"b", "b"})) << "a fresh activation is a fresh entry";

    b->getComponent<BoxCollider>()->setEnabled(false);
    // With b's collider off, a's goes off and on again: if b were still in the world, this would
    // count as a fresh touch and add a third entry.
    a->getComponent<BoxCollider>()->setEnabled(false);
    a->getComponent<BoxCollider>()->setEnabled(true);
    steps(w, 3);
    EXPECT_EQ(hits(*a).seen.size(), 2u) << "a disabled collider is out of the world";
}

TEST(PhysicsContacts, ASceneLoadAskedForDuringDispatchWaitsForTheEndOfTheFrame) {
    World w(quiet());
    w.registerScene("Empty", [](World&) {});
    Names order;
    std::vector<GameObject*> bullets;
    w.build([&] {
        GameObject& target = make(w, {"target", {0, 0}, Body::None});
        hits(target).sink = &order;
        for (const char* n : {"b1", "b2", "b3"}) {
            // Starting heights are 0, 3 and 6, at x -5, so no box touches another or the target
            // until the test moves them together.
            GameObject& b = make(w, {n, {-5, 3.0f * static_cast<float>(bullets.size())}});
            hits(b).sink = &order;
            // Each of the nine entries told to a bullet asks for the load again, in the middle of
            // the dispatch; a load carried out at once could destroy objects that still have
            // entries waiting.
            hits(b).react = [&w](Hits&, Collider&) { w.loadSceneNow("Empty"); };
            bullets.push_back(&b);
        }
    });
    steps(w, 1);  // apart, and past their first frame
    ASSERT_TRUE(order.empty());
    for (GameObject* b : bullets) b->transform().setPosition({0, 0});
    steps(w, 1);
    EXPECT_EQ(std::count_if(order.begin(), order.end(), [](const std::string& e) { return e[0] == 'b'; }), 9)
        << "every entry of the step still reaches its objects: each bullet meets the target and two bullets";
    EXPECT_EQ(w.objectCount(), 0u) << "the scene changed when the frame ended";
    steps(w, 2);
    EXPECT_EQ(w.module<PhysicsWorld>()->bodyCount(), 0);
}

// --- layers -----------------------------------------------------------------------------

TEST(PhysicsLayers, MatrixRulesOutPairsAndAppliesToPairsAlreadyTouching) {
    std::vector<std::string> logLines;
    World w(quiet());
    w.log().setListener([&](std::string_view l) { logLines.emplace_back(l); });
    PhysicsWorld& physics = ensurePhysics(w);
    physics.setLayerCollision(1, 2, false);
    EXPECT_FALSE(physics.layersCollide(2, 1)) << "the matrix is symmetric";
    EXPECT_TRUE(physics.layersCollide(1, 1));

    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
    w.build([&] {
        a = &make(w, {"a", {0, 0}});
        a->getComponent<BoxCollider>()->layer = 1;
        b = &make(w, {"b", {0, 0}, Body::None});
        b->getComponent<BoxCollider>()->layer = 2;
        c = &make(w, {"c", {0, 0}, Body::None});
        c->getComponent<BoxCollider>()->layer = 3;
    });
    steps(w, 2);
    EXPECT_EQ(hits(*a).seen, Names{"c"});
    EXPECT_TRUE(hits(*b).seen.empty());

    // Nothing moves here: the pair a and b has overlapped all along, and only the change of the
    // matrix lets it begin.
    physics.setLayerCollision(1, 2, true);
    steps(w, 1);
    EXPECT_EQ(hits(*a).seen, (Names{"c", "b"})) << "allowed again, the pair begins";

    // A collider moved to a ruled-out layer drops out of its pairs at the next step, and
    // meets them afresh when it moves back.
    physics.setLayerCollision(1, 2, false);
    c->getComponent<BoxCollider>()->layer = 2;
    steps(w, 2);
    EXPECT_EQ(w.module<PhysicsWorld>()->contactCount(), 0) << "b and c share layer 2 but have no body";
    c->getComponent<BoxCollider>()->layer = 3;
    steps(w, 1);
    EXPECT_EQ(hits(*a).seen, (Names{"c", "b", "c"}));

    // Out-of-range layers are reported and act as layer 0.
    physics.setLayerCollision(40, 1, false);
    GameObject* d = nullptr;
    w.build([&] {
        d = &make(w, {"d", {0, 0}, Body::None});
        d->getComponent<BoxCollider>()->layer = 99;
    });
    steps(w, 1);
    EXPECT_EQ(hits(*d).seen, Names{"a"});
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "Layer collision 40 / 1 ignored: layers are 0 to 31");
    EXPECT_EQ(logLines[1], "Collider on \"d\" has layer 99 (0 to 31 allowed); using 0");
}

namespace {

/// Box2D's own world, given the same bodies and moves as the bridge: the order in which it
/// reports entries is the order the game's replays were recorded in.
struct Box2DReference final : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0, 0)};
    // Asks the bridge's own matrix, so both worlds apply the same rules at every moment; the
    // PhysicsWorld has to outlive this object.
    const PhysicsWorld& layers;
    std::vector<std::string> entries;
    explicit Box2DReference(const PhysicsWorld& l) : layers(l) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        world.SetAllowSleeping(false);
    }
    // The fixture keeps only the address of the name, so the string has to stay where it is as
    // long as the fixture lives.
    static const char* nameOf(b2Fixture* f) { return reinterpret_cast<const char*>(f->GetUserData().pointer); }
    void BeginContact(b2Contact* c) override {
        // Fixture A is told first, then B: the bridge is compared with exactly this order, not
        // just with the set of pairs.
        entries.push_back(std::string(nameOf(c->GetFixtureA())) + "<" + nameOf(c->GetFixtureB()));
        entries.push_back(std::string(nameOf(c->GetFixtureB())) + "<" + nameOf(c->GetFixtureA()));
    }
    // This replaces Box2D's default filter, so groupIndex loses its usual meaning there and can
    // carry a plain layer number.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return layers.layersCollide(static_cast<int>(a->GetFilterData().groupIndex),
                                    static_cast<int>(b->GetFilterData().groupIndex));
    }
    b2Body* add(const char* name, Vec2 at, Vec2 size, int layer) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(at.x, at.y);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        // Box2D gives polygons a thin skin of b2_polygonRadius. Taking it off the half extents
        // makes core and skin together as large as the size asked for; without it each box would
        // touch a little too early.
        shape.SetAsBox(size.x * 0.5f - b2_polygonRadius, size.y * 0.5f - b2_polygonRadius);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = true;
        fd.filter.groupIndex = static_cast<int16>(layer);  // read back by ShouldCollide only
        fd.userData.pointer = reinterpret_cast<std::uintptr_t>(name);
        body->CreateFixture(&fd);
        return body;
    }
};

}  // namespace

// Crowds on layers that never meet themselves are never paired among themselves (the bridge
// never even looks), yet the pairs kept and every entry, in its order, are those of Box2D's
// own world: the replays of the game rely on that order.
TEST(PhysicsLayers, CrowdedLayersPairOnlyWhatMeetsAndInBox2DsOrder) {
    World w(quiet());
    PhysicsWorld& physics = ensurePhysics(w);
    for (int layer : {1, 2}) physics.setLayerCollision(layer, layer, false);
    Box2DReference reference(physics);
    std::vector<std::string> entries;
    constexpr int kCount = 90;
    std::vector<std::string> names;
    // All names are made before the first c_str() is taken: growing the vector later would move
    // the strings and break the pointers held by the reference.
    for (int i = 0; i < kCount; ++i) names.push_back(fmt::format("o{}", i));
    std::vector<Rigidbody*> bodies;
    std::vector<b2Body*> twins;
    std::uint32_t seed = 12345;
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the seed fit a float exactly; divided by 2^24 they give a fraction
        // below 1. The first draw, 342300 / 16777216, puts the first x at about -2.88.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    w.build([&] {
        for (int i = 0; i < kCount; ++i) {
            // Braces fix the order of the two draws, left to right; as arguments of a plain
            // function call their order would be unspecified and the layout could differ.
            const Vec2 at{next(-3, 3), next(-3, 3)};
            const Vec2 size{next(0.1f, 0.8f), next(0.1f, 0.8f)};
            GameObject& o = make(w, {names[static_cast<std::size_t>(i)].c_str(), {at.x, at.y}, Body::Dynamic, size});
            const int layer = i % 3;
            o.getComponent<BoxCollider>()->layer = layer;
            hits(o).sink = &entries;
            bodies.push_back(&body(o));
            twins.push_back(reference.add(names[static_cast<std::size_t>(i)].c_str(), at, size, layer));
        }
    });
    for (Rigidbody* rb : bodies) rb->setVelocity({next(-6, 6), next(-6, 6)});
    std::size_t total = 0;
    for (int step = 0; step < 300; ++step) {
        // At up to 6 units a second along each axis the bodies would drift apart for good; turned
        // round every 60 steps, they stay within about 7 units of their start and keep crossing.
        if (step % 60 == 59)
            for (Rigidbody* rb : bodies) rb->setVelocity(rb->velocity() * -1.0f);
        entries.clear();
        reference.entries.clear();
        steps(w, 1);
        // The bridge moves first and the twins copy its positions, so rounding in two separate
        // integrations cannot make the worlds differ. Nothing turns here, hence the angle 0.
        for (int i = 0; i < kCount; ++i) {
            const Vec3 p = bodies[static_cast<std::size_t>(i)]->transform().position();
            twins[static_cast<std::size_t>(i)]->SetTransform(b2Vec2(p.x, p.y), 0.0f);
        }
        // A step of no time only brings the contacts up to date; the twins stay where they were
        // just put.
        reference.world.Step(0.0f, 1, 1);
        ASSERT_EQ(entries, reference.entries) << "step " << step;
        ASSERT_EQ(physics.contactCount(), reference.world.GetContactCount()) << "step " << step;
        total += entries.size();
    }
    EXPECT_GT(total, 200u) << "the crowd keeps meeting";
}

// --- motion -----------------------------------------------------------------------------

TEST(PhysicsMotion, ImpulseChangesVelocityByImpulseOverMass) {
    struct Case {
        const char* what;
        float mass;
        bool kinematic;
        Vec2 impulse;
        Vec2 velocity;
        bool logs;
    };
    const Case cases[] = {
        {"mass 2", 2.0f, false, {10, 0}, {5, 0}, false},
        {"light bullet", 0.5f, false, {1, -2}, {2, -4}, false},
        {"kinematic body ignores impulses", 1.0f, true, {10, 0}, {0, 0}, false},
        {"zero mass is taken as 1", 0.0f, false, {3, 0}, {3, 0}, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        int logged = 0;
        World w(quiet());
        w.log().setListener([&](std::string_view) { ++logged; });
        GameObject* o = nullptr;
        w.build([&] { o = &make(w, {"o", {1, 1}}); });
        // Set after the build, so the impulse has to use the mass and kind as they are now, not as
        // they were when the body was made.
        body(*o).mass = tc.mass;
        body(*o).kinematic = tc.kinematic;
        body(*o).addImpulse(tc.impulse);
        EXPECT_EQ(body(*o).velocity(), tc.velocity) << "the change is immediate";
        // 50 steps are one second, so each body should be displaced by just its velocity: mass 2
        // with impulse 10 gives 5, and x goes from 1 to 6.
        steps(w, 50);
        expectNear(o->transform().position(), Vec2{1, 1} + tc.velocity, 1e-3f);
        EXPECT_EQ(logged, tc.logs ? 1 : 0);
    }
}

TEST(PhysicsMotion, BodiesFollowTransformsMovedByCode) {
    World w(quiet());
    GameObject *ship = nullptr, *coin = nullptr, *wall = nullptr;
    w.build([&] {
        ship = &make(w, {"ship", {0, 0}});
        coin = &make(w, {"coin", {5, 5}, Body::None});
        wall = &make(w, {"wall", {-5, -5}, Body::None});
    });
    body(*ship).setVelocity({1, 0});
    steps(w, 1);
    expectNear(ship->transform().position(), {0.02f, 0});
    EXPECT_TRUE(hits(*ship).seen.empty());

    // The ship jumps without passing anything between. The step must start from the new place and
    // not from where the body was, hence 5 + 0.02 below.
    ship->transform().setPosition({5, 5, 2});
    steps(w, 1);
    EXPECT_EQ(hits(*ship).seen, Names{"coin"}) << "entered in the very step after the move";
    expectNear(ship->transform().position(), {5.02f, 5});
    EXPECT_EQ(ship->transform().position().z, 2.0f) << "physics leaves z alone";

    wall->transform().setPosition(ship->transform().position() + Vec3{0.5f, 0});
    steps(w, 1);
    EXPECT_EQ(hits(*ship).seen, (Names{"coin", "wall"})) << "body-less colliders follow too";

    // Nothing moves a body at rest, not even rounding.
    ship->transform().setRotation(10.0f);
    body(*ship).setVelocity({0, 0});
    // Compared exactly below, not within a tolerance: a position or angle sent through the physics
    // and written back could show its rounding after ten steps.
    const Vec3 at = ship->transform().position();
    steps(w, 10);
    EXPECT_EQ(ship->transform().position(), at);
    EXPECT_EQ(ship->transform().rotation(), 10.0f);
}

TEST(PhysicsMotion, DeactivatedBodyKeepsItsVelocityAndResumesAtTheCurrentTransform) {
    World w(quiet());
    GameObject* o = nullptr;
    w.build([&] { o = &make(w, {"o", {0, 0}}); });
    body(*o).setVelocity({2, 1});
    body(*o).setAngularVelocity(45);
    steps(w, 10);
    // Ten steps are 0.2 s, so a velocity of 2 and 1 gives 0.4 and 0.2; the same distance is added
    // again after the pause.
    expectNear(o->transform().position(), {0.4f, 0.2f});

    o->setActive(false);
    EXPECT_FALSE(body(*o).inWorld());
    EXPECT_EQ(body(*o).velocity(), (Vec2{2, 1}));
    o->transform().setPosition({-3, 4});
    steps(w, 10);
    EXPECT_EQ(o->transform().position(), (Vec3{-3, 4})) << "an inactive object does not move";

    o->setActive(true);
    EXPECT_EQ(body(*o).velocity(), (Vec2{2, 1}));
    EXPECT_FLOAT_EQ(body(*o).angularVelocity(), 45);
    steps(w, 10);
    expectNear(o->transform().position(), {-2.6f, 4.2f});

    // A pooled object handed out again sets its velocity while inactive or right after.
    o->setActive(false);
    // Given while the body is out of the world, so it has to be kept and replace the old velocity
    // on return: one second at -1 takes y from 4.2 to 3.2.
    body(*o).setVelocity({0, -1});
    o->setActive(true);
    steps(w, 50);
    expectNear(o->transform().position(), {-2.6f, 3.2f});
}

TEST(PhysicsMotion, AngularVelocityTurnsTheObjectAndItsBox) {
    World w(quiet());
    GameObject *bar = nullptr, *above = nullptr;
    w.build([&] {
        bar = &make(w, {"bar", {0, 0}, Body::Dynamic, {4, 0.2f}});
        above = &make(w, {"above", {0, 1.5f}, Body::None, {0.2f, 0.2f}});
    });
    body(*bar).setAngularVelocity(90);
    // 25 steps at 90 degrees a second are half a second, 45 degrees. The bar reaches 2 from its
    // centre, so once upright it covers the heights 1.4 to 1.6 where the other box sits.
    steps(w, 25);
    EXPECT_TRUE(hits(*bar).seen.empty()) << "at 45 degrees the bar's end is still below";
    steps(w, 25);
    EXPECT_NEAR(bar->transform().rotation(), 90.0f, 1e-3f);
    EXPECT_EQ(hits(*bar).seen, Names{"above"});
}

TEST(PhysicsMotion, NoStepsWhileTheTimeScaleIsZero) {
    struct Ticks : Behaviour {
        int fixed = 0;
        void fixedUpdate() override { ++fixed; }
    };
    World w(quiet());
    GameObject *o = nullptr, *t = nullptr;
    w.build([&] {
        o = &make(w, {"o", {0, 0}});
        t = &make(w, {"t", {1, 0}, Body::None});
    });
    Ticks& ticks = o->addComponent<Ticks>();
    body(*o).setVelocity({10, 0});
    w.setTimeScale(0);
    // A full second of frames passes; none of it may be saved up, or the single step after the
    // pause would turn into many.
    for (int i = 0; i < 60; ++i) w.frame(1.0f / 60.0f);
    EXPECT_EQ(o->transform().position(), (Vec3{0, 0}));
    EXPECT_EQ(ticks.fixed, 0);
    EXPECT_TRUE(hits(*t).seen.empty());
    w.setTimeScale(1);
    steps(w, 1);
    EXPECT_EQ(ticks.fixed, 1);
    expectNear(o->transform().position(), {0.2f, 0});
}

// --- shapes and hierarchy ---------------------------------------------------------------

TEST(PhysicsShapes, SizeOffsetAndScaleDecideTheBox) {
    struct Case {
        const char* what;
        float distance;
        Vec2 offset;
        Vec3 scale;
        Vec3 parentScale;
        bool touch;
    };
    // a reaches to x 0.5, so b touches when its left edge lies below that. Offset towards: 1.2 -
    // 0.3 - 0.5 = 0.4 touches. Own scale: 1.2 - 0.75 = 0.45 touches, and a negative scale counts
    // by its size. Parent scale: 1.2 - 1 = 0.2 touches.
    const Case cases[] = {
        {"just apart", 1.01f, {0, 0}, {1, 1, 1}, {1, 1, 1}, false},
        {"just overlapping", 0.99f, {0, 0}, {1, 1, 1}, {1, 1, 1}, true},
        {"offset towards the other", 1.2f, {-0.3f, 0}, {1, 1, 1}, {1, 1, 1}, true},
        {"offset away", 0.9f, {0.3f, 0}, {1, 1, 1}, {1, 1, 1}, false},
        {"own scale", 1.2f, {0, 0}, {1.5f, 1, 1}, {1, 1, 1}, true},
        {"flipped", 1.2f, {0, 0}, {-1.5f, 1, 1}, {1, 1, 1}, true},
        {"parent scale", 1.2f, {0, 0}, {1, 1, 1}, {2, 2, 1}, true},
        {"scaled offset", 1.2f, {-0.15f, 0}, {2, 1, 1}, {1, 1, 1}, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        World w(quiet());
        GameObject* a = nullptr;
        w.build([&] {
            a = &make(w, {"a", {0, 0}});
            GameObject& holder = w.createObject("holder");
            holder.transform().setPosition({tc.distance, 0});
            holder.transform().setLocalScale(tc.parentScale);
            // Placed in world coordinates after the holder was scaled, so the parent's scale
            // changes the size of the box but not its distance.
            GameObject& b = make(w, {"b", {tc.distance, 0}, Body::None}, &holder);
            b.transform().setLocalScale(tc.scale);
            b.getComponent<BoxCollider>()->offset = tc.offset;
        });
        steps(w, 1);
        EXPECT_EQ(hits(*a).seen, tc.touch ? Names{"b"} : Names{});
    }
}

TEST(PhysicsShapes, ChangesOfSizeAndScaleApplyAtTheNextStep) {
    World w(quiet());
    GameObject *a = nullptr, *b = nullptr;
    w.build([&] {
        a = &make(w, {"a", {0, 0}});
        b = &make(w, {"b", {2, 0}, Body::None});
    });
    steps(w, 1);
    a->transform().setLocalScale({3, 1, 1});  // an animation growing the object
    steps(w, 1);
    EXPECT_EQ(hits(*a).seen, Names{"b"});
    // Off and on ends the current pair, so an entry would be told again if the boxes still met.
    // The size of 0.2 times the scale of 3 gives 0.6: a now reaches only to 0.3.
    b->getComponent<BoxCollider>()->setEnabled(false);
    b->getComponent<BoxCollider>()->setEnabled(true);
    a->getComponent<BoxCollider>()->size = {0.2f, 0.2f};
    steps(w, 1);
    EXPECT_EQ(hits(*a).seen, Names{"b"}) << "the shrunk box no longer reaches";
}

TEST(PhysicsHierarchy, ChildCollidersRideWithTheirParentAndNeverTouchIt) {
    World w(quiet());
    GameObject *ship = nullptr, *beam = nullptr, *rock = nullptr;
    w.build([&] {
        ship = &make(w, {"ship", {0, 0}});
        beam = &make(w, {"beam", {0, 0}, Body::None}, ship);
        beam->transform().setLocalPosition({1, 0});
        rock = &make(w, {"rock", {3.1f, 0}});  // at rest, but a body: the beam can meet it
    });
    body(*ship).setVelocity({10, 0});
    // The beam's front edge is at 1.5 and gains 0.2 per step: 2.5 after five steps, short of the
    // rock's edge at 2.6, and 2.7 after six.
    steps(w, 5);
    EXPECT_TRUE(hits(*beam).seen.empty());
    steps(w, 1);
    EXPECT_EQ(hits(*beam).seen, Names{"rock"}) << "the beam is where its parent now is";
    EXPECT_TRUE(hits(*ship).seen.empty()) << "the ship never meets its own beam";
    // The ship's own edge follows from 0.5: 2.5 after ten steps in all, 2.7 after eleven.
    steps(w, 5);
    EXPECT_EQ(hits(*ship).seen, Names{"rock"});
    EXPECT_EQ(hits(*rock).seen, (Names{"beam", "ship"}));
}

TEST(PhysicsHierarchy, BeamsTurnedByCodeSweepTheirBox) {
    // A station's beam: a long body-less box from its origin outwards, turned about the station.
    World w(quiet());
    GameObject *beam = nullptr, *ship = nullptr;
    w.build([&] {
        GameObject& station = make(w, {"station", {0, 0}});
        beam = &make(w, {"beam", {0, 0}, Body::None, {6, 0.2f}}, &station);
        // A box is centred on its object; shifted by half its length, it runs from the station at
        // 0 out to 6 and turns about its end.
        beam->getComponent<BoxCollider>()->offset = {3, 0};
        ship = &make(w, {"ship", {0, 4}, Body::Dynamic, {0.5f, 0.5f}});
    });
    // At 80 degrees the beam crosses height 4 near x 0.7, while the ship's half width is 0.25.
    for (float angle = 0; angle <= 80; angle += 10) {
        beam->transform().setLocalRotation(angle);
        steps(w, 1);
    }
    EXPECT_TRUE(hits(*ship).seen.empty()) << "at 80 degrees the beam passes beside the ship";
    beam->transform().setLocalRotation(90);
    steps(w, 1);
    EXPECT_EQ(hits(*ship).seen, Names{"beam"});
    beam->transform().setLocalRotation(180);
    steps(w, 1);
    // -90 from the station and the beam's own 180 add up to 90, so it points at the ship again.
    beam->transform().gameObject().parent()->transform().setRotation(-90);  // the station turns
    steps(w, 1);
    EXPECT_EQ(hits(*ship).seen, (Names{"beam", "beam"})) << "the parent's turn carries the beam";
}
