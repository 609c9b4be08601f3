#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/World.h"
#include "engine/physics/BoxTree.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int kLayerCount = 32;
// Room for the entries of a busy step (a boss under a full volley) without growing.
constexpr std::size_t kEntryReserve = 2048;
constexpr std::size_t kRegistryReserve = 2048;
// Every pooled object of the game scene touching another at once, and then some.
constexpr std::size_t kContactReserve = 8192;
// Box2D rounds polygons by this skin; boxes are built that much smaller so that their
// extents along their axes are exactly the collider's size.
constexpr float kSkin = b2_polygonRadius;
constexpr float kMinHalfExtent = 0.0005f;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(float f) { return std::isfinite(f); }

bool operator==(const Collider::LocalBox& a, const Collider::LocalBox& b) {
    return a.size == b.size && a.offset == b.offset;
}

}  // namespace

/// The broad phases, the pairs and the registries of the bridge.
///
/// Two kinds of tree hold the boxes. The tree of every box is Box2D's own broad-phase tree,
/// given exactly the changes Box2D's world would give it: so the boxes get the ids and the
/// order they would have there, and pairs are made, kept and reported in Box2D's order (the
/// game's replays depend on that order when two entries happen in one step). The tree of each
/// layer is where a moved box looks for partners, and only in the layers it meets.
struct PhysicsWorld::Impl final {
    struct Entry {
        Collider* a;
        Collider* b;
    };
    /// A pair of boxes whose margins overlap, in two lists: all pairs (newest first) and the
    /// pairs of each of its colliders.
    struct Contact {
        Collider* side[2];
        int prev, next;  ///< in the list of all pairs
        int sidePrev[2], sideNext[2];  ///< in the lists of side[0] and side[1]
        bool touching;
        bool recheck;  ///< the layer matrix or a layer changed: is the pair still allowed?
    };
    /// Box2D's shape of a collider and where it is.
    struct Placed {
        b2PolygonShape shape;
        b2Transform at;
        float angle = 0.0f;  ///< radians, as `at` was made from
    };

    explicit Impl(PhysicsWorld& o) : owner(o) {
        entries.reserve(kEntryReserve);
        scratch.reserve(16);
        // Pooled objects register when first activated, often mid-play: no growing then.
        bodies.reserve(kRegistryReserve);
        colliders.reserve(kRegistryReserve);
        placed.reserve(kRegistryReserve);
        moved.reserve(kRegistryReserve);
        found.reserve(kRegistryReserve);
        for (auto& list : layers) list.reserve(kRegistryReserve);  // untouched pages cost no memory
        rank.reserve(2 * kRegistryReserve);
        contacts.reserve(kContactReserve);
        reserveBoxes(all, static_cast<int>(kRegistryReserve));
    }

    /// Whether two colliders may make a pair: a rigid body on one side at least, not parts of
    /// one body, on layers that meet.
    bool allowed(const Collider& a, const Collider& b) const {
        if (!a.body_ && !b.body_) return false;
        if (a.body_ && a.body_ == b.body_) return false;
        if (!owner.layersCollide(a.layer_, b.layer_)) return false;
        return !partOf(a, b.body_) && !partOf(b, a.body_);
    }

    /// A body-less collider on `body`'s object or below it belongs to that body.
    static bool partOf(const Collider& c, const Rigidbody* body) {
        if (c.body_ || !body) return false;
        for (const GameObject* o = &c.gameObject(); o; o = o->parent())
            if (o == &body->gameObject()) return true;
        return false;
    }

    Contact* pairOf(Collider& a, Collider& b) {
        Collider& fewer = a.contactCount_ <= b.contactCount_ ? a : b;
        Collider& other = &fewer == &a ? b : a;
        for (int k = fewer.firstContact_; k >= 0;) {
            Contact& c = contacts[static_cast<std::size_t>(k)];
            const int side = c.side[0] == &fewer ? 0 : 1;
            if (c.side[1 - side] == &other) return &c;
            k = c.sideNext[side];
        }
        return nullptr;
    }

