/*
 * Pulses the beam's alpha and, when flagRotete is set, turns it each frame. Activation resets the
 * angle, and for a sweeping beam also the speed and timer, so a reused beam does not resume
 * mid-sweep.
 */
#include "src/projectiles/BeamEffectEnemy.h"

#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"

void BeamEffectEnemy::onCreate() {
    if (!spriteRenderer) spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (spriteRenderer) _Update(false);
}

void BeamEffectEnemy::onEnable() {
    if (!flagRotete) return;
    if (flagStation) {
        transform().setLocalRotation(0.0f);
        return;
    }
    // A sweeping beam always starts at the top of its fan, turning down through it.
    transform().setLocalRotation(150.0f);
    rotateSpeed = 30.0f;
    rotateTime = 0.0f;
}

void BeamEffectEnemy::update() {
    _Update(true);
    RotateLaser();
}

void BeamEffectEnemy::_Update(bool update) {
    if (mode != Mode::PingPong || !spriteRenderer) return;
    spriteRenderer->color = pingPong.Step(spriteRenderer->color, update, world().time().deltaTime());
}

void BeamEffectEnemy::RotateLaser() {
    if (!flagRotete) return;
    const float dt = world().time().deltaTime();
    transform().rotate(rotateSpeed * dt);
    if (flagStation) return;
    rotateTime += dt;
    // At 30 degrees per second, two seconds cover about 60 degrees: from 150 to 210, then back.
    if (rotateTime >= 2.0f) {
        rotateTime = 0.0f;
        rotateSpeed = -rotateSpeed;
    }
}
