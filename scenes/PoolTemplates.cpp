#include "scenes/PoolTemplates.h"

#include <string>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/BossParts.h"
#include "scenes/CollisionLayers.h"
#include "scenes/EffectTemplates.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/enemies/EnemyTypes.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/projectiles/EnemyShotScript.h"
#include "src/projectiles/ShotScript.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Vec2;

// Sorting orders: enemies over the scenery, bullets over the ships, items over everything.
constexpr int kShipOrder = 10;
constexpr int kBeamOrder = 9;
constexpr int kBulletOrder = 20;
constexpr int kItemOrder = 30;

// Bullet masses: a player bullet's impulse of 10 gives 20 units per second; enemy impulses
// of 5 to 13 give 2.5 to 6.5, slow enough to see coming and weave through.
constexpr float kPlayerBulletMass = 0.5f;
constexpr float kEnemyBulletMass = 2.0f;

/// Tag, sprite, trigger box and collision layer of a pooled object.
void look(GameObject& o, const char* tag, const std::string& sprite, Vec2 box, int order, int collisionLayer) {
    o.setTag(tag);
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.setSprite(sprite);
    r.sortingOrder = order;
    auto& c = o.addComponent<engine::BoxCollider>();
    c.size = box;
    c.layer = collisionLayer;
}

engine::Rigidbody& body(GameObject& o) { return o.addComponent<engine::Rigidbody>(); }

/// Normal and damaged looks of a ship or rock.
std::vector<const engine::Sprite*> looks(GameObject& o, const std::string& sprite) {
    return {engine::Sprites::get(o.world(), sprite), engine::Sprites::get(o.world(), sprite + "_hit")};
}

// --- asteroids ------------------------------------------------------------------------

void asteroid(GameObject& o, int n) {
    static constexpr float kBox[4] = {0.5f, 0.75f, 1.0f, 1.25f};
    static constexpr float kSpeed[4] = {2.5f, 2.0f, 1.6f, 1.2f};  // big rocks drift slower
    static constexpr float kSpin[4] = {60.0f, 45.0f, -30.0f, 20.0f};
    const std::string sprite = "asteroid" + std::to_string(n);
    look(o, "Asteroid", sprite, {kBox[n], kBox[n]}, kShipOrder, layer::kEnemy);
    body(o);
    auto& a = o.addComponent<AsteroidScript>();
    a.speed = kSpeed[n];
    a.rotSpeed = kSpin[n];
    a.explosion = explosionTemplate();
    a.sprites = looks(o, sprite);
}

// --- enemy ships ----------------------------------------------------------------------

EnemyScript& ship(GameObject& o, const char* tag, int n, int type, Vec2 box, float shotDelay) {
    const std::string sprite = "enemy" + std::to_string(n);
    look(o, tag, sprite, box, kShipOrder, layer::kEnemy);
    body(o);
    auto& e = o.addComponent<EnemyScript>();
    e.type = type;
    e.enemyShotDelay = shotDelay;
    e.explosion = explosionTemplate();
    e.sprites = looks(o, sprite);
    return e;
}

/// An enemy beam child of a ship, drawn just behind it.
GameObject& beam(GameObject& parent, const char* name, const char* sprite, float length, float width, Vec2 pivot,
                 float rotation, bool sweeps) {
    return enemyBeam(parent, name, sprite, length, width, pivot, rotation, sweeps, kBeamOrder);
}

/// An ordinary fighter ("Enemy0".."Enemy3").
void fighter(GameObject& o, int n, float shotDelay) {  // its type is its number, kFighter..kSpinner
    ship(o, "Enemy", n, n, n == 3 ? Vec2{0.7f, 0.7f} : Vec2{0.8f, 0.6f}, shotDelay);
}

// Each type's hit points, speed and coin are in src/enemies/EnemyTypes.h.

/// "Enemy15": charges straight at where the ship is.
void charger(GameObject& o) { ship(o, "Enemy", 15, enemy_type::kCharger, {0.85f, 0.55f}, 3.0f); }

/// "Enemy16": carries a beam that it switches on and off once in view.
void beamShip(GameObject& o) {
    EnemyScript& e = ship(o, "Enemy", 16, enemy_type::kBeamShip, {0.85f, 0.6f}, 3.0f);
    GameObject& ray = beam(o, "LaserAttack", "enemy_beam", 12.0f, 0.35f, {1.0f, 0.5f}, 0.0f, false);
    ray.transform().setLocalPosition({-0.45f, 0, 0});
    e.laserAttack = &ray;
}

