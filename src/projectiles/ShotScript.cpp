/*
 * Turns a bullet's contact into damage, drops and a kill count, chosen by the tag of the object it
 * meets. A hit on a target first uses up the bullet through ShotEffects, then flashes the target
 * and takes off its hit points; a lethal hit places the drops before Kill deactivates the target.
 * The bullet is switched off, not destroyed, so its position still serves the drops and the
 * explosion later in the same call.
 */
#include "src/projectiles/ShotScript.h"

#include "engine/physics/Collider.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/enemies/station.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

void ShotScript::onCreate() {
    itemObjs = {"ItemCoin", "ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser", "ItemShield"};
}

void ShotScript::onLeaveView() { gameObject().setActive(false); }

void ShotScript::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& target = other.gameObject();
    const std::string& tag = target.tag();
    if (tag == "Asteroid") {
        HitAsteroid(target);
    } else if (tag == "Enemy") {
        auto* enemy = target.getComponent<EnemyScript>();
        if (!enemy || !HitShip(*enemy)) return;
        // Half the kills give a coin worth the ship; the other half any of the six drops.
        if (world().random().range(0, 1) == 1) {
            // Both ends of the range count, so each of the six entries has a 1 in 12 chance per
            // kill. The coin comes to 7 in 12, adding this 1 in 12 to the 6 in 12 of the other
            // branch.
            Drop(itemObjs[static_cast<std::size_t>(world().random().range(0, 5))], 0.1f);
        } else {
            DropCoin(enemy->coin);
        }
        Kill(target);
        enemy->flagDestroy = false;
    } else if (tag == "Boss") {
        auto* enemy = target.getComponent<EnemyScript>();
        if (!enemy || !HitShip(*enemy)) return;
        // Starting at 1 leaves out the coin at index 0, so a boss gives one of the five other
        // items.
        DropItem(1, 0.5f);
        Kill(target);
        enemy->flagDestroy = false;
    } else if (tag == "Boss1") {
        // With the ship down, bullets in flight pass through the stage boss.
        if (!player || !player->activeInHierarchy()) return;
        auto* enemy = target.getComponent<EnemyScript>();
        if (!enemy || !HitShip(*enemy)) return;
        DropCoin(enemy->coin);
        DropItem(1, 0.5f);
        Kill(target);
        enemy->flagDestroy = false;
        EndStage();
    } else if (tag == "Station") {
        // Tested before HitStation, so with the ship down the bullet is not used up and the
        // station takes no damage.
        if (!player || !player->activeInHierarchy()) return;
        HitStation(target);
    } else if (tag == "Center") {
        ShotEffects();
    } else if (tag == "BorderBullet") {
        // The border ends the bullet quietly, without spark or sound.
        gameObject().setActive(false);
    }
}

void ShotScript::ShotEffects() {
    if (shotEffect) world().instantiate(shotEffect, transform().position());
    SoundManager::Play("shoot");
    gameObject().setActive(false);
}

void ShotScript::DestroyEffects() {
    if (explosion) world().instantiate(explosion, transform().position());
    SoundManager::Play("explosion");
}

void ShotScript::HitAsteroid(engine::GameObject& target) {
    ShotEffects();
    auto* asteroid = target.getComponent<AsteroidScript>();
    if (!asteroid) return;
    asteroid->AstroidDamageEffectOn();
    asteroid->hp -= kDamage;
    // With 12 hit points the third bullet is lethal: 7, 2, then -3. A bullet that arrives after
    // that in the same step still sparks and flashes, but the inactive asteroid drops nothing
    // more.
    if (asteroid->hp > 0 || !target.activeSelf()) return;
    DropCoin(asteroid->coin);
    Kill(target);
}

bool ShotScript::HitShip(EnemyScript& enemy) {
    ShotEffects();
    enemy.EnemyDamageEffectOn();
    enemy.hp -= kDamage;
    if (enemy.hp > 0) return false;
    // Two bullets can empty the same ship in one physics step: only the first destroys it.
    const bool wasDestroying = enemy.flagDestroy;
    enemy.flagDestroy = !enemy.flagDestroy;
    if (wasDestroying) return false;
    // False for a ship that is already inactive, which keeps the caller from giving drops and
    // counting a kill for it.
    return enemy.gameObject().activeSelf();
}

void ShotScript::HitStation(engine::GameObject& target) {
    ShotEffects();
    auto* base = target.getComponent<station>();
    if (!base) return;
    base->StationDamageEffectOn();
    base->hp -= kDamage;
    // No guard against a second lethal bullet: the station is inactive by then.
    if (base->hp > 0 || !target.activeSelf()) return;
    DropCoin(base->coin);
    DropItem(1, 0.5f);
    Kill(target);
    EndStage();
}

engine::Vec3 ShotScript::Offset(float size) {
    engine::Random& random = world().random();
    const float a = random.range(-size, size);
    const float b = random.range(-size, size);
    return {a, b, 0.0f};
}

engine::GameObject* ShotScript::Drop(std::string_view kind, float offset) {
    if (!objectManager) return nullptr;
    engine::GameObject* drop = objectManager->MakeObj(kind);
    if (!drop) return nullptr;
    // The offset is drawn only once the pool has given an object, so a failed request uses up no
    // random numbers here, while DropItem draws first.
    drop->transform().setPosition(transform().position() + Offset(offset));
    return drop;
}

void ShotScript::DropCoin(float worth) {
    engine::GameObject* drop = Drop("ItemCoin", 0.1f);
    if (!drop) return;
    if (auto* coinScript = drop->getComponent<CoinScript>()) coinScript->coinSize = worth;
}

void ShotScript::DropItem(int firstIndex, float offset) {
    // The boss's item and its place are both drawn before the pool is asked.
    const int index = world().random().range(firstIndex, 5);
    const engine::Vec3 at = transform().position() + Offset(offset);
    if (!objectManager) return;
    if (engine::GameObject* drop = objectManager->MakeObj(itemObjs[static_cast<std::size_t>(index)]))
        drop->transform().setPosition(at);
}

void ShotScript::Kill(engine::GameObject& target) {
    // The explosion appears where the bullet is, not at the target's own position.
    DestroyEffects();
    GlobalData::CountHitEnemy(1);
    target.setActive(false);
}

void ShotScript::EndStage() {
    if (!GameManager::instance) return;
    // Written before StageEnd, so that call runs with the boss already marked as destroyed.
    GameManager::instance->bossStat = GameManager::kBossDestroyed;
    GameManager::instance->StageEnd();
}
