#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int kLayerCount = 32;
// Room for the entries of a busy step (a boss under a full volley) without growing.
constexpr std::size_t kEntryReserve = 2048;
constexpr std::size_t kRegistryReserve = 2048;
// Box2D rounds polygons by this skin; boxes are built that much smaller so that their
// extents along their axes are exactly the collider's size.
constexpr float kSkin = b2_polygonRadius;
constexpr float kMinHalfExtent = 0.0005f;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(float f) { return std::isfinite(f); }

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
Rigidbody* rigidbodyOf(b2Body* b) { return reinterpret_cast<Rigidbody*>(b->GetUserData().pointer); }

bool operator==(const Collider::LocalBox& a, const Collider::LocalBox& b) {
    return a.size == b.size && a.offset == b.offset;
}

}  // namespace

/// Box2D's side: the world, the contact callbacks and the registries of the bridge.
struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    struct Entry {
        Collider* a;
        Collider* b;
    };

    explicit Impl(PhysicsWorld& o) : owner(o), world(b2Vec2(0.0f, 0.0f)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // Bodies at rest must still see what moves into them; sensors need no sub-stepping.
        world.SetAllowSleeping(false);
        world.SetContinuousPhysics(false);
        entries.reserve(kEntryReserve);
        scratch.reserve(16);
        // Pooled objects register when first activated, often mid-play: no growing then.
        bodies.reserve(kRegistryReserve);
        colliders.reserve(kRegistryReserve);
    }

    void BeginContact(b2Contact* contact) override {
        entries.push_back({colliderOf(contact->GetFixtureA()), colliderOf(contact->GetFixtureB())});
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const Collider* a = colliderOf(fa);
        const Collider* b = colliderOf(fb);
        if (!owner.layersCollide(a->layer_, b->layer_)) return false;
        return !partOf(*a, fb->GetBody()) && !partOf(*b, fa->GetBody());
    }

    /// A body-less collider on `body`'s object or below it belongs to that body.
    static bool partOf(const Collider& c, b2Body* body) {
        if (!c.proxy_) return false;
        const Rigidbody* rb = rigidbodyOf(body);
        if (!rb) return false;
        for (const GameObject* o = &c.gameObject(); o; o = o->parent())
            if (o == &rb->gameObject()) return true;
        return false;
    }

    template <class T>
    static void swapRemove(std::vector<T*>& list, T& item) {
        const std::size_t slot = item.slot_;
        list[slot] = list.back();
        list[slot]->slot_ = slot;
        list.pop_back();
    }

    PhysicsWorld& owner;
    b2World world;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Entry> entries;
    std::vector<Collider*> scratch;
};

namespace {

/// The Rigidbody a collider on this object attaches to (the object's first one).
Rigidbody* ownBody(const Collider& c) { return c.gameObject().getComponent<Rigidbody>(); }

Vec2 scale2(const GameObject& o) {
    const Vec3 s = o.transform().lossyScale();
    return {s.x, s.y};
}

void setBox(b2PolygonShape& shape, Collider::LocalBox box, Vec2 scale) {
    const float hx = std::max(std::fabs(box.size.x * scale.x) * 0.5f - kSkin, kMinHalfExtent);
    const float hy = std::max(std::fabs(box.size.y * scale.y) * 0.5f - kSkin, kMinHalfExtent);
    shape.SetAsBox(hx, hy, b2Vec2(box.offset.x * scale.x, box.offset.y * scale.y), 0.0f);
}

bool ownBodyOf(const Rigidbody& rb) { return rb.gameObject().getComponent<Rigidbody>() == &rb; }

Collider::LocalBox sanitized(Collider::LocalBox box) {
    if (!finite(box.size) || !finite(box.offset)) return {{1.0f, 1.0f}, {0.0f, 0.0f}};
    return box;
}

Vec2 sanitized(Vec2 scale) { return finite(scale) ? scale : Vec2{1.0f, 1.0f}; }

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
    std::fill(std::begin(layerMask_), std::end(layerMask_), kAllLayers);
}

PhysicsWorld::~PhysicsWorld() {
    // Behaviours that outlive the module must not reach into a dead Box2D world.
    for (Rigidbody* rb : impl_->bodies) {
        rb->body_ = nullptr;
        rb->physics_ = nullptr;
    }
    for (Collider* c : impl_->colliders) {
        c->fixture_ = nullptr;
        c->proxy_ = nullptr;
        c->physics_ = nullptr;
    }
}