/// "Enemy17": detonates once it is far enough left.
void bomber(GameObject& o) { ship(o, "Enemy", 17, enemy_type::kBomber, {0.85f, 0.65f}, 3.0f); }

/// Volleys per bullet pattern (forward fan, aimed spray, waving arc, rings) of a boss. The
/// stage boss of the first schedule ("Enemy5") plays short patterns; the later bosses, drawn
/// at random from the second stage on, play longer ones. The rest of the climb is the fight's
/// own: more hit points every stage, and beams and faster bobbing from stage index 10 on.
std::vector<int> bossVolleys(int n) {
    if (n == 5) return {3, 2, 20, 2};
    if (n <= 9) return {4, 3, 24, 3};
    return {5, 3, 30, 3};
}

// A boss's beams leave from just ahead of its nose. The yellow one sweeps a 60-degree fan
// but stops short of the left edge, a place to retreat to; the purple one fires straight
// ahead across the whole view and rides up and down with the boss.
constexpr Vec2 kBossBeamOrigin{-1.2f, 0.0f};
constexpr float kSweepingBeamLength = 9.5f;
constexpr float kStraightBeamLength = 16.0f;
constexpr float kBossBeamWidth = 0.6f;
// The health bar sits just above the ship.
constexpr Vec2 kBossBarAt{0.0f, 1.65f};
constexpr Vec2 kBossBarSize{2.4f, 0.3f};
constexpr Vec2 kHeavyBarAt{0.0f, 1.0f};
constexpr Vec2 kHeavyBarSize{1.6f, 0.22f};

/// The heavy ship "Enemy4": boss-class, but its death does not end the stage. It shows its
/// health bar once hit.
void heavy(GameObject& o) {
    EnemyScript& e = ship(o, "Boss", 4, enemy_type::kHeavy, {1.8f, 1.3f}, 2.0f);
    const HealthBarParts bar = healthBar(o, kHeavyBarAt, kHeavyBarSize);
    e.healthBar = bar.bar;
    e.healthBarFill = bar.fill;
}

/// A stage boss ("Enemy5".."Enemy14") with its two beams and its health bar.
void boss(GameObject& o, int n) {
    EnemyScript& e = ship(o, "Boss1", n, enemy_type::kBoss, {2.8f, 2.4f}, 3.0f);
    e.maxPatternCount = bossVolleys(n);
    e.YellowLaser =
        &beam(o, "YellowLaser", "boss_beam_yellow", kSweepingBeamLength, kBossBeamWidth, {0.0f, 0.5f}, 150.0f, true);
    e.PurpleLaser =
        &beam(o, "PurpleLaser", "boss_beam_purple", kStraightBeamLength, kBossBeamWidth, {0.0f, 0.5f}, 180.0f, false);
    for (GameObject* ray : {e.YellowLaser, e.PurpleLaser})
        ray->transform().setLocalPosition({kBossBeamOrigin.x, kBossBeamOrigin.y, 0});
    const HealthBarParts bar = healthBar(o, kBossBarAt, kBossBarSize);
    e.healthBar = bar.bar;
    e.healthBarFill = bar.fill;
}

// --- items ----------------------------------------------------------------------------

void item(GameObject& o, const char* tag, const char* sprite, float box) {
    look(o, tag, sprite, {box, box}, kItemOrder, layer::kItem);
    o.getComponent<engine::SpriteRenderer>()->contrast = true;  // a pick-up must read on any sky
    body(o);
    o.addComponent<CoinScript>();
}

// --- bullets --------------------------------------------------------------------------

void playerBullet(GameObject& o) {
    look(o, "PlayerBullet", "player_bullet", {0.4f, 0.15f}, kBulletOrder, layer::kPlayerShot);
    body(o).mass = kPlayerBulletMass;
    auto& shot = o.addComponent<ShotScript>();
    shot.shotEffect = hitSparkTemplate();
    shot.explosion = explosionTemplate();
}

void enemyBullet(GameObject& o, const char* tag, const char* sprite, Vec2 box, bool spins) {
    look(o, tag, sprite, box, kBulletOrder, layer::kEnemyShot);
    o.getComponent<engine::SpriteRenderer>()->contrast = true;  // what hurts must read on any sky
    body(o).mass = kEnemyBulletMass;
    o.addComponent<EnemyShotScript>().isRotate = spins;
}

}  // namespace

