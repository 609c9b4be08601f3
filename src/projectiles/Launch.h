#pragma once
/// Sends a pooled projectile off with one impulse.

#include "engine/GameObject.h"
#include "engine/physics/Rigidbody.h"

/// A pooled bullet keeps its last flight's velocity while idle, so it is brought to rest
/// before the impulse: every shot then flies at the speed its impulse gives.
inline void LaunchFromRest(engine::GameObject& bullet, engine::Vec2 impulse) {
    auto* body = bullet.getComponent<engine::Rigidbody>();
    if (!body) return;
    body->setVelocity({0.0f, 0.0f});
    body->addImpulse(impulse);
}

/// `direction` scaled to length `magnitude` (zero stays zero).
inline engine::Vec2 Along(engine::Vec2 direction, float magnitude) {
    const float length = direction.length();
    if (length <= 0.0f) return {0.0f, 0.0f};
    return direction * (magnitude / length);
}
