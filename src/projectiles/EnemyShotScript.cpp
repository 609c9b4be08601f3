#include "src/projectiles/EnemyShotScript.h"

#include "engine/physics/Collider.h"

// The spin is per frame on purpose: the bullet's look, not its path.
void EnemyShotScript::update() {
    if (isRotate) transform().rotate(10.0f);
}

void EnemyShotScript::onLeaveView() { gameObject().setActive(false); }

void EnemyShotScript::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("BorderBullet")) gameObject().setActive(false);
}
