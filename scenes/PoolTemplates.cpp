#include "scenes/PoolTemplates.h"

#include <string>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "src/pools/ObjectManager.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Vec2;

// Sorting orders: enemies over the scenery, bullets over the ships, items over everything.
constexpr int kShipOrder = 10;
constexpr int kBulletOrder = 20;
constexpr int kItemOrder = 30;

/// Tag, sprite and trigger box of a pooled object.
void look(GameObject& o, const char* tag, const std::string& sprite, Vec2 box, int order) {
    o.setTag(tag);
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.setSprite(sprite);
    r.sortingOrder = order;
    o.addComponent<engine::BoxCollider>().size = box;
}

engine::Rigidbody& body(GameObject& o) { return o.addComponent<engine::Rigidbody>(); }

// --- asteroids ------------------------------------------------------------------------

void asteroid(GameObject& o, int n) {
    static constexpr float kBox[4] = {0.5f, 0.75f, 1.0f, 1.25f};
    look(o, "Asteroid", "asteroid" + std::to_string(n), {kBox[n], kBox[n]}, kShipOrder);
    body(o);
}

// --- enemy ships ----------------------------------------------------------------------

/// An ordinary fighter ("Enemy0".."Enemy3", "Enemy15".."Enemy17").
void fighter(GameObject& o, int n) {
    look(o, "Enemy", "enemy" + std::to_string(n), {0.8f, 0.6f}, kShipOrder);
    body(o);
}

/// The heavy ship "Enemy4": boss-class, but its death does not end the stage.
void heavy(GameObject& o) {
    look(o, "Boss", "enemy4", {1.8f, 1.3f}, kShipOrder);
    body(o);
}

/// A stage boss ("Enemy5".."Enemy14").
void boss(GameObject& o, int n) {
    look(o, "Boss1", "enemy" + std::to_string(n), {2.8f, 2.4f}, kShipOrder);
    body(o);
}

// --- items ----------------------------------------------------------------------------

void item(GameObject& o, const char* tag, const char* sprite, float box) {
    look(o, tag, sprite, {box, box}, kItemOrder);
    body(o);
}

// --- bullets --------------------------------------------------------------------------

void bullet(GameObject& o, const char* tag, const char* sprite, Vec2 box) {
    look(o, tag, sprite, box, kBulletOrder);
    body(o);
}

} // namespace

void setPoolTemplates(ObjectManager& p) {
    using engine::Template;
    p.astroid0Prefab = Template{"Astroid0", [](GameObject& o) { asteroid(o, 0); }};
    p.astroid1Prefab = Template{"Astroid1", [](GameObject& o) { asteroid(o, 1); }};
    p.astroid2Prefab = Template{"Astroid2", [](GameObject& o) { asteroid(o, 2); }};
    p.astroid3Prefab = Template{"Astroid3", [](GameObject& o) { asteroid(o, 3); }};

    p.enemy0Prefab = Template{"Enemy0", [](GameObject& o) { fighter(o, 0); }};
    p.enemy1Prefab = Template{"Enemy1", [](GameObject& o) { fighter(o, 1); }};
    p.enemy2Prefab = Template{"Enemy2", [](GameObject& o) { fighter(o, 2); }};
    p.enemy3Prefab = Template{"Enemy3", [](GameObject& o) { fighter(o, 3); }};
    p.enemy15Prefab = Template{"Enemy15", [](GameObject& o) { fighter(o, 15); }};
    p.enemy16Prefab = Template{"Enemy16", [](GameObject& o) { fighter(o, 16); }};
    p.enemy17Prefab = Template{"Enemy17", [](GameObject& o) { fighter(o, 17); }};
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
    p.itemBlueLaserPrefab =
        Template{"ItemBlueLaser", [](GameObject& o) { item(o, "ItemBL", "item_bluelaser", 0.6f); }};
    p.itemRedLaserPrefab = Template{"ItemRedLaser", [](GameObject& o) { item(o, "ItemRL", "item_redlaser", 0.6f); }};
    p.itemShieldPrefab = Template{"ItemShield", [](GameObject& o) { item(o, "ItemSH", "item_shield", 0.6f); }};

    p.enemyBulletAPrefab =
        Template{"EnemyBulletA", [](GameObject& o) { bullet(o, "EnemyShot", "enemy_bullet_a", {0.2f, 0.2f}); }};
    p.enemyBulletBPrefab =
        Template{"EnemyBulletB", [](GameObject& o) { bullet(o, "EnemyShot", "enemy_bullet_b", {0.2f, 0.2f}); }};
    p.playerBulletAPrefab =
        Template{"PlayerBulletA", [](GameObject& o) { bullet(o, "PlayerBullet", "player_bullet", {0.4f, 0.15f}); }};
    p.bossBulletAPrefab =
        Template{"BossBulletA", [](GameObject& o) { bullet(o, "EnemyShotBoss", "boss_bullet_a", {0.2f, 0.2f}); }};
    p.bossBulletBPrefab =
        Template{"BossBulletB", [](GameObject& o) { bullet(o, "EnemyShotBoss", "boss_bullet_b", {0.2f, 0.2f}); }};
}

} // namespace scenes
