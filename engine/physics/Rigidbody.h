#pragma once
/// Rigid bodies: mass, velocity and impulses for an object, moved by the physics world.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;

/// Gives its object a body in the physics world: the world moves the object by the body's
/// velocity every physics step (no gravity, no damping), and the object's colliders report
/// trigger entries with everything else. Add one per object; colliders on the same object
/// attach to it.
///
/// While the object is inactive (or this behaviour disabled) the body is out of the world;
/// it keeps its velocity and comes back at the object's current transform on activation.
/// @warning Contacts are looked for once per step, at the new positions: a body that moves
/// further in one 0.02 s step than the two boxes are wide together (60 units per second for
/// a 0.2-unit bullet and a 1-unit target) can pass through unseen. There is no speed limit.
/// @warning Subclasses overriding `onEnable` or `onDisable` must call these versions.
class Rigidbody : public Behaviour {
public:
    /// Mass in mass units; an impulse changes the velocity by impulse / mass.
    /// Values that are not positive are reported once and taken as 1.
    float mass = 1.0f;
    /// A kinematic body moves by its velocity and by code, but impulses do not change it.
    /// It still reports trigger entries with every collider.
    bool kinematic = false;

    /// Velocity in world units per second.
    Vec2 velocity() const;
    /// Sets the velocity at once (also while the object is inactive: it applies on return).
    void setVelocity(Vec2 velocity);
    /// Adds an instant change of momentum: velocity += impulse / mass. Ignored when kinematic.
    void addImpulse(Vec2 impulse);
    /// Turning speed about z in degrees per second (positive is counter-clockwise).
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    /// True while the body is in the physics world (object active, behaviour enabled).
    bool inWorld() const { return inWorld_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    bool acceptable(Vec2 v, const char* what);
    float effectiveMass();

    PhysicsWorld* physics_ = nullptr;
    bool inWorld_ = false;
    Collider* firstCollider_ = nullptr;  ///< its colliders, the newest first (a list through them)
    std::size_t slot_ = 0;  ///< index in the physics world's body list
    Vec2 velocity_{};
    float angularVelocity_ = 0.0f;  ///< degrees per second
    // Where the physics world has the body (it stays there when moved to a non-finite place).
    Vec2 syncedPosition_{};
    float syncedRotation_ = 0.0f;  ///< degrees
    bool warnedMass_ = false;
    bool warnedValue_ = false;
};

}  // namespace engine
