/*
 * Enters the body into the physics world on enable, takes it out on disable, and holds the speeds
 * in between. Every setter first passes its value through one finiteness check, so a NaN or
 * infinity leaves the old speed standing. Impulses end in the velocity setter too.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::onEnable() {
    if (!physics_) physics_ = &ensurePhysics(world());
    physics_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

Vec2 Rigidbody::velocity() const { return velocity_; }

void Rigidbody::setVelocity(Vec2 v) {
    if (acceptable(v, "velocity")) velocity_ = v;
}

// The sum is checked again in `setVelocity`, as dividing by a tiny mass can overflow. Mass 2 and
// impulse (4, 0) add 2 to x.
void Rigidbody::addImpulse(Vec2 impulse) {
    if (kinematic || !acceptable(impulse, "impulse")) return;
    setVelocity(velocity() + impulse / effectiveMass());
}

float Rigidbody::angularVelocity() const { return angularVelocity_; }

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    if (acceptable({degreesPerSecond, 0.0f}, "angular velocity")) angularVelocity_ = degreesPerSecond;
}

bool Rigidbody::acceptable(Vec2 v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    // One flag covers all three kinds of value: after the first report, later ones are dropped
    // silently.
    if (!warnedValue_) {
        warnedValue_ = true;
        world().log(fmt::format("Rigidbody on \"{}\" got a non-finite {}; ignored", gameObject().name(), what));
    }
    return false;
}

float Rigidbody::effectiveMass() {
    if (mass > 0.0f && std::isfinite(mass)) return mass;
    if (!warnedMass_) {
        warnedMass_ = true;
        world().log(fmt::format("Rigidbody on \"{}\" has mass {}; using 1", gameObject().name(), mass));
    }
    return 1.0f;
}

}  // namespace engine
