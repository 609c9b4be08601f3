#pragma once
/// The bridge between the scene and Box2D: bodies, trigger contacts and their dispatch.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/Module.h"

class b2Fixture;

namespace engine {

class Collider;
class Rigidbody;
class World;

/// The physics of a world, as a module: Box2D with zero gravity, world units as metres.
/// Each physics step (after the every-physics-step hooks) it
/// 1. moves every rigid body by its velocity from where its object now is (so moves by code
///    count) and writes the result to the object and into Box2D;
/// 2. moves body-less colliders to their objects, and applies changes of size, scale and layer;
/// 3. runs one Box2D step, which finds the pairs that began to touch;
/// 4. dispatches every trigger entry found in that step to `onTriggerEnter` of the enabled
///    behaviours of both objects, in the order Box2D found them.
/// All colliders are sensors, so there is nothing for Box2D to solve; the bridge integrates
/// the velocities itself (exactly as Box2D would, without its per-step speed limit).
/// An entry is dispatched even when an earlier callback of the same step deactivated one of
/// its objects; entries of objects freed in the meantime are dropped.
///
/// Rigid bodies and colliders register themselves on activation, so a scene needs no setup;
/// `ensurePhysics` adds the module when the first one appears.
class PhysicsWorld : public Module {
public:
    /// A world with no bodies; `ensurePhysics` makes the one a World uses.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Whether colliders on layers `a` and `b` may touch (both 0..31; by default all may).
    /// Meant for pairs in which neither side reacts to the other; it applies to pairs
    /// touching now as well (they end silently, and begin again if allowed again).
    /// Out-of-range layers are reported and ignored.
    void setLayerCollision(int a, int b, bool collide);
    /// Whether the matrix lets layers `a` and `b` touch (false for out-of-range layers).
    bool layersCollide(int a, int b) const;

    void physicsStep(World& world, float dt) override;

    /// Bodies in the Box2D world (rigid bodies and the bodies of body-less colliders).
    int bodyCount() const;
    /// Pairs Box2D currently tracks (close enough to be tested), touching or not.
    int contactCount() const;
    /// Trigger entries dispatched by the last step.
    std::size_t lastEntryCount() const { return lastEntryCount_; }

private:
    friend class Rigidbody;
    friend class Collider;
    struct Impl;

    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void forgetCollider(Collider& c);
    /// Gives a registered collider its fixture: on its object's body, or on a body of its own.
    /// Without `force` it waits for a body that is being activated.
    void attach(Collider& c, bool force);
    void detach(Collider& c);
    static void refilter(b2Fixture& f);

    void moveBodies(float dt);
    /// Applies changes of layer, size and scale and moves body-less colliders to their objects.
    void syncColliders();
    void dispatch();

    std::unique_ptr<Impl> impl_;
    std::uint32_t layerMask_[32];
    std::size_t lastEntryCount_ = 0;
};

/// The world's physics module, added on first use.
PhysicsWorld& ensurePhysics(World& world);

}  // namespace engine
