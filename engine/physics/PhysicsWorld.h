#pragma once
/// The bridge between the scene and Box2D: bodies, trigger contacts and their dispatch.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/Module.h"

namespace engine {

class Collider;
class Rigidbody;
class World;

/// The physics of a world, as a module: zero gravity, world units as metres, Box2D's boxes,
/// broad phase and overlap test. Each physics step (after the every-physics-step hooks) it
/// 1. moves every rigid body by its velocity from where its object now is (so moves by code
///    count) and writes the result to the object;
/// 2. moves colliders to their objects, and applies changes of size, scale and layer;
/// 3. finds the new pairs of the boxes that moved, and the pairs that began to touch;
/// 4. dispatches every trigger entry found in that step to `onTriggerEnter` of the enabled
///    behaviours of both objects, newest pair first.
/// All colliders are sensors, so there is nothing to solve: the bridge integrates the
/// velocities itself. Each layer has a broad phase of its own, and a moved box looks only
/// into those of the layers it meets: layers that never meet never make a pair, however
/// crowded they are (a thousand bullets inside one boss make a thousand pairs, not half a
/// million).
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

    /// Bodies in the world: rigid bodies, and body-less colliders (each one its own body).
    int bodyCount() const;
    /// Pairs tracked now (close enough to be tested), touching or not.
    int contactCount() const;
    /// The colliders taking part now (those of active objects), in no particular order: for a
    /// tool that looks at the whole scene at once, such as the game's pilot.
    /// @warning The order changes as objects come and go; read them, keep no index.
    std::size_t colliderCount() const;
    Collider& colliderAt(std::size_t index) const;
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
    /// Puts a registered collider's box into the broad phase, as part of its object's body or
    /// as a body of its own. Without `force` it waits for a body that is being activated.
    void attach(Collider& c, bool force);
    /// Takes the box out of the broad phase; its pairs end silently.
    void detach(Collider& c);

    void moveBodies(float dt);
    /// Applies changes of layer, size and scale and moves the boxes to their objects.
    void syncColliders();
    /// New pairs of the boxes that moved out of their margins (or came in) this step.
    void findNewPairs();
    /// Ends pairs that are no longer close or allowed; records those that began to touch.
    void updatePairs();
    void dispatch();

    std::unique_ptr<Impl> impl_;
    std::uint32_t layerMask_[32];
    std::size_t lastEntryCount_ = 0;
};

/// The world's physics module, added on first use.
PhysicsWorld& ensurePhysics(World& world);

}  // namespace engine