    void addPair(Collider& a, Collider& b) {
        int k = freeContact;
        if (k >= 0) {
            freeContact = contacts[static_cast<std::size_t>(k)].next;
        } else {
            k = static_cast<int>(contacts.size());
            contacts.emplace_back();
        }
        Contact& c = contacts[static_cast<std::size_t>(k)];
        c = Contact{{&a, &b}, -1, firstContact, {-1, -1}, {a.firstContact_, b.firstContact_}, false, false};
        if (firstContact >= 0) contacts[static_cast<std::size_t>(firstContact)].prev = k;
        firstContact = k;
        for (int side = 0; side < 2; ++side) {
            Collider& own = *c.side[side];
            if (own.firstContact_ >= 0) sideLink(own.firstContact_, own, true) = k;
            own.firstContact_ = k;
            ++own.contactCount_;
        }
        ++liveContacts;
    }

    /// The previous (or next) link of pair `k` in the list of `own`.
    int& sideLink(int k, const Collider& own, bool prev) {
        Contact& c = contacts[static_cast<std::size_t>(k)];
        const int side = c.side[0] == &own ? 0 : 1;
        return prev ? c.sidePrev[side] : c.sideNext[side];
    }

    /// Ends pair `k` silently and returns the next one of the list of all pairs.
    int removePair(int k) {
        Contact& c = contacts[static_cast<std::size_t>(k)];
        const int next = c.next;
        if (c.prev >= 0) contacts[static_cast<std::size_t>(c.prev)].next = c.next;
        else firstContact = c.next;
        if (c.next >= 0) contacts[static_cast<std::size_t>(c.next)].prev = c.prev;
        for (int side = 0; side < 2; ++side) {
            Collider& own = *c.side[side];
            if (c.sidePrev[side] >= 0) sideLink(c.sidePrev[side], own, false) = c.sideNext[side];
            else own.firstContact_ = c.sideNext[side];
            if (c.sideNext[side] >= 0) sideLink(c.sideNext[side], own, true) = c.sidePrev[side];
            --own.contactCount_;
        }
        c.side[0] = c.side[1] = nullptr;
        c.next = freeContact;
        freeContact = k;
        --liveContacts;
        return next;
    }

    void removePairsOf(Collider& own) {
        while (own.firstContact_ >= 0) removePair(own.firstContact_);
    }

    template <class T>
    static void swapRemove(std::vector<T*>& list, T& item) {
        const std::size_t slot = item.slot_;
        list[slot] = list.back();
        list[slot]->slot_ = slot;
        list.pop_back();
    }

    void markMoved(Collider& c) {
        if (c.moved_) return;
        moved.push_back(&c);
        c.moved_ = moved.size();
    }

    // --- boxes -----------------------------------------------------------------------

    b2AABB boundsOf(const Collider& c) const {
        const Placed& p = placed[c.slot_];
        b2AABB box;
        p.shape.ComputeAABB(&box, p.at, 0);
        return box;
    }

    void createBox(Collider& c) {
        const b2AABB box = boundsOf(c);
        c.proxy_ = all.CreateProxy(box, &c);
        joinLayer(c);
        ++allVersion;
        markMoved(c);
    }

    void destroyBox(Collider& c) {
        if (c.moved_) {
            moved[c.moved_ - 1] = nullptr;
            c.moved_ = 0;
        }
        leaveLayer(c);
        all.DestroyProxy(c.proxy_);
        ++allVersion;
        c.proxy_ = -1;
    }

    /// After a change of place or size: Box2D's rule for when a box must look for new pairs.
    void moveBox(Collider& c) {
        const b2AABB box = boundsOf(c);
        if (!all.MoveProxy(c.proxy_, box, b2Vec2_zero)) return;
        ++allVersion;
        markMoved(c);
    }

    /// Into the list of its new layer; its pairs are checked again at the next update.
    void changeLayer(Collider& c, int layer) {
        leaveLayer(c);
        c.layer_ = layer;
        joinLayer(c);
        recheckPairsOf(c);
        markMoved(c);
    }

    void joinLayer(Collider& c) {
        auto& list = layers[static_cast<std::size_t>(c.layer_)];
        c.layerSlot_ = list.size();
        list.push_back(c.proxy_);
    }
    void leaveLayer(Collider& c) {
        auto& list = layers[static_cast<std::size_t>(c.layer_)];
        const int last = list.back();
        list[c.layerSlot_] = last;
        static_cast<Collider*>(all.GetUserData(last))->layerSlot_ = c.layerSlot_;
        list.pop_back();
    }