PhysicsWorld& ensurePhysics(World& world) {
    if (PhysicsWorld* p = world.module<PhysicsWorld>()) return *p;
    return world.addModule<PhysicsWorld>();
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsWorld::contactCount() const { return impl_->world.GetContactCount(); }

// --- layers ---------------------------------------------------------------------------

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMask_[a] >> b) & 1u;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        // No world to log to yet is possible only before any collider exists.
        if (!impl_->colliders.empty())
            impl_->colliders.front()->world().log(
                fmt::format("Layer collision {} / {} ignored: layers are 0 to 31", a, b));
        return;
    }
    const bool was = layersCollide(a, b);
    if (collide) {
        layerMask_[a] |= 1u << b;
        layerMask_[b] |= 1u << a;
    } else {
        layerMask_[a] &= ~(1u << b);
        layerMask_[b] &= ~(1u << a);
    }
    if (was == collide) return;
    for (b2Body* body = impl_->world.GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) refilter(*f);
}

void PhysicsWorld::refilter(b2Fixture& f) {
    f.Refilter();
    // Box2D looks for new pairs only after a move: an unmoving move makes it look.
    b2Body* body = f.GetBody();
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

// --- registration ---------------------------------------------------------------------

namespace {

int validLayer(Collider& c, bool& warned) {
    if (c.layer >= 0 && c.layer < kLayerCount) return c.layer;
    if (!warned) {
        warned = true;
        c.world().log(
            fmt::format("Collider on \"{}\" has layer {} (0 to 31 allowed); using 0", c.gameObject().name(), c.layer));
    }
    return 0;
}

/// Where a new body or proxy starts: the object's transform, or the origin if that is broken.
void placement(Behaviour& b, bool& warned, Vec2& position, float& rotation) {
    position = b.transform().position().xy();
    rotation = b.transform().rotation();
    if (finite(position) && finite(rotation)) return;
    if (!warned) {
        warned = true;
        b.world().log(
            fmt::format("\"{}\" has a non-finite transform; its body starts at the origin", b.gameObject().name()));
    }
    position = {};
    rotation = 0.0f;
}

/// A body at `p`, turned `degrees`, that never sleeps and feels no gravity.
b2Body* createBody(b2World& world, b2BodyType type, Vec2 p, float degrees, std::uintptr_t user) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(p.x, p.y);
    def.angle = degrees * kDegToRad;
    def.allowSleep = false;
    def.gravityScale = 0.0f;
    def.userData.pointer = user;
    return world.CreateBody(&def);
}

}  // namespace

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.body_) return;
    Vec2 p;
    float r;
    placement(rb, rb.warnedValue_, p, r);
    rb.body_ = createBody(impl_->world, b2_dynamicBody, p, r, reinterpret_cast<std::uintptr_t>(&rb));
    rb.syncedPosition_ = p;
    rb.syncedRotation_ = r;
    rb.slot_ = impl_->bodies.size();
    impl_->bodies.push_back(&rb);

    // Colliders of the object that were body-less (or waiting for this body) join it.
    if (ownBodyOf(rb)) {
        for (const auto& b : rb.gameObject().behaviours()) {
            auto* c = dynamic_cast<Collider*>(b.get());
            if (!c || c->physics_ != this || !c->registered_) continue;
            detach(*c);
            attach(*c, true);
        }
    }
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (!rb.body_) return;
    b2Body* body = rb.body_;
    // Colliders still in play carry on as body-less ones.
    auto& keep = impl_->scratch;
    keep.clear();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider* c = colliderOf(f);
        c->fixture_ = nullptr;
        if (c->registered_ && c->isActiveAndEnabled()) keep.push_back(c);
    }
    impl_->world.DestroyBody(body);
    rb.body_ = nullptr;
    Impl::swapRemove(impl_->bodies, rb);
    for (Collider* c : keep) attach(*c, true);
    keep.clear();
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.layer_ = validLayer(c, c.warnedLayer_);
    c.seenLayer_ = c.layer;
    c.slot_ = impl_->colliders.size();
    impl_->colliders.push_back(&c);
    attach(c, false);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (!c.registered_) return;
    detach(c);
    c.registered_ = false;
    Impl::swapRemove(impl_->colliders, c);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    for (Impl::Entry& e : impl_->entries)
        if (e.a == &c || e.b == &c) e = {nullptr, nullptr};
}

void PhysicsWorld::attach(Collider& c, bool force) {
    if (c.fixture_) return;
    b2Body* body = nullptr;
    Rigidbody* rb = ownBody(c);
    if (rb && rb->body_) {
        body = rb->body_;
    } else if (rb && rb->isActiveAndEnabled() && !force) {
        return;  // the body is being activated right after this collider; it takes it in
    } else {
        Vec2 p;
        float r;
        placement(c, c.warned_, p, r);
        body = createBody(impl_->world, b2_kinematicBody, p, r, 0);
        c.proxy_ = body;
        c.proxyPosition_ = c.transform().position().xy();
        c.proxyRotation_ = c.transform().rotation();
    }
    c.builtBox_ = c.localBox();
    c.builtScale_ = scale2(c.gameObject());
    if (!finite(c.builtBox_.size) || !finite(c.builtBox_.offset) || !finite(c.builtScale_)) {
        if (!c.warned_) {
            c.warned_ = true;
            c.world().log(fmt::format("Collider on \"{}\" has a non-finite size, offset or scale; using a unit box",
                                      c.gameObject().name()));
        }
    }
    b2PolygonShape shape;
    setBox(shape, sanitized(c.builtBox_), sanitized(c.builtScale_));
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = true;
    def.density = 0.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture_ = body->CreateFixture(&def);
}

