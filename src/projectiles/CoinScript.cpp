/*
 * Moves the drop left by frame time and deactivates it outside the view or at the border, which
 * frees a pooled copy's slot.
 */
#include "src/projectiles/CoinScript.h"

#include "engine/World.h"
#include "engine/physics/Collider.h"

void CoinScript::update() { transform().translate({-speed * world().time().deltaTime(), 0.0f, 0.0f}); }

void CoinScript::onLeaveView() { gameObject().setActive(false); }

void CoinScript::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("BorderBullet")) return;
    world().log("Border!");
    gameObject().setActive(false);
}