    void recheckPairsOf(Collider& c) {
        for (int k = c.firstContact_; k >= 0; k = sideLink(k, c, false))
            contacts[static_cast<std::size_t>(k)].recheck = true;
    }

    // --- the body's colliders, newest first (as Box2D keeps a body's fixtures) -----------

    static void link(Rigidbody& rb, Collider& c) {
        c.body_ = &rb;
        c.nextOnBody_ = rb.firstCollider_;
        rb.firstCollider_ = &c;
    }
    static void unlink(Collider& c) {
        Collider** at = &c.body_->firstCollider_;
        while (*at != &c) at = &(*at)->nextOnBody_;
        *at = c.nextOnBody_;
        c.nextOnBody_ = nullptr;
        c.body_ = nullptr;
    }

    // --- new pairs ---------------------------------------------------------------------

    /// A moved box's query of one layer's tree. Like Box2D's: not the box itself, and not a
    /// box that moved too and comes later in Box2D's order (its own query finds this one);
    /// unlike it, pairs that are not allowed are dropped here, before they cost anything.
    bool QueryCallback(int proxy) {
        if (proxy == querying->proxy_) return true;
        if (all.WasMoved(proxy) && proxy > querying->proxy_) return true;
        Collider& other = *static_cast<Collider*>(all.GetUserData(proxy));
        if (allowed(*querying, other)) found.push_back(&other);
        return true;
    }

    /// The same over the boxes of one layer, in no particular order.
    void scanLayer(int layer, const b2AABB& margin) {
        for (const int proxy : layers[static_cast<std::size_t>(layer)])
            if (b2TestOverlap(all.GetFatAABB(proxy), margin)) QueryCallback(proxy);
    }

    /// The order in which a query of Box2D's tree visits its boxes (depth first, second
    /// child first): the order its pairs are made in.
    void rankBoxes() {
        if (rankedVersion == allVersion) return;
        rankedVersion = allVersion;
        RankAll ranker{*this, 0};
        const float huge = 0.5f * b2_maxFloat;
        b2AABB everything;
        everything.lowerBound.Set(-huge, -huge);
        everything.upperBound.Set(huge, huge);
        all.Query(&ranker, everything);
    }
    struct RankAll {
        Impl& impl;
        int next;
        bool QueryCallback(int proxy) {
            if (static_cast<std::size_t>(proxy) >= impl.rank.size())
                impl.rank.resize(static_cast<std::size_t>(proxy) + 1);
            impl.rank[static_cast<std::size_t>(proxy)] = next++;
            return true;
        }
    };

    PhysicsWorld& owner;
    b2DynamicTree all;  ///< every box, exactly as Box2D's broad phase would hold them
    std::uint64_t allVersion = 0;  ///< changes whenever `all` changes shape
    std::uint64_t rankedVersion = ~std::uint64_t{0};
    std::vector<int> rank;  ///< by box id in `all`: its place in a full query
    /// The boxes of each layer (their ids in `all`): a moved box looks through the layers it
    /// meets, which costs nothing while boxes move, and little for the few that look.
    std::array<std::vector<int>, kLayerCount> layers;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Placed> placed;  ///< by collider slot
    std::vector<Collider*> moved;  ///< boxes to query for new pairs this step (nullptr: gone)
    std::vector<Contact> contacts;
    int firstContact = -1;
    int freeContact = -1;
    int liveContacts = 0;
    std::vector<Entry> entries;
    std::vector<Collider*> scratch;
    std::vector<Collider*> found;  ///< partners of the box being queried
    Collider* querying = nullptr;
    bool layered = false;  ///< the matrix rules out some pairs of layers: queries go by layer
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
    // Behaviours that outlive the module must not reach into a dead physics world.
    for (Rigidbody* rb : impl_->bodies) {
        rb->inWorld_ = false;
        rb->physics_ = nullptr;
    }
    for (Collider* c : impl_->colliders) {
        c->proxy_ = -1;
        c->body_ = nullptr;
        c->firstContact_ = -1;
        c->contactCount_ = 0;
        c->physics_ = nullptr;
    }
}