void PhysicsWorld::detach(Collider& c) {
    if (c.proxy_) {
        impl_->world.DestroyBody(c.proxy_);
    } else if (c.fixture_) {
        c.fixture_->GetBody()->DestroyFixture(c.fixture_);
    }
    c.proxy_ = nullptr;
    c.fixture_ = nullptr;
}

// --- the step -------------------------------------------------------------------------

void PhysicsWorld::physicsStep(World&, float dt) {
    moveBodies(dt);
    syncColliders();
    // Every fixture is a sensor, so Box2D has nothing to solve: the bridge moves the bodies
    // itself and a zero-length step finds the pairs and updates the contacts, once, where
    // everything now is (body-less colliders carried by a moving parent included).
    impl_->world.Step(0.0f, 1, 1);
    dispatch();
}

void PhysicsWorld::moveBodies(float dt) {
    for (Rigidbody* rb : impl_->bodies) {
        Transform& t = rb->transform();
        Vec3 p = t.position();
        float r = t.rotation();
        if (rb->velocity_ != Vec2{}) {
            p.x += rb->velocity_.x * dt;
            p.y += rb->velocity_.y * dt;
            t.setPosition(p);
        }
        if (rb->angularVelocity_ != 0.0f) {
            r += rb->angularVelocity_ * dt;
            t.setRotation(r);
        }
        if (p.xy() == rb->syncedPosition_ && r == rb->syncedRotation_) continue;
        rb->syncedPosition_ = p.xy();
        rb->syncedRotation_ = r;
        if (!finite(p.xy()) || !finite(r)) {
            if (!rb->warnedValue_) {
                rb->warnedValue_ = true;
                rb->world().log(fmt::format("\"{}\" was moved to a non-finite place; its body stays where it was",
                                            rb->gameObject().name()));
            }
            continue;
        }
        rb->body_->SetTransform(b2Vec2(p.x, p.y), r * kDegToRad);
    }
}

void PhysicsWorld::syncColliders() {
    for (Collider* c : impl_->colliders) {
        if (!c->fixture_) {
            attach(*c, true);
            continue;
        }
        if (c->layer != c->seenLayer_) {
            c->seenLayer_ = c->layer;
            c->warnedLayer_ = false;  // a new wrong value gets its own line
            const int layer = validLayer(*c, c->warnedLayer_);
            if (layer != c->layer_) {
                c->layer_ = layer;
                refilter(*c->fixture_);
            }
        }
        b2Body* body = c->fixture_->GetBody();
        const Collider::LocalBox box = c->localBox();
        const Vec2 scale = scale2(c->gameObject());
        bool moved = false;
        if (!(box == c->builtBox_) || scale != c->builtScale_) {
            c->builtBox_ = box;
            c->builtScale_ = scale;
            setBox(*static_cast<b2PolygonShape*>(c->fixture_->GetShape()), sanitized(box), sanitized(scale));
            moved = true;  // the broad phase must see the new extent
        }
        b2Vec2 p = body->GetPosition();
        float angle = body->GetAngle();
        if (c->proxy_) {
            const Transform& t = c->transform();
            const Vec2 tp = t.position().xy();
            const float tr = t.rotation();
            if ((tp != c->proxyPosition_ || tr != c->proxyRotation_) && finite(tp) && finite(tr)) {
                c->proxyPosition_ = tp;
                c->proxyRotation_ = tr;
                p.Set(tp.x, tp.y);
                angle = tr * kDegToRad;
                moved = true;
            }
        }
        if (moved) body->SetTransform(p, angle);
    }
}

void PhysicsWorld::dispatch() {
    auto& entries = impl_->entries;
    lastEntryCount_ = entries.size();
    // Callbacks may deactivate, activate or free objects; entries are read afresh each time,
    // and `forgetCollider` blanks those whose object was freed.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        for (int side = 0; side < 2; ++side) {
            const Impl::Entry e = entries[k];
            if (!e.a) break;
            Collider& self = side == 0 ? *e.a : *e.b;
            Collider& other = side == 0 ? *e.b : *e.a;
            GameObject& o = self.gameObject();
            for (std::size_t i = 0; entries[k].a && i < o.behaviours().size(); ++i) {
                Behaviour& b = *o.behaviours()[i];
                if (b.enabled()) b.onTriggerEnter(other);
            }
        }
    }
    entries.clear();
}

}  // namespace engine
