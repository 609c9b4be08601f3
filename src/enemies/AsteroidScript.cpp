/*
 * Handles a rock that is switched off rather than destroyed, so it can be activated again. Leaving
 * the view or touching the border ends it silently; running out of hit points also drops a coin,
 * counts the kill and plays the explosion.
 */
#include "src/enemies/AsteroidScript.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

void AsteroidScript::onCreate() { spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>(); }

// Refills what the last life used up. The coin's worth becomes 100 here, whatever the field held
// before.
void AsteroidScript::onEnable() {
    hp = 10;
    coin = 100.0f;
}

void AsteroidScript::update() { transform().rotate(rotSpeed * world().time().deltaTime()); }

void AsteroidScript::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("BorderBullet")) return;
    world().log("Border!");
    gameObject().setActive(false);
}

void AsteroidScript::onLeaveView() { gameObject().setActive(false); }

void AsteroidScript::OnHitAS(int dmg) {
    hp -= dmg;
    // With 10 hit points and hits of 4, the rock goes to 6, 2 and then -2, so the third hit
    // destroys it.
    if (hp > 0) return;
    const engine::Vec3 here = transform().position();
    if (engine::GameObject* drop = objectManager ? objectManager->MakeObj("ItemCoin") : nullptr) {
        const float r1 = world().random().range(-0.1f, 0.1f);
        const float r2 = world().random().range(-0.1f, 0.1f);
        drop->transform().setPosition(here + engine::Vec3{r1, r2, 0.0f});
        if (auto* coinScript = drop->getComponent<CoinScript>()) coinScript->coinSize = coin;
    }
    GlobalData::CountHitEnemy(1);
    SoundManager::Play("explosion");
    if (explosion) world().instantiate(explosion, here);
    gameObject().setActive(false);
    // Clears the accumulated spin, so the next activation does not inherit it.
    transform().setRotation(0.0f);
}

void AsteroidScript::AstroidDamageEffectOn() {
    if (spriteRenderer && sprites.size() > 1) spriteRenderer->sprite = sprites[1];
    invoke<&AsteroidScript::AstroidDamageEffectOff>("AstroidDamageEffectOff", 0.1f);
}

void AsteroidScript::AstroidDamageEffectOff() {
    if (spriteRenderer && !sprites.empty()) spriteRenderer->sprite = sprites[0];
}