void setPoolTemplates(ObjectManager& p) {
    using engine::Template;
    setCollisionLayers(p.world());

    p.astroid0Prefab = Template{"Astroid0", [](GameObject& o) { asteroid(o, 0); }};
    p.astroid1Prefab = Template{"Astroid1", [](GameObject& o) { asteroid(o, 1); }};
    p.astroid2Prefab = Template{"Astroid2", [](GameObject& o) { asteroid(o, 2); }};
    p.astroid3Prefab = Template{"Astroid3", [](GameObject& o) { asteroid(o, 3); }};

    p.enemy0Prefab = Template{"Enemy0", [](GameObject& o) { fighter(o, 0, 2.5f); }};
    p.enemy1Prefab = Template{"Enemy1", [](GameObject& o) { fighter(o, 1, 3.0f); }};
    p.enemy2Prefab = Template{"Enemy2", [](GameObject& o) { fighter(o, 2, 3.0f); }};
    p.enemy3Prefab = Template{"Enemy3", [](GameObject& o) { fighter(o, 3, 2.5f); }};
    p.enemy15Prefab = Template{"Enemy15", [](GameObject& o) { charger(o); }};
    p.enemy16Prefab = Template{"Enemy16", [](GameObject& o) { beamShip(o); }};
    p.enemy17Prefab = Template{"Enemy17", [](GameObject& o) { bomber(o); }};
    p.enemy4Prefab = Template{"Enemy4", [](GameObject& o) { heavy(o); }};
    p.enemy5Prefab = Template{"Enemy5", [](GameObject& o) { boss(o, 5); }};
    p.enemy6Prefab = Template{"Enemy6", [](GameObject& o) { boss(o, 6); }};
    p.enemy7Prefab = Template{"Enemy7", [](GameObject& o) { boss(o, 7); }};
    p.enemy8Prefab = Template{"Enemy8", [](GameObject& o) { boss(o, 8); }};
    p.enemy9Prefab = Template{"Enemy9", [](GameObject& o) { boss(o, 9); }};
    p.enemy10Prefab = Template{"Enemy10", [](GameObject& o) { boss(o, 10); }};
    p.enemy11Prefab = Template{"Enemy11", [](GameObject& o) { boss(o, 11); }};
    p.enemy12Prefab = Template{"Enemy12", [](GameObject& o) { boss(o, 12); }};
    p.enemy13Prefab = Template{"Enemy13", [](GameObject& o) { boss(o, 13); }};
    p.enemy14Prefab = Template{"Enemy14", [](GameObject& o) { boss(o, 14); }};

    p.itemCoinPrefab = Template{"ItemCoin", [](GameObject& o) { item(o, "Item", "coin", 0.45f); }};
    p.itemBoomPrefab = Template{"ItemBoom", [](GameObject& o) { item(o, "ItemR", "item_boom", 0.6f); }};
    p.itemPowerPrefab = Template{"ItemPower", [](GameObject& o) { item(o, "ItemE", "item_power", 0.6f); }};
    p.itemBlueLaserPrefab = Template{"ItemBlueLaser", [](GameObject& o) { item(o, "ItemBL", "item_bluelaser", 0.6f); }};
    p.itemRedLaserPrefab = Template{"ItemRedLaser", [](GameObject& o) { item(o, "ItemRL", "item_redlaser", 0.6f); }};
    p.itemShieldPrefab = Template{"ItemShield", [](GameObject& o) { item(o, "ItemSH", "item_shield", 0.6f); }};

    p.enemyBulletAPrefab = Template{"EnemyBulletA", [](GameObject& o) {
                                        enemyBullet(o, "EnemyShot", "enemy_bullet_a", {0.2f, 0.2f}, false);
                                    }};
    p.enemyBulletBPrefab = Template{"EnemyBulletB", [](GameObject& o) {
                                        enemyBullet(o, "EnemyShot", "enemy_bullet_b", {0.2f, 0.2f}, true);
                                    }};
    p.playerBulletAPrefab = Template{"PlayerBulletA", [](GameObject& o) { playerBullet(o); }};
    p.bossBulletAPrefab = Template{"BossBulletA", [](GameObject& o) {
                                       enemyBullet(o, "EnemyShotBoss", "boss_bullet_a", {0.25f, 0.25f}, false);
                                   }};
    p.bossBulletBPrefab = Template{"BossBulletB", [](GameObject& o) {
                                       enemyBullet(o, "EnemyShotBoss", "boss_bullet_b", {0.3f, 0.18f}, false);
                                   }};
}

}  // namespace scenes