PhysicsWorld& ensurePhysics(World& world) {
    if (PhysicsWorld* p = world.module<PhysicsWorld>()) return *p;
    return world.addModule<PhysicsWorld>();
}

int PhysicsWorld::bodyCount() const {
    const auto bodyLess = std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                        [](const Collider* c) { return c->proxy_ >= 0 && !c->body_; });
    return static_cast<int>(impl_->bodies.size()) + static_cast<int>(bodyLess);
}
int PhysicsWorld::contactCount() const { return impl_->liveContacts; }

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
    impl_->layered = std::any_of(std::begin(layerMask_), std::end(layerMask_),
                                 [](std::uint32_t mask) { return mask != kAllLayers; });
    // Pairs of those layers end silently at the next step; boxes look for new pairs again.
    for (Collider* c : impl_->colliders)
        if (c->proxy_ >= 0) {
            impl_->recheckPairsOf(*c);
            impl_->markMoved(*c);
        }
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

}  // namespace

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.inWorld_) return;
    Vec2 p;
    float r;
    placement(rb, rb.warnedValue_, p, r);
    rb.inWorld_ = true;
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
    if (!rb.inWorld_) return;
    // Colliders still in play carry on as body-less ones.
    auto& keep = impl_->scratch;
    keep.clear();
    while (Collider* c = rb.firstCollider_) {
        detach(*c);
        if (c->registered_ && c->isActiveAndEnabled()) keep.push_back(c);
    }
    rb.inWorld_ = false;
    Impl::swapRemove(impl_->bodies, rb);
    for (Collider* c : keep) attach(*c, true);
    keep.clear();
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

Collider& PhysicsWorld::colliderAt(std::size_t index) const { return *impl_->colliders.at(index); }

void PhysicsWorld::addCollider(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.layer_ = validLayer(c, c.warnedLayer_);
    c.seenLayer_ = c.layer;
    c.slot_ = impl_->colliders.size();
    impl_->colliders.push_back(&c);
    impl_->placed.emplace_back();
    attach(c, false);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (!c.registered_) return;
    detach(c);
    c.registered_ = false;
    impl_->placed[c.slot_] = impl_->placed.back();
    impl_->placed.pop_back();
    Impl::swapRemove(impl_->colliders, c);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    for (Impl::Entry& e : impl_->entries)
        if (e.a == &c || e.b == &c) e = {nullptr, nullptr};
}

void PhysicsWorld::attach(Collider& c, bool force) {
    if (c.proxy_ >= 0) return;
    Rigidbody* rb = ownBody(c);
    Vec2 p;
    float r;
    if (rb && rb->inWorld_) {
        Impl::link(*rb, c);
        p = rb->syncedPosition_;
        r = rb->syncedRotation_;
    } else if (rb && rb->isActiveAndEnabled() && !force) {
        return;  // the body is being activated right after this collider; it takes it in
    } else {
        placement(c, c.warned_, p, r);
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
    Impl::Placed& placed = impl_->placed[c.slot_];
    setBox(placed.shape, sanitized(c.builtBox_), sanitized(c.builtScale_));
    placed.angle = r * kDegToRad;
    placed.at.Set(b2Vec2(p.x, p.y), placed.angle);
    impl_->createBox(c);
}

void PhysicsWorld::detach(Collider& c) {
    if (c.proxy_ < 0) return;
    impl_->removePairsOf(c);
    impl_->destroyBox(c);
    if (c.body_) Impl::unlink(c);
}

// --- the step -------------------------------------------------------------------------

void PhysicsWorld::physicsStep(World&, float dt) {
    moveBodies(dt);
    syncColliders();
    findNewPairs();
    updatePairs();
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
        if (!finite(p.xy()) || !finite(r)) {
            if (!rb->warnedValue_) {
                rb->warnedValue_ = true;
                rb->world().log(fmt::format("\"{}\" was moved to a non-finite place; its body stays where it was",
                                            rb->gameObject().name()));
            }
            continue;
        }
        rb->syncedPosition_ = p.xy();
        rb->syncedRotation_ = r;
        const float angle = r * kDegToRad;
        for (Collider* c = rb->firstCollider_; c; c = c->nextOnBody_) {
            Impl::Placed& placed = impl_->placed[c->slot_];
            placed.angle = angle;
            placed.at.Set(b2Vec2(p.x, p.y), angle);
            impl_->moveBox(*c);
        }
    }
}

