/*
 * Pulses the beam's alpha each frame and, on contact, turns asteroids and ships into a drop, an
 * explosion and a counted kill. The trigger hook picks the handler by tag; the handler takes a
 * drop from the pools, places it, sets its worth and then passes the target to Kill. A missing or
 * exhausted pool costs only the drop, not the kill.
 */
#include "src/projectiles/BeamEffect.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

namespace {

// A reused copy keeps the worth of its last use, so it is written anew for each drop. Drops
// without a CoinScript are left alone.
void setWorth(engine::GameObject* drop, float worth) {
    if (!drop) return;
    if (auto* coinScript = drop->getComponent<CoinScript>()) coinScript->coinSize = worth;
}
}  // namespace

void BeamEffect::onCreate() {
    if (!spriteRenderer) spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (spriteRenderer) _Update(false);
}

void BeamEffect::start() { itemObjs = {"ItemCoin", "ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser"}; }

void BeamEffect::update() { _Update(true); }

void BeamEffect::_Update(bool update) {
    if (mode != Mode::PingPong || !spriteRenderer) return;
    spriteRenderer->color = pingPong.Step(spriteRenderer->color, update, world().time().deltaTime());
}

void BeamEffect::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& target = other.gameObject();
    const std::string& tag = target.tag();
    if (tag == "Asteroid") {
        if (auto* asteroid = target.getComponent<AsteroidScript>()) HitAsteroid(*asteroid);
    } else if (tag == "Enemy" || tag == "Boss") {
        if (auto* enemy = target.getComponent<EnemyScript>()) HitShip(*enemy);
    }
    // The stage boss, the station, its core and bullets neither stop the beam nor are harmed.
}

void BeamEffect::HitAsteroid(AsteroidScript& asteroid) {
    asteroid.hp = 0;
    engine::GameObject& rock = asteroid.gameObject();
    // A rock already switched off gives no second drop or kill count.
    if (!rock.activeSelf()) return;
    engine::GameObject* drop = objectManager ? objectManager->MakeObj("ItemCoin") : nullptr;
    // The offset is drawn even without a drop, so the random sequence does not depend on how full
    // the pool is.
    const engine::Vec3 at = rock.transform().position() + Offset();
    if (drop) drop->transform().setPosition(at);
    setWorth(drop, asteroid.coin);
    Kill(rock);
}

void BeamEffect::HitShip(EnemyScript& enemy) {
    enemy.hp = 0;
    // A ship that another contact destroys in the same physics step is destroyed only once.
    const bool wasDestroying = enemy.flagDestroy;
    enemy.flagDestroy = !enemy.flagDestroy;
    engine::GameObject& ship = enemy.gameObject();
    if (wasDestroying || !ship.activeSelf()) return;

    // Half the kills drop a coin, the other half any of the five drops.
    engine::Random& random = world().random();
    // A coin can also come from the table, so coins make up 1/2 + 1/2 * 1/5 = 60% of the picks and
    // the other four kinds 10% each.
    const std::string_view kind =
        random.range(0, 1) == 1 ? std::string_view{itemObjs[static_cast<std::size_t>(random.range(0, 4))]} : "ItemCoin";
    engine::GameObject* drop = objectManager ? objectManager->MakeObj(kind) : nullptr;
    const engine::Vec3 at = ship.transform().position() + Offset();
    if (drop) drop->transform().setPosition(at);
    // Whatever drops carries the ship's worth.
    setWorth(drop, enemy.coin);
    Kill(ship);
    // Cleared for the ship's next use: a flag still set at a later hit would make that hit return
    // early.
    enemy.flagDestroy = false;
}

engine::Vec3 BeamEffect::Offset() {
    engine::Random& random = world().random();
    const float a = random.range(-0.1f, 0.1f);
    const float b = random.range(-0.1f, 0.1f);
    return {a, b, 0.0f};
}

// The target is deactivated, not destroyed, which returns a pooled one to its pool.
void BeamEffect::Kill(engine::GameObject& target) {
    if (explosion) world().instantiate(explosion, target.transform().position());
    SoundManager::Play("explosion");
    GlobalData::CountHitEnemy(1);
    target.setActive(false);
}
