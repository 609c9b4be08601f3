#include "engine/physics/Collider.h"

#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::onEnable() {
    if (!physics_) physics_ = &ensurePhysics(world());
    physics_->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::onDestroy() {
    // Entries of this step that name this collider must not reach a freed object.
    if (physics_) physics_->forgetCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return proxy_ >= 0 ? body_ : nullptr; }

}  // namespace engine