void PhysicsWorld::syncColliders() {
    for (Collider* c : impl_->colliders) {
        if (c->proxy_ < 0) {
            attach(*c, true);
            continue;
        }
        if (c->layer != c->seenLayer_) {
            c->seenLayer_ = c->layer;
            c->warnedLayer_ = false;  // a new wrong value gets its own line
            const int layer = validLayer(*c, c->warnedLayer_);
            if (layer != c->layer_) impl_->changeLayer(*c, layer);
        }
        Impl::Placed& placed = impl_->placed[c->slot_];
        const Collider::LocalBox box = c->localBox();
        const Vec2 scale = scale2(c->gameObject());
        bool moved = false;
        if (!(box == c->builtBox_) || scale != c->builtScale_) {
            c->builtBox_ = box;
            c->builtScale_ = scale;
            setBox(placed.shape, sanitized(box), sanitized(scale));
            moved = true;  // the broad phase must see the new extent
        }
        if (!c->body_) {
            const Transform& t = c->transform();
            const Vec2 tp = t.position().xy();
            const float tr = t.rotation();
            if ((tp != c->proxyPosition_ || tr != c->proxyRotation_) && finite(tp) && finite(tr)) {
                c->proxyPosition_ = tp;
                c->proxyRotation_ = tr;
                placed.angle = tr * kDegToRad;
                placed.at.Set(b2Vec2(tp.x, tp.y), placed.angle);
                moved = true;
            }
        }
        if (moved) impl_->moveBox(*c);
    }
}

void PhysicsWorld::findNewPairs() {
    Impl& impl = *impl_;
    for (std::size_t i = 0; i < impl.moved.size(); ++i) {
        Collider* c = impl.moved[i];
        if (!c) continue;
        const b2AABB& margin = impl.all.GetFatAABB(c->proxy_);
        impl.querying = c;
        impl.found.clear();
        if (!impl.layered) {
            impl.all.Query(&impl, margin);
        } else {
            for (int layer = 0; layer < kLayerCount; ++layer)
                if ((layerMask_[c->layer_] >> layer) & 1u) impl.scanLayer(layer, margin);
        }
        if (impl.layered && impl.found.size() > 1) {
            impl.rankBoxes();
            std::sort(impl.found.begin(), impl.found.end(), [&](const Collider* x, const Collider* y) {
                return impl.rank[static_cast<std::size_t>(x->proxy_)] < impl.rank[static_cast<std::size_t>(y->proxy_)];
            });
        }
        // Box2D names the box with the lower id first.
        for (Collider* other : impl.found)
            if (!impl.pairOf(*c, *other))
                other->proxy_ < c->proxy_ ? impl.addPair(*other, *c) : impl.addPair(*c, *other);
    }
    for (Collider* c : impl.moved)
        if (c) {
            impl.all.ClearMoved(c->proxy_);
            c->moved_ = 0;
        }
    impl.moved.clear();
    impl.querying = nullptr;
}

void PhysicsWorld::updatePairs() {
    auto& contacts = impl_->contacts;
    for (int k = impl_->firstContact; k >= 0;) {
        Impl::Contact& pair = contacts[static_cast<std::size_t>(k)];
        Collider& a = *pair.side[0];
        Collider& b = *pair.side[1];
        if (pair.recheck) {
            pair.recheck = false;
            if (!impl_->allowed(a, b)) {
                k = impl_->removePair(k);
                continue;
            }
        }
        if (!b2TestOverlap(impl_->all.GetFatAABB(a.proxy_), impl_->all.GetFatAABB(b.proxy_))) {
            k = impl_->removePair(k);
            continue;
        }
        const Impl::Placed& pa = impl_->placed[a.slot_];
        const Impl::Placed& pb = impl_->placed[b.slot_];
        const bool touching = b2TestOverlap(&pa.shape, 0, &pb.shape, 0, pa.at, pb.at);
        if (touching && !pair.touching) impl_->entries.push_back({&a, &b});
        pair.touching = touching;
        k = pair.next;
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
