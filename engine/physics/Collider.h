#pragma once
/// Colliders: the shapes that report trigger entries. Every collider is a trigger.

#include <cstddef>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// Base of every collider. A collider attaches to the `Rigidbody` on its own object; without
/// one it is a body-less collider that follows its object's transform (children included).
/// A trigger entry needs a rigid body on at least one side: two body-less colliders never
/// touch, and a body-less collider never touches the body of its own object or of one of its
/// parents (it is part of that body, as a child collider would be).
///
/// When a contact begins, `onTriggerEnter(other)` runs after the physics step on every
/// enabled behaviour of both objects, each side getting the other's collider.
/// @warning Subclasses overriding `onEnable`, `onDisable` or `onDestroy` must call these versions.
class Collider : public Behaviour {
public:
    /// Collision layer, 0..31; `PhysicsWorld::setLayerCollision` rules out pairs of layers.
    /// Out-of-range values are reported and taken as 0. Changes apply at the next step.
    int layer = 0;

    /// The box the physics world builds, in the object's local space before scaling.
    struct LocalBox {
        Vec2 size;
        Vec2 offset;
    };
    /// The box as the concrete collider defines it now (read at every step).
    virtual LocalBox localBox() const = 0;

    /// The rigid body this collider is attached to, or nullptr for a body-less collider
    /// (or one out of the world).
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;
    int proxy_ = -1;  ///< its box in the tree of every box; -1 while out of the world
    std::size_t layerSlot_ = 0;  ///< its place in the physics world's list of its layer
    Rigidbody* body_ = nullptr;  ///< the body it is part of; nullptr for a body-less collider
    Collider* nextOnBody_ = nullptr;  ///< the body's next (older) collider
    std::size_t slot_ = 0;  ///< index in the physics world's collider list
    int firstContact_ = -1;  ///< its pairs, a list through the physics world's contacts
    int contactCount_ = 0;
    std::size_t moved_ = 0;  ///< 1 + its place among the boxes to query; 0 if none
    int layer_ = 0;  ///< the validated layer in use
    int seenLayer_ = 0;  ///< the field's value when `layer_` was set
    // The geometry the fixture was built from, to notice changes of size, offset or scale.
    LocalBox builtBox_{};
    Vec2 builtScale_{};
    // Last synchronised transform of a body-less collider.
    Vec2 proxyPosition_{};
    float proxyRotation_ = 0.0f;
    bool registered_ = false;
    bool warned_ = false;
    bool warnedLayer_ = false;
};

/// An axis-aligned box in the object's local space (it turns with the object), scaled by
/// the object's world scale.
class BoxCollider : public Collider {
public:
    /// Full width and height in local units.
    Vec2 size{1.0f, 1.0f};
    /// Centre of the box relative to the object's origin, in local units.
    Vec2 offset{0.0f, 0.0f};

    LocalBox localBox() const override { return {size, offset}; }
};

}  // namespace engine
