/*
 * Steps the sprite's colour through pingPong at creation and on each update.
 */
#include "src/projectiles/AlphaEffects.h"

#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"

void AlphaEffects::onCreate() {
    if (!spriteRenderer) spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    // Passing false only clamps the starting alpha into range, without moving it.
    if (spriteRenderer) _Update(false);
}

void AlphaEffects::update() { _Update(true); }

void AlphaEffects::_Update(bool update) {
    if (mode != Mode::PingPong || !spriteRenderer) return;
    spriteRenderer->color = pingPong.Step(spriteRenderer->color, update, world().time().deltaTime());
}
